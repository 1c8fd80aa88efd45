// Bulk insert into a plain database against enciphered ones: the cost of
// encryption in rows per second. Run: build/bench/bench_platform
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "UEncryptedDatabase.h"

namespace {

constexpr int kRows = 10000;

void BulkInsert(benchmark::State& state, const std::string& algorithm, const std::string& key) {
  // Each process gets its own folder, named by its id, so two runs at once never share a database
  // file; the folder and the file in it are removed after the last iteration.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tabulo-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "bench.db").string();
  for (auto _ : state) {
    state.PauseTiming();
    // Removing the file makes every iteration start from an empty database, so the CREATE TABLE
    // and the ids from 0 up always meet a fresh file.
    std::filesystem::remove(path);
    // Key derivation is a one-off cost of opening; keep it out of the rows.
    sqlite3* db = OpenEncryptedDatabase(path, algorithm, key,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 1000);
    state.ResumeTiming();
    // BEGIN puts all kRows inserts into one transaction, so the timed part measures writing and
    // enciphering pages rather than one commit per row.
    sqlite3_exec(db, "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, amount REAL); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &stmt, nullptr);
    for (int i = 0; i < kRows; ++i) {
      const std::string name = "customer name number " + std::to_string(i);
      sqlite3_bind_int(stmt, 1, i);
      // SQLITE_TRANSIENT makes SQLite copy the text, because name is destroyed at the end of each
      // pass.
      sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(stmt, 3, i * 1.5);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  // The reported items per second are rows per second; for example, 5 iterations count 50000 rows.
  state.SetItemsProcessed(state.iterations() * kRows);
  std::filesystem::remove_all(dir);
}

// leDefault with an empty key is the plain baseline, and the three ciphers share one key, so the
// differences between the four cases come from the algorithm alone.
BENCHMARK_CAPTURE(BulkInsert, plain, std::string("leDefault"), std::string())
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkInsert, leAES256, std::string("leAES256"), std::string("bench key"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkInsert, leTripleDES, std::string("leTripleDES"), std::string("bench key"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BulkInsert, leRC4, std::string("leRC4"), std::string("bench key"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
