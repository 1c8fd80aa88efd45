// The owner of a prepared SQLite statement: every statement the data-access
// layer prepares is held by one, so that it is finalized on every path.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

struct TSqliteStatementFinalizer {
  void operator()(sqlite3_stmt* stmt) const;
};

using TSqliteStatement = std::unique_ptr<sqlite3_stmt, TSqliteStatementFinalizer>;

// Prepares the first statement of sql on db into stmt (empty when sql holds
// none or preparing fails) and returns SQLite's result code. tail, when
// given, receives where the rest of sql begins.
int PrepareSqliteStatement(sqlite3* db, std::string_view sql, TSqliteStatement& stmt,
                           unsigned flags = 0, const char** tail = nullptr);

// The text of the pragma statement "PRAGMA schema.pragma('argument')" (no
// schema when it is empty): the schema quoted as a name, the argument as a
// text literal. Its rows are those of the table-valued form
// pragma_<pragma>(argument, schema), which prepares this very statement
// again behind a virtual table each time it runs. Empty when the schema or
// the argument holds a NUL character, which no SQL text carries.
std::string SqlitePragmaSql(std::string_view pragma, std::string_view schema,
                            std::string_view argument);
