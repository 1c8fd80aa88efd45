// Makes the enciphered files of the conversion benchmark: copies every table
// of a plain SQLite file (schema and rows) into a new file enciphered with
// the given algorithm (AES-256 of the program's own format unless named)
// under the given password. A plain file without tables gives an enciphered
// empty database, ready to be a target.
//
// Usage: bench_encrypt_copy <plain source> <new enciphered file> <password> [algorithm]
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "UException.h"
#include "UUniConnection.h"

namespace {

void Check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
    throw Exception(std::string(what) + ": " + sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const std::string& sql) {
  Check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// Copies the rows of one table through a prepared insert, in one transaction.
void CopyRows(sqlite3* from, sqlite3* to, const std::string& table) {
  const std::string quoted = "\"" + table + "\"";
  sqlite3_stmt* read = nullptr;
  Check(from, sqlite3_prepare_v2(from, ("SELECT * FROM " + quoted).c_str(), -1, &read, nullptr),
        "select");
  const int columns = sqlite3_column_count(read);
  std::string insert = "INSERT INTO " + quoted + " VALUES (";
  for (int i = 0; i < columns; ++i) insert += i == 0 ? "?" : ", ?";
  insert += ")";
  sqlite3_stmt* write = nullptr;
  Check(to, sqlite3_prepare_v2(to, insert.c_str(), -1, &write, nullptr), "insert");
  Exec(to, "BEGIN");
  int rc;
  while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
    for (int i = 0; i < columns; ++i)
      sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
    Check(to, sqlite3_step(write), "insert");
    sqlite3_reset(write);
  }
  Check(from, rc, "select");
  Exec(to, "COMMIT");
  sqlite3_finalize(write);
  sqlite3_finalize(read);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr,
                 "usage: %s <plain source> <new enciphered file> <password> [algorithm]\n",
                 argv[0]);
    return 2;
  }
  try {
    std::filesystem::remove(argv[2]);
    sqlite3* from = nullptr;
    if (sqlite3_open_v2(argv[1], &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      throw Exception(std::string("cannot open ") + argv[1]);
    TUniConnection to;
    to.SetProviderName("SQLite");
    to.SetDatabase(argv[2]);
    to.SpecificOptions().SetValue("ForceCreateDatabase", "True");
    to.SpecificOptions().SetValue("EncryptionAlgorithm", argc == 5 ? argv[4] : "leAES256");
    to.SpecificOptions().SetValue("EncryptionKey", argv[3]);
    to.Connect();

    std::vector<std::pair<std::string, std::string>> tables;
    sqlite3_stmt* schema = nullptr;
    Check(from,
          sqlite3_prepare_v2(from,
                             "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name "
                             "NOT LIKE 'sqlite_%' ORDER BY rowid",
                             -1, &schema, nullptr),
          "schema");
    while (sqlite3_step(schema) == SQLITE_ROW)
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(schema, 0)),
                          reinterpret_cast<const char*>(sqlite3_column_text(schema, 1)));
    sqlite3_finalize(schema);
    for (const auto& [name, sql] : tables) {
      Exec(to.Handle(), sql);
      CopyRows(from, to.Handle(), name);
    }
    sqlite3_close(from);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_encrypt_copy: %s\n", e.what());
    return 1;
  }
  return 0;
}
