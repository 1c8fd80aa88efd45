/*
 * Keeps the entries in one vector and splits each at its first "=" for name lookups, or at the
 * name's own length when the name holds "=". SetText rebuilds the vector from the lines that Text
 * joins with CR LF.
 */
#include "UStringList.h"

#include "UStrUtils.h"

int TStringList::Add(std::string s) {
  Items_.push_back(std::move(s));
  return Count() - 1;
}

void TStringList::Insert(int index, std::string s) {
  Items_.insert(Items_.begin() + index, std::move(s));
}

void TStringList::Delete(int index) { Items_.erase(Items_.begin() + index); }

int TStringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items_[size_t(i)], s)) return i;
  return -1;
}

std::string TStringList::Names(int i) const {
  const std::string& s = Items_[size_t(i)];
  size_t eq = s.find('=');
  return eq == std::string::npos ? s : s.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int i) const {
  const std::string& s = Items_[size_t(i)];
  size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(eq + 1);
}

int TStringList::IndexOfName(std::string_view name) const {
  const bool nameHoldsEq = name.find('=') != std::string_view::npos;
  for (int i = 0; i < Count(); ++i) {
    const std::string& s = Items_[size_t(i)];
    // For a name holding "=", the split is at the name's length: name "a=b" matches entry "A=B=1",
    // since entry[3] is "=".
    const size_t eq = nameHoldsEq ? name.size() : s.find('=');
    // Covers npos and entries shorter than the name, so an entry without "=" never matches.
    if (eq >= s.size() || s[eq] != '=') continue;
    if (SameText(std::string_view(s).substr(0, eq), name)) return i;
  }
  return -1;
}

std::string TStringList::Values(std::string_view name) const {
  int i = IndexOfName(name);
  // The matched prefix is as long as name, so the value starts one past it.
  return i < 0 ? std::string() : Items_[size_t(i)].substr(name.size() + 1);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  int i = IndexOfName(name);
  // An empty value only deletes; it never adds an entry.
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string entry = std::string(name) + "=" + std::string(value);
  if (i >= 0)
    Items_[size_t(i)] = std::move(entry);
  else
    Items_.push_back(std::move(entry));
}

std::string TStringList::Text() const {
  std::string r;
  for (const auto& s : Items_) {
    r += s;
    r += "\r\n";
  }
  return r;
}

void TStringList::SetText(std::string_view text) {
  Items_.clear();
  size_t i = 0, start = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      Items_.emplace_back(text.substr(start, i - start));
      // CR LF counts as one break, so "a\r\n\nb" gives "a", "" and "b".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  // A final break adds no empty entry, so SetText(Text()) restores any list whose entries hold no
  // CR or LF.
  if (start < text.size()) Items_.emplace_back(text.substr(start));
}
