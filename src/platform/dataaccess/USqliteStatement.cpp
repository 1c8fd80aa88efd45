#include "USqliteStatement.h"

#include <sqlite3.h>

void TSqliteStatementFinalizer::operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }

int PrepareSqliteStatement(sqlite3* db, std::string_view sql, TSqliteStatement& stmt,
                           unsigned flags, const char** tail) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql.data(), int(sql.size()), flags, &raw, tail);
  stmt.reset(raw);
  return rc;
}
