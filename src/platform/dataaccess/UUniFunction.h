// A scalar SQL function that the statements of one connection call: what
// the function receives and how it answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "UFieldTypes.h"

struct sqlite3_context;
struct sqlite3_value;
class TUniParam;

// One call: the arguments of the current row, read like the columns of a
// result (TUniQuery::Read), and the result, given once. A call that sets
// no result returns NULL. Argument texts are valid during the call only.
class TUniFunctionCall {
 public:
  TUniFunctionCall(sqlite3_context* context, int argCount, sqlite3_value** args)
      : Context_(context), ArgCount_(argCount), Args_(args) {}

  int ArgCount() const { return ArgCount_; }
  TStorageClass Read(int i, std::string_view& bytes, int64_t& integer, double& real) const;
  int64_t Int64(int i) const;

  TStorageClass StorageClass(int i) const;
  // The parameter's value becomes the result (texts and blobs are copied).
  void SetResult(const TUniParam& value);
  void SetResult(bool value);
  // A text result (copied), or NULL.
  void SetResultText(std::string_view text);
  void SetResultNull();
  // The statement fails with message.
  void SetError(std::string_view message);

 private:
  sqlite3_context* Context_;
  int ArgCount_;
  sqlite3_value** Args_;
};

using TUniFunction = std::function<void(TUniFunctionCall&)>;
