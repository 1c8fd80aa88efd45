// Decides whether a destination field gets a date format and detects one
// for it from the source sample. The base is disabled; a subclass over a
// table structure answers from the structure's field kinds and parser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "UStringList.h"

class TDateFormatParser;

class TDateFormatMatcher {
 public:
  virtual ~TDateFormatMatcher() = default;

  // The parser that detects formats; none in the base.
  virtual TDateFormatParser* GetParser() { return nullptr; }
  // The "auto detect" format of one sample column (the parser's
  // DetectColumnFormat); empty without a parser.
  virtual std::string DetectColumn(int column, const std::vector<TStringList>& rows);
  virtual bool IsEnabled() { return false; }
  virtual bool IsDateField(std::string_view /*fieldName*/) { return false; }

  // DetectColumn when the matcher is enabled, the field is a date field and
  // a parser exists; otherwise an empty text.
  std::string MatchColumn(std::string_view fieldName, int column,
                          const std::vector<TStringList>& rows);
  // The format names a date field can take (the parser's list); empty
  // without a parser.
  TStringList GetFormatList();
};
