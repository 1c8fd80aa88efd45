// How option objects put lists of names into one INI value.
//
// The session file's list keys ("TableMaps", "DestFields", field-map texts,
// "SelectedItems", "FieldsMaps") separate entries with "|" and parts with
// ";", or list names as comma-delimited text. Names are data: a table or
// field name may hold any of those characters, line breaks included, and the
// plain forms cannot carry such names. So every list is written in one of
// two forms:
//   - the plain form, exactly as the keys have always been written, whenever
//     every name survives it (the common case, readable by older versions);
//   - otherwise the escaped form: the marker "|," followed by the same
//     structure in which every part has each of  % | ; , = " # *  and every
//     control character written as "%" and two hexadecimal digits.
// No plain writer ever produced a value that starts with the marker and
// reads back: a "|"-list starting with "|" has an empty first entry, which
// its reader rejects, and a comma list cannot start with an unquoted ",". So
// every plain value reads as it always did, and every name round-trips.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "UStringList.h"

class TOptionListCodec {
 public:
  using TRows = std::vector<std::vector<std::string>>;

  static constexpr std::string_view kEscapedMarker = "|,";

  static bool IsEscaped(std::string_view text);
  // One part in the escaped form, and back. Unescape leaves a "%" that is
  // not followed by two hexadecimal digits as it is.
  static std::string Escape(std::string_view part);
  static std::string Unescape(std::string_view part);

  // Rows joined with ";" between parts and "|" between rows; the plain form
  // when no part holds "|", ";" or a control character and the text has no
  // blanks at its ends, otherwise the escaped form.
  static std::string JoinRows(const TRows& rows);
  // The rows of an escaped text, parts unescaped (empty pieces are kept).
  static TRows SplitEscapedRows(std::string_view text);
  // The plain split: at every "|", then every piece at every sep; empty
  // pieces and a final empty piece are kept.
  static TRows SplitPlainRows(std::string_view text, char sep);

  // The rows of a text in either form: escaped, or plain with sep between
  // parts (a field-map text).
  static TRows SplitRows(std::string_view text, char sep = ';');

  // The rows of a "TableMaps" value in either form; a plain text without
  // ";" takes "#" as its part separator.
  static TRows SplitTableRows(std::string_view text);

  // Names as comma-delimited text: the plain delimited form when no name
  // holds a control character, otherwise the escaped form.
  static std::string JoinNames(const TStringList& names);
  // Reads either form.
  static TStringList SplitNames(std::string_view text);

  // The list's delimited-text form: entries joined with ","; an entry that
  // is empty or holds a blank, a control character, a comma or a double
  // quote is written in double quotes with inner double quotes doubled.
  static std::string DelimitedText(const TStringList& names);
  // Reads the delimited-text form: blanks and control characters around
  // entries are skipped, an unquoted blank also ends an entry, a quoted
  // entry keeps everything between its quotes (doubled quotes become one),
  // and a final "," adds an empty entry.
  static TStringList ParseDelimitedText(std::string_view text);

  // A query text on one line: CR LF is written "{<br>}" (as always), a bare
  // LF "{<lf>}", a bare CR "{<cr>}", and a literal "{<" that would otherwise
  // read as one of these tokens "{<ob>}". Decoding a text without tokens
  // gives it unchanged.
  static std::string EncodeLineBreaks(std::string_view text);
  static std::string DecodeLineBreaks(std::string_view text);

  // ";" when the text holds one; otherwise the first of ",", "#", "*" that
  // occurs; otherwise def.
  static char DetectFieldSeparator(char def, std::string_view text);

  // True for the characters that no INI value can hold as they are.
  static bool IsControl(char c);
};
