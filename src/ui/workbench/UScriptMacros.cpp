/*
 * Scans SQL text for "&name" macros in one pass that jumps over quoted stretches, bracketed names
 * and comments, so markers inside them are never reported. Find yields the position, length and
 * name of each mark. Parse turns these into a list of distinct names, and Apply splices the stored
 * values back in at the same marks, so both agree on what counts as a macro.
 */
#include "UScriptMacros.h"

#include <algorithm>

#include "UStrUtils.h"

namespace {

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// Where a quoted stretch or comment that starts at i ends (one past it), or
// i when none starts there.
size_t SkipQuotedOrComment(const std::string& t, size_t i) {
  const size_t n = t.size();
  char c = t[i];
  // Inside quotes a doubled closing character is an escaped quote and the scan goes on, as in
  // 'it''s'; a "[" name ends at the first "]" with no doubling. An unclosed stretch runs to the
  // end of the text.
  if (c == '\'' || c == '"' || c == '`' || c == '[') {
    char close = c == '[' ? ']' : c;
    size_t j = i + 1;
    while (j < n) {
      if (t[j] == close) {
        if (close != ']' && j + 1 < n && t[j + 1] == close) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    return n;
  }
  if (c == '-' && i + 1 < n && t[i + 1] == '-') {
    // A line comment ends at its newline, which the caller then steps over as plain text.
    size_t nl = t.find('\n', i);
    return nl == std::string::npos ? n : nl;
  }
  if (c == '/' && i + 1 < n && t[i + 1] == '*') {
    size_t end = t.find("*/", i + 2);
    return end == std::string::npos ? n : end + 2;
  }
  return i;
}

}  // namespace

std::vector<TScriptMacros::TMark> TScriptMacros::Find(const std::string& t) {
  std::vector<TMark> marks;
  const size_t n = t.size();
  size_t i = 0;
  while (i < n) {
    size_t skipped = SkipQuotedOrComment(t, i);
    if (skipped != i) {
      i = skipped;
      continue;
    }
    if (t[i] == '&' && i + 1 < n && t[i + 1] == '&') {
      i += 2;  // a substitution marker, or SQLite's operator written twice
      while (i < n && IsNameChar(t[i])) ++i;
      continue;
    }
    // For "x=&id" the mark is at 2 with length 3 and name "id"; in "a&b" the "a" before the "&"
    // keeps it an operator.
    if (t[i] == '&' && i + 1 < n && IsNameStart(t[i + 1])) {
      char before = i > 0 ? t[i - 1] : ' ';
      if (!IsNameChar(before) && before != ')' && before != ']') {
        size_t e = i + 1;
        while (e < n && IsNameChar(t[e])) ++e;
        marks.push_back({i, e - i, t.substr(i + 1, e - i - 1)});
        i = e;
        continue;
      }
    }
    ++i;
  }
  return marks;
}

void TScriptMacros::Parse(const std::string& text) {
  Names_.clear();
  Values_.Clear();
  for (const TMark& m : Find(text)) {
    bool known = std::any_of(Names_.begin(), Names_.end(),
                             [&](const std::string& n) { return SameText(n, m.Name); });
    if (!known) Names_.push_back(m.Name);
  }
}

// Any earlier entry for the name is deleted first, so the list holds one name=value line per name.
void TScriptMacros::SetValue(const std::string& name, const std::string& value) {
  int i = Values_.IndexOfName(name);
  if (i >= 0) Values_.Delete(i);
  Values_.Add(name + "=" + value);
}

std::string TScriptMacros::Value(const std::string& name) const { return Values_.Values(name); }

// Text between marks is copied as it stands; for "&a+&a" with a set to 1 the result is "1+1".
std::string TScriptMacros::Apply(const std::string& text) const {
  std::string out;
  size_t copied = 0;
  for (const TMark& m : Find(text)) {
    out.append(text, copied, m.Pos - copied);
    out += Value(m.Name);
    copied = m.Pos + m.Length;
  }
  out.append(text, copied, std::string::npos);
  return out;
}
