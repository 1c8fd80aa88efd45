// SQLite's memory as the program sets it up: every block keeps what was
// written to it through growing and shrinking, a block freed on another
// thread than the one that made it is taken again, and statements prepared
// on many threads at once run as on one.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "USqliteSetup.h"

namespace {

void Fill(void* p, int n, unsigned char seed) {
  auto* bytes = static_cast<unsigned char*>(p);
  for (int i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(seed + i);
}

bool Holds(const void* p, int n, unsigned char seed) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (int i = 0; i < n; ++i)
    if (bytes[i] != static_cast<unsigned char>(seed + i)) return false;
  return true;
}

TEST(SqliteSetup, BlocksKeepTheirBytesThroughEverySizeAndThread) {
  // The block lists are SQLite's unless it had started before (or the
  // address sanitizer watches every block): a small block is then one of
  // their smallest.
  if (SqliteUsesBlockLists()) {
    void* small = sqlite3_malloc(1);
    EXPECT_EQ(sqlite3_msize(small), 16u);
    sqlite3_free(small);
  }
  // Sizes around every edge of the small blocks and beyond them.
  const int sizes[] = {1, 7, 8, 15, 16, 17, 100, 255, 256, 511, 512, 513, 1000, 4096, 70000};
  for (const int from : sizes) {
    for (const int to : sizes) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      void* p = sqlite3_malloc(from);
      ASSERT_NE(p, nullptr);
      EXPECT_GE(sqlite3_msize(p), sqlite3_uint64(from));
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
      Fill(p, from, static_cast<unsigned char>(from));
      p = sqlite3_realloc(p, to);
      ASSERT_NE(p, nullptr);
      EXPECT_GE(sqlite3_msize(p), sqlite3_uint64(to));
      EXPECT_TRUE(Holds(p, from < to ? from : to, static_cast<unsigned char>(from)));
      sqlite3_free(p);
    }
  }
  // Blocks made on one thread and freed on another are taken again there,
  // whole.
  std::vector<void*> made(2000);
  std::thread maker([&made] {
    for (size_t i = 0; i < made.size(); ++i) {
      made[i] = sqlite3_malloc(int(8 + i % 600));
      Fill(made[i], int(8 + i % 600), static_cast<unsigned char>(i));
    }
  });
  maker.join();
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_TRUE(Holds(made[i], int(8 + i % 600), static_cast<unsigned char>(i))) << i;
    sqlite3_free(made[i]);
  }
  for (size_t i = 0; i < made.size(); ++i) {
    void* p = sqlite3_malloc(int(8 + i % 600));
    Fill(p, int(8 + i % 600), 7);
    EXPECT_TRUE(Holds(p, int(8 + i % 600), 7));
    sqlite3_free(p);
  }
}

TEST(SqliteSetup, StatementsOnManyThreadsAtOnceGiveWhatOneThreadGives) {
  ConfigureSqlite();
  const auto work = [](int seed) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) return std::string("open");
    std::string out;
    sqlite3_exec(db,
                 "create table t (a integer primary key, b text);"
                 "insert into t with recursive c(v) as (select 1 union all select v + 1 from c "
                 "where v < 500) select v, printf('%0*d', v % 300, v) from c",
                 nullptr, nullptr, nullptr);
    for (int k = 0; k < 200; ++k) {
      sqlite3_stmt* s = nullptr;
      const std::string sql = "select count(*), sum(length(b)) from t where a % " +
                              std::to_string(k % 17 + 2) + " = " + std::to_string(seed % 2);
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return sql;
      while (sqlite3_step(s) == SQLITE_ROW)
        out += std::to_string(sqlite3_column_int64(s, 0)) + ":" +
               std::to_string(sqlite3_column_int64(s, 1)) + ";";
      sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
  };
  const std::string alone = work(0);
  ASSERT_FALSE(alone.empty());
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&results, &work, i] { results[i] = work(int(i) * 2); });
  for (std::thread& t : threads) t.join();
  for (const std::string& r : results) EXPECT_EQ(r, alone);
}

}  // namespace
