/*
 * Generic answers of the SQL dialect helper: names left unquoted, quotes doubled, ":name"
 * parameters, statements left unlimited, and commit interval and journal mode read from the
 * current configuration. GetQualifiedName and QuoteNameList go through the virtual QuoteName, so a
 * derived helper that overrides quoting changes them as well.
 */
#include "UDBHelper.h"

#include "UAppConfig.h"
#include "UException.h"
#include "UStrUtils.h"

std::string TDBHelper::QuoteName(const std::string& name) const { return name; }

std::string TDBHelper::EscapeString(const std::string& text) const {
  // Example: O'Brien gives O''Brien.
  return ReplaceAll(text, "'", "''");
}

bool TDBHelper::UseTransactions() const { return true; }

int TDBHelper::GetCommitInterval() const { return TAppConfig::Current().RowsPerTransaction; }

std::string TDBHelper::GetJournalMode() const { return TAppConfig::Current().JournalMode; }

std::string TDBHelper::GetValueParam(const std::string& paramName, const std::string&) const {
  // The type text is ignored here. Example: "p_Id_0" gives ":p_Id_0".
  return ":" + paramName;
}

std::string TDBHelper::GetKeyParam(const std::string& paramName, const std::string&) const {
  return ":" + paramName;
}

std::string TDBHelper::GetRawDateKeyword() const { return {}; }

std::string TDBHelper::GetStringToDateFunction(TFieldType) const {
  if (!NeedsStringToDate()) return {};
  throw Exception("Class: " + ClassName() + " Should implement GetStringToDateFunction");
}

std::string TDBHelper::GetProbeSql() const { return {}; }

std::string TDBHelper::LimitSql(const std::string& statement, int) const { return statement; }

bool TDBHelper::CanUseRecordCount(TUniConnection*, const std::string&) const { return true; }

std::string TDBHelper::GetQualifiedName(const std::string& schema, const std::string& table) const {
  std::string result = QuoteName(Trim(table));
  const std::string s = Trim(schema);
  // Example: schema " main " and table "t" give "main.t" with the generic quoting.
  if (!s.empty()) result = QuoteName(s) + "." + result;
  return result;
}

std::string TDBHelper::QuoteNameList(const TStringList& names) const {
  std::string result;
  for (int i = 0; i < names.Count(); ++i) {
    if (i > 0) result += ",";
    result += QuoteName(names[i]);
  }
  return result;
}
