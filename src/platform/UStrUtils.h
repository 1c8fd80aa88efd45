// Text helpers used everywhere. Text is UTF-8; "case-insensitive" compares
// ASCII letters without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

char AsciiLower(char c);
char AsciiUpper(char c);
std::string LowerCase(std::string_view s);
std::string UpperCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// Three-way case-insensitive compare (<0, 0, >0).
int CompareText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view s);
bool EndsText(std::string_view suffix, std::string_view s);
// Position of needle in s without regard to case, or npos.
size_t PosText(std::string_view needle, std::string_view s);
bool ContainsText(std::string_view s, std::string_view needle);

// Removes blanks and control characters (<= ' ') at both ends / one end.
std::string Trim(std::string_view s);
// The same as a view into s: nothing is copied.
std::string_view TrimView(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Case-insensitive variant of ReplaceAll.
std::string ReplaceAllText(std::string_view s, std::string_view from, std::string_view to);
// Splits on every occurrence of sep; an empty input gives one empty part.
std::vector<std::string> Split(std::string_view s, char sep);
std::string Join(const std::vector<std::string>& parts, std::string_view sep);

std::string IntToStr(int64_t v);
// Room for every text WriteNumberText writes.
constexpr size_t kNumberTextSize = 32;
// Writes the exact decimal text of an integer, or the shortest text that
// reads back to the same double, into buf (kNumberTextSize bytes) and
// returns its length. Allocates nothing.
size_t WriteNumberText(char* buf, int64_t value);
size_t WriteNumberText(char* buf, double value);
// Whole text must be an optionally signed decimal integer (blanks around are
// allowed); otherwise the default.
int64_t StrToInt64Def(std::string_view s, int64_t def);
int StrToIntDef(std::string_view s, int def);
bool TryStrToInt64(std::string_view s, int64_t& out);
// The whole text, without blanks, as an optionally signed decimal 64-bit
// integer; false when it is none or out of range. Allocates nothing.
bool ParseInt64(std::string_view s, int64_t& out);

// True when the whole text is a plain decimal number: an optional sign,
// digits with an optional fraction, and an optional exponent ("-1.5e10").
bool IsDecimalNumberText(std::string_view s);

// Booleans of option files: "-1", "1", any non-zero number and "true" in any
// case are True; "0" and "false" are False; anything else gives def.
bool StrToBoolDef(std::string_view s, bool def);
// "-1" / "0", as option files write Booleans.
std::string BoolToStr(bool b);

// Lower-case hexadecimal digits of bytes, and back (false on bad input).
std::string BytesToHex(std::string_view bytes, bool upper = false);
bool HexToBytes(std::string_view hex, std::string& out);

// Removes one level of enclosing quote characters in place and makes the
// doubled quotes inside single ones. A text that does not both start and
// end with the quote stays as it is.
void DequoteInPlace(std::string& s, char quote);
