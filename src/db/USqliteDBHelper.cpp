#include "USqliteDBHelper.h"

#include "UStrUtils.h"

std::string TSqliteDBHelper::QuoteName(const std::string& name) const {
  if (name.find(']') == std::string::npos) return "[" + name + "]";
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

std::string TSqliteDBHelper::GetUpsertSql(const std::string& schema, const std::string& table,
                                          const TStringList& values, const TStringList& fieldNames,
                                          const std::string& keyField) const {
  // The row that holds the key is updated in place: its rowid, the columns
  // not named here and the rows that refer to it stay.
  std::string set;
  std::string key = Trim(keyField);
  for (int i = 0; i < fieldNames.Count(); ++i) {
    if (SameText(fieldNames[i], key)) {
      key = fieldNames[i];
      continue;
    }
    if (!set.empty()) set += ",";
    const std::string name = QuoteName(fieldNames[i]);
    set += name + "=excluded." + name;
  }
  return "INSERT INTO " + GetQualifiedName(schema, table) + " (" + QuoteNameList(fieldNames) +
         ")\r\nVALUES (" + Join(values.Items(), ",") + ")\r\nON CONFLICT (" +
         QuoteName(key) + ") DO " + (set.empty() ? "NOTHING" : "UPDATE SET " + set);
}

std::string TSqliteDBHelper::LimitSql(const std::string& statement, int n) const {
  return statement + " limit " + IntToStr(n);
}
