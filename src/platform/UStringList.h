// An ordered list of strings with "name=value" lookups, as the option
// objects and table descriptions use them. Name lookups ignore ASCII case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TStringList {
 public:
  TStringList() = default;
  TStringList(std::initializer_list<std::string> items) : Items_(items) {}

  int Count() const { return int(Items_.size()); }
  bool Empty() const { return Items_.empty(); }
  const std::string& operator[](int i) const { return Items_[size_t(i)]; }
  std::string& operator[](int i) { return Items_[size_t(i)]; }
  const std::vector<std::string>& Items() const { return Items_; }

  int Add(std::string s);
  // Room for count entries, so that adding up to them allocates once.
  void Reserve(int count) { Items_.reserve(size_t(count)); }
  void Insert(int index, std::string s);
  void Delete(int index);
  void Clear() { Items_.clear(); }

  // Index of the entry equal to s without regard to case, or -1.
  int IndexOf(std::string_view s) const;

  // The part before the first "=" of entry i (the whole entry when it has
  // none), and the part after it.
  std::string Names(int i) const;
  std::string ValueFromIndex(int i) const;
  // Index of the first entry whose name is name (case-insensitive), or -1.
  // A name that itself holds "=" (a column may be named so) matches the
  // first entry that starts with the name and an "=": no entry's first "="
  // could end such a name.
  int IndexOfName(std::string_view name) const;
  // Value of the first entry named name (the text after the name and its
  // "="); empty when there is none.
  std::string Values(std::string_view name) const;
  // Sets the value of the first entry named name, appending "name=value"
  // when there is none. An empty value removes the entry.
  void SetValue(std::string_view name, std::string_view value);

  // All entries joined, each followed by "\r\n"; SetText splits on CR LF,
  // LF or CR.
  std::string Text() const;
  void SetText(std::string_view text);

  bool operator==(const TStringList& o) const { return Items_ == o.Items_; }

 private:
  std::vector<std::string> Items_;
};
