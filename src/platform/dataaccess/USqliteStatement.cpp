#include "USqliteStatement.h"

#include <sqlite3.h>

void TSqliteStatementFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

std::string SqlitePragmaSql(std::string_view pragma, std::string_view schema,
                            std::string_view argument) {
  if (schema.find('\0') != std::string_view::npos || argument.find('\0') != std::string_view::npos)
    return {};
  std::string sql = "PRAGMA ";
  if (!schema.empty()) {
    sql += '"';
    // Each double quote is doubled, so a schema a"b becomes "a""b".
    for (char c : schema) {
      sql += c;
      if (c == '"') sql += c;
    }
    sql += "\".";
  }
  sql += pragma;
  sql += "('";
  for (char c : argument) {
    sql += c;
    if (c == '\'') sql += c;
  }
  sql += "')";
  return sql;
}

int PrepareSqliteStatement(sqlite3* db, std::string_view sql, TSqliteStatement& stmt,
                           unsigned flags, const char** tail) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql.data(), int(sql.size()), flags, &raw, tail);
  // The reset also runs when preparing fails, which finalizes any statement stmt held before.
  stmt.reset(raw);
  return rc;
}
