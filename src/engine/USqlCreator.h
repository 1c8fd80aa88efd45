// Builds the statement of a destination table (insert, update or upsert with
// one parameter per field) and holds the value rules that turn a source text
// into a destination value: NULL texts, numbers in their detected notation,
// dates in their column's format, and the literals of the SQL-file writer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UDateFormatParser.h"
#include "UFieldTypes.h"
#include "UNumberFormat.h"
#include "UObject.h"
#include "UStringList.h"

class TDBHelper;
class TNumberFormatParser;
class TTableStruct;

class TSqlCreator : public TObject {
 public:
  TSqlCreator();
  ~TSqlCreator() override;

  // Keeps the structure (not owned) and creates the dialect helper of its
  // database kind (SQLite's when the kind is empty).
  void SetTableStruct(TTableStruct* structure);
  TTableStruct* TableStruct() const { return FTableStruct; }
  const TDBHelper& DBHelper() const;

  // Builds parameter names, field classes, value expressions and per-field
  // caches anew, forgets the detected number formats, and returns the
  // statement for the load type (compared in lower case):
  //   "update": update T set c=e,... CR LF where k=e(k) + " "
  //   "upsert": the dialect's upsert statement
  //   any other: insert into T (c1,...) + " " CR LF + "  values (e1,...) "
  // An update refuses to be built (Exception) when the update key names no
  // destination field: it would change every row of the table.
  std::string GetSql();
  // After GetSql: the update by the update key and the plain insert of the
  // same fields and values. An upsert whose key has no unique index runs
  // the update and, when it changed no row, the insert.
  std::string GetUpdateSql();
  std::string GetInsertSql() const;
  // "delete from " + the qualified table name.
  std::string GetDeleteSql() const;
  // The dialect's quoted, schema-qualified name of the structure's table.
  std::string GetQualifiedTableName() const;

  int FieldCount() const { return int(FParamNames.size()); }
  const std::string& FieldName(int i) const;
  // Valid after GetSql.
  const std::string& GetParamName(int i) const { return FParamNames[size_t(i)]; }
  // The text that stands for field i's value in the statement.
  const std::string& GetValueExpr(int i) const { return FValueExprs[size_t(i)]; }
  // The field's kind from the structure; ftUnknown when it has none.
  TFieldType GetFieldKind(int i) const;
  // The field has no declared database type, or one of no known kind
  // ("ANY", "JSON"): its values keep the storage class they had in the
  // source, and SQLite's affinity of the column decides.
  bool IsUntyped(int i) const { return FUntyped[size_t(i)]; }
  bool HasLobFields() const { return !FLobFields.Empty(); }
  bool IsDateField(int i) const { return FIsDate[size_t(i)]; }
  bool IsNumberField(int i) const { return FIsNumber[size_t(i)]; }
  const TStringList& DateFields() const { return FDateFields; }
  const TStringList& NumberFields() const { return FNumberFields; }
  const TStringList& LobFields() const { return FLobFields; }

  // The structure's null text of the field equals text (ASCII letter case
  // ignored). The field is named or, faster, given by its position.
  bool IsNullValue(std::string_view field, std::string_view text) const;
  bool IsNullValue(int i, std::string_view text) const;
  // Field i has a null text (valid after GetSql).
  bool HasNullText(int i) const { return !FNullTexts[size_t(i)].empty(); }
  // The texts that readers and spreadsheets write for a missing date.
  static bool IsNullDate(std::string_view text);
  // The number text in field i's notation (detected from the first text
  // that reaches it, then kept for the run) rewritten for target "DB"
  // (regional decimal separator) or "SQL" ("." as separator).
  std::string ParseNumber(int i, std::string_view text, std::string_view target);
  TNumberFormat NumberFormat(int i) const { return FNumberFormats[size_t(i)]; }
  // The date text converted by the field's date format into the database's
  // date text. The result stays valid until the next call.
  const std::string& FormatDate(std::string_view field, std::string_view text);
  const std::string& FormatDate(int i, std::string_view text);
  // FormatDate(i, ...) does more than give a text back (trimmed at most).
  bool RewritesDates(int i) const;
  // The last FormatDate gave its text back because the field's format
  // could not read it (TDateFormatParser::LastValueUnread).
  bool LastDateUnread() const;
  // The notation that read the last FormatDate's text; empty when none did.
  std::string_view LastDateFormat() const;

  // The literal that stands for field i in a SQL-file statement. A value
  // flagged NULL (isNull) is "null". A value that came with its NULL flag
  // (hasNullFlag) needs no implicit NULL texts: "null" and the null-date
  // texts are then data; the field's null text still applies. A number or
  // Boolean field whose text is no number raises, so that no text ever
  // reaches the file unquoted.
  std::string GetLiteral(int i, std::string_view text, bool isNull = false,
                         bool hasNullFlag = false);
  // Replaces the parameter token of field i in rowText by the literal of
  // text. Only whole tokens are replaced (":p_a_0" never inside
  // ":p_a_0_1").
  virtual std::string SetLiteralValue(const std::string& rowText, int i, std::string_view text);

  // An optionally signed decimal number with an optional exponent ("."
  // as separator): the only texts that stand unquoted in a statement.
  static bool IsNumberText(std::string_view text);
  // What stands between the first "(" and the next ")" (to the end without
  // a ")"); the text itself when it has no "(".
  static std::string InsideBrackets(std::string_view text);

  // SQL-file writer: the source fields with a number kind.
  void InitBySourceTableStruct(const TTableStruct& source);
  // SQL-file writer: lets the structure sample dates and number columns.
  void ReadSourceSample(const std::vector<TStringList>& rows);

 private:
  void BuildParamNames();
  void BuildFieldClasses();
  void BuildValueExprs();
  std::string UpdateSql(const std::string& table);

  TStringList FParamNamesList;
  std::vector<std::string> FParamNames;
  TStringList FDateFields;
  TStringList FNumberFields;
  TStringList FLobFields;
  std::vector<std::string> FValueExprs;
  TStringList FSourceNumberFields;
  std::unique_ptr<TNumberFormatParser> FNumberParser;
  std::vector<TNumberFormat> FNumberFormats;
  TTableStruct* FTableStruct = nullptr;
  std::unique_ptr<TDBHelper> FDBHelper;
  // Per field, cached when the statement is built.
  std::vector<bool> FIsDate;
  std::vector<bool> FIsNumber;
  std::vector<bool> FUntyped;
  std::vector<std::string> FNullTexts;
  // Each field's date format, compiled by the structure's date parser.
  std::vector<TDateFormatParser::TDatePlan> FDatePlans;
};
