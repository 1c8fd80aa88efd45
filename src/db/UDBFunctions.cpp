/*
 * Free helpers of the database layer that share no state: kind names matched by substring, field
 * kinds classified by enum membership, UTF-8 text cut by characters, parameter names built from
 * column names, date macros expanded, and progress times formatted. MakeParamName relies on
 * Utf8Left to cut its result. ExpandDateMacros reads the clock once and hands the parts to
 * ExpandDateMacrosAt. KindClassName builds on NormalizeKind.
 */
#include "UDBFunctions.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "UStrUtils.h"
#include "UUniConnection.h"

std::string NormalizeKind(std::string_view text) {
  // The lower-cased copy is used only for matching; an unknown kind is returned with its original
  // case.
  const std::string s = LowerCase(text);
  if (s.find("postgres") != std::string::npos) return "Postgres";
  if (s.find("sql server") != std::string::npos) return "MsSql";
  if (s.find("mysql") != std::string::npos) return "Mysql";
  if (s.find("sqlite") != std::string::npos) return "Sqlite";
  if (s.find("dbf") != std::string::npos) return "DBF";
  return std::string(text);
}

std::string KindToProviderName(std::string_view kind) {
  if (kind == "MsSql") return "SQL Server";
  if (kind == "Mysql") return "MySQL";
  if (kind == "Postgres") return "PostgreSQL";
  if (kind == "Sqlite") return "SQLite";
  return std::string(kind);
}

bool IsBlobField(TFieldType kind) {
  return kind == ftVarBytes || kind == ftBlob || kind == ftGraphic || kind == ftOraBlob;
}

bool IsMemoField(TFieldType kind) {
  return kind == ftMemo || kind == ftFmtMemo || kind == ftOraClob || kind == ftWideMemo;
}

bool IsLobField(TFieldType kind) { return IsBlobField(kind) || IsMemoField(kind); }

bool IsDateTimeField(TFieldType kind) {
  return kind == ftDate || kind == ftTime || kind == ftDateTime || kind == ftTimeStamp ||
         kind == ftTimeStampOffset;
}

bool IsNumericField(TFieldType kind) {
  switch (kind) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftShortint:
      return true;
    default:
      return false;
  }
}

// The search is case-sensitive, so "VARCHAR(10)" gives false.
bool IsVarcharWithLength(std::string_view typeText) {
  return typeText.find("varchar") != std::string_view::npos &&
         typeText.find('(') != std::string_view::npos &&
         typeText.find(')') != std::string_view::npos;
}

namespace {
// UTF-8 continuation bytes have the pattern 10xxxxxx; the mask 0xC0 keeps the top two bits for
// that test.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string Utf8Left(std::string_view s, size_t count) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only lead bytes are counted, and the cut is made just before a lead byte, so a character is
    // never split. Example: "äb" (bytes C3 A4 62) with count 1 stops at byte 2 and gives "ä".
    if (IsContinuationByte(s[i])) continue;
    if (chars == count) return std::string(s.substr(0, i));
    ++chars;
  }
  // A text with no more than count characters comes back whole.
  return std::string(s);
}

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if (!IsContinuationByte(c)) ++n;
  return n;
}

std::string MakeParamName(std::string_view columnName) {
  // One pass: a space or punctuation becomes "_", line breaks go, and the
  // name ends before a "/".
  static constexpr std::string_view kToUnderscore = " .-:\"\\?|`~!@#$%^&*()[]<>'";
  std::string s = "p_";
  s.reserve(columnName.size() + 4);
  for (const char c : columnName) {
    // A "/" ends the name, so "a/b" gives "p_a_0".
    if (c == '/') break;
    if (c == '\n' || c == '\r') continue;
    s += kToUnderscore.find(c) != std::string_view::npos ? '_' : c;
  }
  // The 28-character cut includes the "p_" prefix, so at most 26 characters of the column remain
  // and the result has at most 30. Example: "Order Date" gives "p_Order_Date_0".
  s = Utf8Left(s, 28);
  return s + "_0";
}

namespace {
std::string TwoDigits(int v) {
  char buf[16];
  // "%.2d" pads to at least two digits: 5 gives "05", and 123 stays "123".
  std::snprintf(buf, sizeof buf, "%.2d", v);
  return buf;
}
}  // namespace

std::string ExpandDateMacrosAt(std::string_view text, int year, int month, int day, int hour,
                               int minute, int second) {
  // When there is no "#", no macro can be present, so the six replacement passes are skipped.
  if (text.find('#') == std::string_view::npos) return std::string(text);
  char yyyy[16];
  std::snprintf(yyyy, sizeof yyyy, "%.4d", year);
  std::string s = ReplaceAllText(text, "#yyyy#", yyyy);
  s = ReplaceAllText(s, "#mm#", TwoDigits(month));
  s = ReplaceAllText(s, "#dd#", TwoDigits(day));
  s = ReplaceAllText(s, "#hh#", TwoDigits(hour));
  s = ReplaceAllText(s, "#mi#", TwoDigits(minute));
  return ReplaceAllText(s, "#ss#", TwoDigits(second));
}

std::string ExpandDateMacros(std::string_view text) {
  if (text.find('#') == std::string_view::npos) return std::string(text);
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  // localtime_r is the POSIX reentrant form and fills t without using shared static storage.
  localtime_r(&now, &t);
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  return ExpandDateMacrosAt(text, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                            t.tm_sec);
}

std::string FormatElapsed(double milliseconds) {
  // The negated comparison also turns NaN into 0, because NaN compares false.
  if (!(milliseconds > 0)) milliseconds = 0;
  const auto total = static_cast<long long>(milliseconds);
  const long long hours = total / 3600000;
  const long long minutes = (total % 3600000) / 60000;
  // Example: 3 725 600 ms gives 1 hour and 2 minutes, leaving 5 600 ms, which rounds to 6 seconds:
  // "01:02:06".
  const double restMs = milliseconds - double(hours * 3600000 + minutes * 60000);
  // nearbyint rounds halves to even in the default rounding mode.
  const long long seconds = static_cast<long long>(std::nearbyint(restMs / 1000.0));
  char buf[64];
  // "%.2lld" pads to two digits; more than 99 hours shows in full.
  std::snprintf(buf, sizeof buf, "%.2lld:%.2lld:%.2lld", hours, minutes, seconds);
  return buf;
}

int64_t EstimateRemaining(int64_t done, int64_t total, int64_t elapsed) {
  // Returning early on zero avoids dividing by zero when fraction is computed and when elapsed is
  // divided by it.
  if (done == 0 || total == 0) return 0;
  const double fraction = double(done) / double(total);
  // elapsed / fraction is the projected total time; subtracting elapsed leaves the rest. Example:
  // 25 of 100 done after 3 000 ms gives 12 000 − 3 000 = 9 000.
  return static_cast<int64_t>(std::llround(double(elapsed) / fraction - double(elapsed)));
}

std::string KindClassName(std::string_view kind, std::string_view suffix) {
  const std::string k = NormalizeKind(kind) + std::string(suffix);
  return "U" + k + ".T" + k;
}

void ReconnectIfNeeded(TUniConnection& connection) {
  if (connection.ProviderName() != "DBF") return;
  connection.Disconnect();
  connection.Connect();
}
