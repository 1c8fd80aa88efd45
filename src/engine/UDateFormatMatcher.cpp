/*
 * Sends a sample column to the parser's format detection, but only when the virtual switches say
 * the field takes a date, so a matcher without a parser yields empty text and an empty list.
 */
#include "UDateFormatMatcher.h"

#include "UDateFormatParser.h"

std::string TDateFormatMatcher::DetectColumn(int column, const std::vector<TStringList>& rows) {
  TDateFormatParser* parser = GetParser();
  return parser ? parser->DetectColumnFormat(rows, column) : std::string();
}

std::string TDateFormatMatcher::MatchColumn(std::string_view fieldName, int column,
                                            const std::vector<TStringList>& rows) {
  // GetParser is checked here before DetectColumn runs, so a disabled or non-date case returns
  // before any detection work.
  if (!IsEnabled() || !IsDateField(fieldName) || !GetParser()) return std::string();
  return DetectColumn(column, rows);
}

TStringList TDateFormatMatcher::GetFormatList() {
  TDateFormatParser* parser = GetParser();
  return parser ? parser->FormatList() : TStringList();
}
