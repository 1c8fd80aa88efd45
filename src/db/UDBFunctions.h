// Small functions shared by the database layer: kind names, field-kind
// classes, parameter names and the time texts of the progress display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "UFieldTypes.h"

// The kind name of a kind or provider name: "SQLite" and "sqlite" give
// "Sqlite", "PostgreSQL 9" gives "Postgres"; an unknown text is returned as
// it is. The tests are made in a fixed order ("postgres" before "sql server"
// before "mysql" before "sqlite" before "dbf").
std::string NormalizeKind(std::string_view text);
// The data-access provider name of a kind name ("Sqlite" gives "SQLite");
// any other text unchanged.
std::string KindToProviderName(std::string_view kind);

bool IsBlobField(TFieldType kind);
bool IsMemoField(TFieldType kind);
bool IsLobField(TFieldType kind);
bool IsDateTimeField(TFieldType kind);
bool IsNumericField(TFieldType kind);
// True when the type text contains "varchar", "(" and ")" (case-sensitive).
bool IsVarcharWithLength(std::string_view typeText);

// The first count characters of a UTF-8 text; never splits a character.
std::string Utf8Left(std::string_view s, size_t count);
// Number of characters of a UTF-8 text.
size_t Utf8Length(std::string_view s);

// The parameter name for a column: "p_" + the name with blanks and
// punctuation turned into "_", cut to 28 characters, + "_0". Two columns may
// give the same parameter name; callers that bind by name keep one per
// statement.
std::string MakeParamName(std::string_view columnName);

// Replaces "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#" and "#ss#" (any letter
// case) by the parts of the current local time, all read from one clock
// reading. Text without "#" is returned unchanged.
std::string ExpandDateMacros(std::string_view text);
// The same with a given broken-down local time.
std::string ExpandDateMacrosAt(std::string_view text, int year, int month, int day, int hour,
                               int minute, int second);

// "hh:mm:ss" of a duration in milliseconds: whole hours, whole minutes of
// the rest, and the remaining seconds rounded half to even, so a rest of
// 59 500 ms or more shows 60 seconds. Less than 0 counts as 0.
std::string FormatElapsed(double milliseconds);
// Milliseconds still needed when done of total took elapsed milliseconds; 0
// when done or total is 0.
int64_t EstimateRemaining(int64_t done, int64_t total, int64_t elapsed);

// The unit-qualified class name of a kind's class of a role:
// "U" + K + suffix + "." + "T" + K + suffix with K = NormalizeKind(kind);
// ("SQLite", "DBHelper") gives "USqliteDBHelper.TSqliteDBHelper".
std::string KindClassName(std::string_view kind, std::string_view suffix);

class TUniConnection;
// Closes and reopens a "DBF" connection (after a script ran on it); any
// other connection is left as it is.
void ReconnectIfNeeded(TUniConnection& connection);
