#include "USqliteDBHelper.h"

#include "UStrUtils.h"

std::string TSqliteDBHelper::QuoteName(const std::string& name) const {
  if (name.find(']') == std::string::npos) return "[" + name + "]";
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

std::string TSqliteDBHelper::GetUpsertSql(const std::string& schema, const std::string& table,
                                          const TStringList& values, const TStringList& fieldNames,
                                          const std::string&) const {
  return "INSERT OR REPLACE INTO " + GetQualifiedName(schema, table) + " (" +
         QuoteNameList(fieldNames) + ")\r\nVALUES (" + Join(values.Items(), ",") + ")";
}

std::string TSqliteDBHelper::LimitSql(const std::string& statement, int n) const {
  return statement + " limit " + IntToStr(n);
}
