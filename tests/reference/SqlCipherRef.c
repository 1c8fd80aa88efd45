/* A small command-line front end to the SQLCipher amalgamation, built for
 * the tests only: it lets them check files in the SQLCipher formats against
 * SQLCipher itself. Tabulo never links it.
 *
 *   sqlcipher-ref [--abandon] FILE KEY SQL
 *
 * Opens FILE (created when missing), keys it with KEY (none when KEY is
 * empty), runs the statements of SQL one after another and prints each
 * result row as its column texts separated by '|' ("NULL" for NULL), one row
 * a line. On failure it prints SQLite's message to stderr and exits with 1.
 * With --abandon it ends the process right after the statements, without
 * committing or closing: a writer killed in the middle of a transaction. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "sqlite3.h"

int main(int argc, char** argv) {
  int abandon = 0;
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "--abandon") == 0) {
    abandon = 1;
    first = 2;
  }
  if (argc - first != 3) {
    fprintf(stderr, "usage: sqlcipher-ref [--abandon] FILE KEY SQL\n");
    return 2;
  }
  const char* file = argv[first];
  const char* key = argv[first + 1];
  const char* sql = argv[first + 2];

  sqlite3* db = NULL;
  if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, NULL) != SQLITE_OK) {
    fprintf(stderr, "%s\n", db ? sqlite3_errmsg(db) : "cannot open");
    return 1;
  }
  if (key[0] != '\0' && sqlite3_key(db, key, (int)strlen(key)) != SQLITE_OK) {
    fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    return 1;
  }
  const char* rest = sql;
  while (rest != NULL && *rest != '\0') {
    sqlite3_stmt* stmt = NULL;
    const char* tail = NULL;
    if (sqlite3_prepare_v2(db, rest, -1, &stmt, &tail) != SQLITE_OK) {
      fprintf(stderr, "%s\n", sqlite3_errmsg(db));
      return 1;
    }
    rest = tail;
    if (stmt == NULL) continue;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const int n = sqlite3_column_count(stmt);
      for (int i = 0; i < n; ++i) {
        const unsigned char* text = sqlite3_column_text(stmt, i);
        fputs(i > 0 ? "|" : "", stdout);
        fputs(text != NULL ? (const char*)text : "NULL", stdout);
      }
      fputc('\n', stdout);
    }
    if (rc != SQLITE_DONE) {
      fprintf(stderr, "%s\n", sqlite3_errmsg(db));
      sqlite3_finalize(stmt);
      return 1;
    }
    sqlite3_finalize(stmt);
  }
  fflush(stdout);
  if (abandon) _exit(0);
  return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}
