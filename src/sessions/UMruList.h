// A most-recently-used list of file names kept in a key of the current
// user's registry: the values "1", "2", ... hold the names, the most recent
// first, at most MaxItems of them. A name is listed once; adding it again
// moves it to the front.
#pragma once

#include <string>
#include <vector>

#include "UObject.h"

class TMruList : public TObject {
 public:
  static constexpr int kMaxItems = 10;

  // The registry key the list lives in; empty means no list (Add does
  // nothing, Items is empty).
  void SetKey(std::string key) { FKey = std::move(key); }
  const std::string& Key() const { return FKey; }

  // Puts the name in front. A registry that cannot be written leaves the
  // list as it was and logs why at debug level: a recent-files entry never
  // stops what the user did.
  void Add(const std::string& fileName);
  // Takes the name out of the list; the others keep their order.
  void Remove(const std::string& fileName);
  // The names, most recent first.
  std::vector<std::string> Items() const;

 private:
  void Write(const std::vector<std::string>& items, size_t oldCount);
  std::string FKey;
};
