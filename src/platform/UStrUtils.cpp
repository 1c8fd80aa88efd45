/*
 * Provides ASCII-only case folding and comparison, trimming, splitting and replacing, number text
 * conversion, and hex and quote handling for UTF-8 text. All case-insensitive helpers build on
 * AsciiLower, so the bytes of multi-byte UTF-8 characters are compared exactly. The searching
 * helpers build on SameText and PosText. The integer parsers all end in ParseInt64 over
 * std::from_chars, so they accept no locale-specific forms.
 */
#include "UStrUtils.h"

#include <charconv>
#include <limits>

// Only "A" to "Z" and "a" to "z" are changed; every other byte, UTF-8 lead and continuation bytes
// included, is returned as it is.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// Bytes are compared as unsigned values after folding, so UTF-8 bytes (0x80 and up) sort after all
// ASCII. When one text is a prefix of the other, the shorter comes first ("ab" before "abc").
int CompareText(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = (unsigned char)AsciiLower(a[i]);
    unsigned char y = (unsigned char)AsciiLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool StartsText(std::string_view prefix, std::string_view s) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsText(std::string_view suffix, std::string_view s) {
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

// An empty needle is found at 0, even in an empty s. Each start position is tried with SameText,
// so the cost grows with the product of the two lengths.
size_t PosText(std::string_view needle, std::string_view s) {
  if (needle.empty()) return 0;
  if (needle.size() > s.size()) return std::string_view::npos;
  for (size_t i = 0; i + needle.size() <= s.size(); ++i)
    if (SameText(s.substr(i, needle.size()), needle)) return i;
  return std::string_view::npos;
}

bool ContainsText(std::string_view s, std::string_view needle) {
  return PosText(needle, s) != std::string_view::npos;
}

// Blanks and every control character count as trimmed. Bytes from 0x80 up are never trimmed,
// because the test is on the unsigned value.
static bool IsTrimmed(char c) { return (unsigned char)c <= ' '; }

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && IsTrimmed(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsTrimmed(s.back())) s.remove_suffix(1);
  return s;
}

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsTrimmed(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsTrimmed(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty from would match at every position without moving forward, so the text is returned
  // unchanged.
  if (from.empty()) return std::string(s);
  std::string r;
  size_t pos = 0;
  for (;;) {
    // Matches are taken left to right without overlap: replacing "aa" with "b" in "aaa" gives
    // "ba".
    size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos) break;
    r.append(s.substr(pos, hit - pos));
    r.append(to);
    pos = hit + from.size();
  }
  r.append(s.substr(pos));
  return r;
}

std::string ReplaceAllText(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string r;
  size_t pos = 0;
  for (;;) {
    // PosText searches only the rest of s, so hit is relative to pos and is added to it below.
    size_t hit = PosText(from, s.substr(pos));
    if (hit == std::string_view::npos) break;
    r.append(s.substr(pos, hit));
    r.append(to);
    pos += hit + from.size();
  }
  r.append(s.substr(pos));
  return r;
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Running i up to the size closes the last part, so "a,,b" gives "a", "", "b", and "a," gives
  // "a", "".
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string r;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) r.append(sep);
    r.append(parts[i]);
  }
  return r;
}

std::string IntToStr(int64_t v) {
  char buf[kNumberTextSize];
  return std::string(buf, WriteNumberText(buf, v));
}

// The result always fits: any int64 needs at most 20 characters ("-9223372036854775808"), well
// within kNumberTextSize.
size_t WriteNumberText(char* buf, int64_t value) {
  return size_t(std::to_chars(buf, buf + kNumberTextSize, value).ptr - buf);
}

size_t WriteNumberText(char* buf, double value) {
  // Without a precision to_chars writes the shortest text that reads back
  // to the same double.
  return size_t(std::to_chars(buf, buf + kNumberTextSize, value).ptr - buf);
}

bool TryStrToInt64(std::string_view s, int64_t& out) { return ParseInt64(TrimView(s), out); }

// from_chars accepts a leading "-" but not "+", so one "+" is stripped first. Blanks are not
// allowed (" 12" fails). Trailing text such as "12x" fails through the ptr check, and a value
// outside the int64 range fails through ec.
bool ParseInt64(std::string_view s, int64_t& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

int StrToIntDef(std::string_view s, int def) {
  int64_t v;
  if (!TryStrToInt64(s, v)) return def;
  // A value that fits int64 but not int, such as "3000000000", gives def rather than a cut value.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return def;
  return int(v);
}

static bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Digits may stand on either side of the point (".5" and "5." both pass), but at least one digit
// is needed overall, so "." and "-" fail. An exponent needs a digit of its own, so "1e" and "1e+"
// fail.
bool IsDecimalNumberText(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
  size_t digits = 0;
  while (i < s.size() && IsDigitChar(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigitChar(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    size_t exp = 0;
    while (i < s.size() && IsDigitChar(s[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  return i == s.size();
}

bool StrToBoolDef(std::string_view s, bool def) {
  // Blanks are trimmed before the word test, so " TRUE " is True. After the words, any integer
  // decides by being non-zero, so "2" is True, and "abc" gives def.
  std::string t = Trim(s);
  if (SameText(t, "true")) return true;
  if (SameText(t, "false")) return false;
  int64_t v;
  if (TryStrToInt64(t, v)) return v != 0;
  return def;
}

std::string BoolToStr(bool b) { return b ? "-1" : "0"; }

std::string BytesToHex(std::string_view bytes, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string r;
  r.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    r.push_back(digits[c >> 4]);
    r.push_back(digits[c & 15]);
  }
  return r;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// out is cleared first. An odd length or a non-hex character answers false, and both digit cases
// are accepted ("4a" and "4A").
bool HexToBytes(std::string_view hex, std::string& out) {
  out.clear();
  if (hex.size() % 2) return false;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(char(hi * 16 + lo));
  }
  return true;
}

// Copies the inside one position to the left, with the writer never ahead of the reader. For the
// six characters quote, a, quote, quote, b, quote: "a" is written, the first inner quote is
// written and its twin skipped, "b" is written, and the closing quote is never read, leaving a,
// quote, b. A single inner quote is kept as it is.
void DequoteInPlace(std::string& s, char quote) {
  if (s.size() < 2 || s.front() != quote || s.back() != quote) return;
  size_t w = 0;
  for (size_t r = 1; r + 1 < s.size(); ++r) {
    s[w++] = s[r];
    // The test r + 2 < size keeps the closing quote from being taken as the twin of an inner
    // quote.
    if (s[r] == quote && r + 2 < s.size() && s[r + 1] == quote) ++r;
  }
  s.resize(w);
}
