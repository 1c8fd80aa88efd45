// The least work any value-by-value copy between two SQLite files does: one
// prepared SELECT over the source, one prepared INSERT into the target, every
// value handed over with sqlite3_bind_value (no conversion, no checks), all
// rows in one transaction. Its time against the sqlite3 shell's INSERT ...
// SELECT shows how much of a copy's time no value-by-value path can avoid.
//
// Usage: bench_floor_copy SOURCE TARGET TABLE   (the target table exists)
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

std::string Quote(const std::string& name) {
  std::string q = "\"";
  for (char c : name) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

bool Check(int rc, sqlite3* db, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SOURCE TARGET TABLE\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  sqlite3* src = nullptr;
  sqlite3* dst = nullptr;
  const int flags = SQLITE_OPEN_NOMUTEX;
  if (!Check(sqlite3_open_v2(argv[1], &src, SQLITE_OPEN_READONLY | flags, nullptr), src,
             "source") ||
      !Check(sqlite3_open_v2(argv[2], &dst, SQLITE_OPEN_READWRITE | flags, nullptr), dst, "target"))
    return 1;
  const std::string table = Quote(argv[3]);
  sqlite3_stmt* select = nullptr;
  if (!Check(sqlite3_prepare_v2(src, ("SELECT * FROM " + table).c_str(), -1, &select, nullptr), src,
             "select"))
    return 1;
  const int columns = sqlite3_column_count(select);
  std::string insert = "INSERT INTO " + table + " VALUES (";
  for (int i = 0; i < columns; ++i) insert += i ? ",?" : "?";
  insert += ")";
  sqlite3_stmt* ins = nullptr;
  if (!Check(sqlite3_prepare_v2(dst, insert.c_str(), -1, &ins, nullptr), dst, "insert")) return 1;
  if (!Check(sqlite3_exec(dst, "BEGIN", nullptr, nullptr, nullptr), dst, "begin")) return 1;
  long long rows = 0;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    for (int i = 0; i < columns; ++i)
      sqlite3_bind_value(ins, i + 1, sqlite3_column_value(select, i));
    if (!Check(sqlite3_step(ins), dst, "insert row")) return 1;
    sqlite3_reset(ins);
    ++rows;
  }
  if (!Check(rc, src, "read") ||
      !Check(sqlite3_exec(dst, "COMMIT", nullptr, nullptr, nullptr), dst, "commit"))
    return 1;
  sqlite3_finalize(ins);
  sqlite3_finalize(select);
  sqlite3_close(dst);
  sqlite3_close(src);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%lld rows in %.3f s\n", rows, seconds);
  return 0;
}
