/*
 * Supplies the SQLite parts the generic table creator asks for: the dialect helper, the type
 * lists, type text without empty lengths, and the DEFAULT clause. The constructor runs Initialize,
 * so the overrides here take part in setting up the creator. DefaultLiteral uses
 * IsDefaultExpression and the scanners below to decide whether a default goes into the DDL as
 * written or becomes a quoted string.
 */
#include "USqliteTableCreator.h"

#include <cctype>

#include "USqliteDBHelper.h"
#include "UStrUtils.h"

TSqliteTableCreator::TSqliteTableCreator() { Initialize(); }

void TSqliteTableCreator::InitDBHelper() { FDBHelper = std::make_unique<TSqliteDBHelper>(); }

void TSqliteTableCreator::FillTypeNames() {
  FTypeNames = {"NVARCHAR(255)", "VARCHAR(255)", "NCHAR(255)", "CHAR(255)", "DATE",
                "DATETIME",      "NUMERIC",      "INTEGER",    "BOOLEAN",   "REAL",
                "TEXT",          "NTEXT",        "BLOB",       "CLOB"};
  FDefaultFieldType = "NVARCHAR(255)";
}

void TSqliteTableCreator::FillLobTypeNames() { FLobTypeNames = {"BLOB", "CLOB", "TEXT", "NTEXT"}; }

std::string TSqliteTableCreator::FormatFieldType(const std::string& type) const {
  const std::string t = TrimRight(type);
  // Only one empty suffix is removed: "VARCHAR()" gives "VARCHAR" and "DECIMAL(,) " gives
  // "DECIMAL". A type that is only "()" is not longer than the suffix and is kept.
  for (const char* empty : {"()", "(,)"}) {
    const std::string suffix = empty;
    if (t.size() > suffix.size() && t.compare(t.size() - suffix.size(), suffix.size(), suffix) == 0)
      return TrimRight(t.substr(0, t.size() - suffix.size()));
  }
  // Without an empty suffix, the type is returned untrimmed, trailing blanks included.
  return type;
}

std::string TSqliteTableCreator::GetDefaultClause() const {
  return " DEFAULT " + DefaultLiteral(FFieldInfo.FDefaultValue) + " ";
}

namespace {

bool IsSignedNumber(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // The hex form needs at least one character after "0x": "-0x1F" passes, while a bare "0x" goes
  // on to the decimal check.
  if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    for (size_t j = i + 2; j < s.size(); ++j)
      if (!std::isxdigit(static_cast<unsigned char>(s[j]))) return false;
    return true;
  }
  return IsDecimalNumberText(s);
}

// A complete '...' literal starting at from, with every inner quote doubled;
// ends exactly at the end of the text.
bool IsStringLiteralAt(const std::string& s, size_t from) {
  // For example, "'it''s'" passes, and "'a'b'" fails at the lone inner quote.
  if (s.size() < from + 2 || s[from] != '\'' || s.back() != '\'') return false;
  for (size_t i = from + 1; i + 1 < s.size(); ++i) {
    if (s[i] != '\'') continue;
    // The i + 2 test rejects a pair that would use up the closing quote: for "'''", the quote at 1
    // pairs with the last one, which leaves no closer.
    if (s[i + 1] != '\'' || i + 2 == s.size()) return false;
    ++i;
  }
  return true;
}

bool IsBlobLiteral(const std::string& s) {
  // "x'0A1b'" passes: the quotes hold no inner quote, since a quote is no hex digit, and the 4
  // digits are an even count. "x'ABC'" fails on its 3 digits.
  if (s.size() < 3 || (s[0] != 'x' && s[0] != 'X') || !IsStringLiteralAt(s, 1)) return false;
  for (size_t i = 2; i + 1 < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return (s.size() - 3) % 2 == 0;
}

// One parenthesised expression: the opening bracket closes at the last
// character, quotes are closed, and no statement separator or comment
// appears outside quotes.
bool IsParenthesisedExpression(const std::string& s) {
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
  int depth = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    // Quoted runs are jumped to their next closer, so a ';', "--" or bracket inside quotes does
    // not count.
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      const char close = c == '[' ? ']' : c;
      const size_t end = s.find(close, i + 1);
      if (end == std::string::npos) return false;
      i = end;  // a doubled quote is two adjacent quoted runs
      continue;
    }
    if (c == ';') return false;
    if ((c == '-' || c == '/') && i + 1 < s.size() && s[i + 1] == (c == '-' ? '-' : '*'))
      return false;
    if (c == '(') ++depth;
    // The outer bracket must close at the last character, so "(1)+(2)" is refused when depth
    // reaches 0 at index 2.
    if (c == ')' && --depth == 0 && i + 1 != s.size()) return false;
  }
  return depth == 0;
}
}  // namespace

bool TSqliteTableCreator::IsDefaultExpression(const std::string& value) {
  static const char* const keywords[] = {"NULL",         "TRUE",         "FALSE",
                                         "CURRENT_TIME", "CURRENT_DATE", "CURRENT_TIMESTAMP"};
  // Keywords match without regard to case, so "null" and "current_timestamp" are kept bare.
  for (const char* k : keywords)
    if (SameText(value, k)) return true;
  return IsSignedNumber(value) || IsStringLiteralAt(value, 0) || IsBlobLiteral(value) ||
         IsParenthesisedExpression(value);
}

std::string TSqliteTableCreator::DefaultLiteral(const std::string& value) {
  if (IsDefaultExpression(value)) return value;
  // Any other text becomes a string literal: O'Neil gives 'O''Neil', and "12 kg" gives '12 kg'.
  return "'" + ReplaceAll(value, "'", "''") + "'";
}
