// Every file operation of a copy fails once, in turn, and the power fails at
// every sync and every write: whatever happens, the target stays a sound
// database holding only whole batches that the run reported as committed
// (or one more, when the fault struck after that batch's commit point), a
// run that lost rows says that it failed, and a rerun with Replace or
// Upsert completes the copy. An incremental Append is rerun as it is: it
// goes on from the rows the fault left, every row once. An Upsert that
// deletes rows gone from the source loses its deletes with its first batch
// or keeps both.
//
// Each session of the table below runs once without faults to count its
// operations of each kind; then for N = 1, 2, ... the Nth operation fails
// (TFaultVfs). After the run the connections are closed, the machine
// "restarts" (a power loss has dropped or torn what was not synced), and a
// new connection checks the target and reruns the copy.
//
// `make test` runs a sample of the N (the first, the last and a few drawn
// at random; the seed is printed with every failure, and
// TABULO_FAULTS_SEED=<seed> repeats it). TABULO_FAULTS=full runs every N
// (`make test-faults`); TABULO_FAULTS_KEEP=<folder> keeps the target files
// of a case that fails an open there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../engine/run/RunFixture.h"
#include "UAppConfig.h"
#include "UConvertSessionExecutor.h"
#include "UEncryptedDatabase.h"
#include "UFaultVfs.h"
#include "UOutputer.h"
#include "UPageCipher.h"
#include "UStrUtils.h"
#include "UTaskSession.h"

namespace {

using TKind = TFaultVfs::TKind;

constexpr int kRows = 250;      // rows of each source table
constexpr int kTableRows = 40;  // rows of each table of a tables-to-tables copy
constexpr int kBatch = 100;     // rows per transaction
constexpr const char* kPassword = "fault-sweep";

enum class TShape { Append, Replace, Upsert, Tables, Incremental, Mirror };

struct TSessionCase {
  const char* Name;
  TShape Shape;
  bool RowByRow;          // the source in WAL mode: no copy inside SQLite
  const char* Algorithm;  // the target's encryption, "" for a plain file
};

const TSessionCase kSessions[] = {
    {"TableAppendRowByRow", TShape::Append, true, ""},
    {"TableReplaceRowByRow", TShape::Replace, true, ""},
    {"TableUpsert", TShape::Upsert, true, ""},
    {"TablesSharingATransaction", TShape::Tables, true, ""},
    {"CopyInsideSqliteAppend", TShape::Append, false, ""},
    {"CopyInsideSqliteReplace", TShape::Replace, false, ""},
    {"OwnFormatTargetAppend", TShape::Append, false, "leAES256"},
    {"OwnFormatTargetUpsert", TShape::Upsert, true, "leAES256"},
    {"SqlCipher4TargetAppend", TShape::Append, false, "SQLCipher 4"},
    {"SqlCipher4TargetReplace", TShape::Replace, true, "SQLCipher 4"},
    {"IncrementalAppendRowByRow", TShape::Incremental, true, ""},
    {"IncrementalAppend", TShape::Incremental, false, ""},
    {"UpsertDeletingRowsGoneFromTheSource", TShape::Mirror, true, ""},
};

struct TFaultMode {
  unsigned Ops;
  TKind Kind;
};

const TFaultMode kIoFaults[] = {
    {TFaultVfs::opWrite, TKind::IoError},    {TFaultVfs::opWrite, TKind::DiskFull},
    {TFaultVfs::opWrite, TKind::ShortWrite}, {TFaultVfs::opRead, TKind::IoError},
    {TFaultVfs::opSync, TKind::IoError},     {TFaultVfs::opTruncate, TKind::IoError},
    {TFaultVfs::opLock, TKind::IoError},     {TFaultVfs::opOpen, TKind::IoError},
};
const TFaultMode kPowerFaults[] = {
    {TFaultVfs::opSync, TKind::PowerLoss},
    {TFaultVfs::opSync, TKind::TornPowerLoss},
    {TFaultVfs::opWrite, TKind::PowerLoss},
    {TFaultVfs::opWrite, TKind::TornPowerLoss},
};

bool FullSweep() {
  const char* v = std::getenv("TABULO_FAULTS");
  return v != nullptr && std::string(v) == "full";
}

uint32_t SweepSeed() {
  if (const char* v = std::getenv("TABULO_FAULTS_SEED"))
    return uint32_t(std::strtoul(v, nullptr, 10));
  return std::random_device{}();
}

// The N to try out of 1..count: all of them, or the first, the last and a
// few drawn at random.
std::vector<int64_t> Sample(int64_t count, std::mt19937& rng, bool all) {
  std::set<int64_t> n;
  if (all) {
    for (int64_t i = 1; i <= count; ++i) n.insert(i);
  } else if (count > 0) {
    n.insert(1);
    n.insert(count);
    for (int i = 0; i < 3; ++i) n.insert(1 + int64_t(rng() % uint64_t(count)));
  }
  return {n.begin(), n.end()};
}

class FaultSweepTest : public RunFixture, public ::testing::WithParamInterface<TSessionCase> {
 protected:
  static void SetUpTestSuite() { TFaultVfs::Install(); }

  void SetUp() override {
    RunFixture::SetUp();
    SetRowsPerTransaction(kBatch);
    Case = GetParam();
    for (const auto& t : Tables()) {
      const int rows = Case.Shape == TShape::Tables ? kTableRows : kRows;
      SourceSql("create table " + t +
                " (id integer primary key, i integer, r real, t text, b blob, n)");
      SourceSql("insert into " + t +
                " with recursive c(x) as (select 1 union all select x + 1 from c where x < " +
                IntToStr(rows) + ") select x, x * 7919 % 1000003, x / 8.0, 'text ' || x || " +
                "replace(hex(zeroblob(x % 90)), '00', '" + t + "'), " +
                "cast(printf('%08x', x * 31) as blob), case when x % 5 = 0 then null else x end "
                "from c");
      SourceRowsOf[t] = Lines(*Source, t);
    }
    if (Case.RowByRow) SourceSql("pragma journal_mode = wal");
    MakeBaseline();
  }
  void TearDown() override {
    TFaultVfs::Restart();
    Unpublish();
    RunFixture::TearDown();
  }

  std::vector<std::string> Tables() const {
    if (Case.Shape == TShape::Tables) return {"a", "b", "c"};
    return {"src"};
  }
  static std::string DestOf(const std::string& table) { return table == "src" ? "dst" : table; }

  static std::vector<std::string> Lines(TDBObjectFactory& db, const std::string& table) {
    return Rows(db, "select id, quote(i), quote(r), quote(t), quote(b), quote(n) from [" + table +
                        "] order by id");
  }

  // The target before each run: its tables (with old rows for Replace and
  // Upsert), enciphered where the case says; kept as bytes.
  void MakeBaseline() {
    Target.reset();
    std::filesystem::remove(Dir.File("target.db"));
    if (*Case.Algorithm != '\0')
      sqlite3_close(OpenEncryptedDatabase(Dir.File("target.db"), Case.Algorithm, kPassword,
                                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 1000));
    Target = LogOn("target.db", Password());
    for (const auto& t : Tables())
      TargetSql("create table " + DestOf(t) +
                " (id integer primary key, i integer, r real, t text, b blob, n)");
    if (Case.Shape == TShape::Replace || Case.Shape == TShape::Upsert ||
        Case.Shape == TShape::Mirror)
      TargetSql(
          "insert into dst select x, -x, null, 'old ' || x, null, 'old' from (with "
          "recursive c(x) as (select 1 union all select x + 1 from c where x < 30) select x "
          "* 3 as x from c union all select 1000 + x from c)");
    for (const auto& t : Tables()) OldRows[t] = Lines(*Target, DestOf(t));
    Target.reset();
    Baseline = tabulo::test::ReadFile(Dir.File("target.db"));
  }
  std::string Password() const { return *Case.Algorithm != '\0' ? kPassword : ""; }

  void RestoreBaseline() {
    TFaultVfs::ForgetFiles();
    std::filesystem::remove(Dir.File("target.db-journal"));
    tabulo::test::WriteFile(Dir.File("target.db"), Baseline);
  }
  // Copies the target as the fault left it into a folder, to look at.
  void KeepTarget(const std::string& dir) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    for (const char* f : {"target.db", "target.db-journal"})
      if (fs::exists(Dir.File(f)))
        fs::copy_file(Dir.File(f), dir + "/" + f, fs::copy_options::overwrite_existing);
  }
  void Connect() {
    Source = LogOn("source.db");
    Target = LogOn("target.db", Password());
    Publish();
  }
  void Unpublish() {
    SessionDBFixture::TearDown();
    Source.reset();
    Target.reset();
  }

  std::string SessionText(const std::string& loadType) const {
    if (Case.Shape == TShape::Tables)
      return "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
             "SelectedItems=a,b,c\r\nLoadType=" +
             loadType + "\r\nTableMaps=-1;a;a|-1;b;b|-1;c;c\r\nErrorsToAllow=0\r\n";
    std::string keys =
        "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
        "SourceTable=src\r\nDestTable=dst\r\nLoadType=" +
        loadType + "\r\nErrorsToAllow=0\r\n";
    if (loadType == "Upsert") keys += "UpdateKey=id\r\n";
    if (Case.Shape == TShape::Incremental) keys += "IncrementalColumn=id\r\n";
    // Half of the old rows are gone from the source: not more than half.
    if (Case.Shape == TShape::Mirror) keys += "DeleteMissing=1\r\n";
    return keys;
  }
  std::string LoadType() const {
    switch (Case.Shape) {
      case TShape::Replace:
        return "Replace";
      case TShape::Upsert:
      case TShape::Mirror:
        return "Upsert";
      default:
        return "Append";
    }
  }
  std::string RerunLoadType() const {
    if (Case.Shape == TShape::Incremental) return "Append";
    return Case.Shape == TShape::Upsert || Case.Shape == TShape::Mirror ? "Upsert" : "Replace";
  }

  struct TRun {
    TConvertRunResult Result;
    std::string Log;
  };
  // Runs a session on fresh connections and closes them again.
  TRun Run(const std::string& loadType, const TFaultVfs::TPlan* plan) {
    Connect();
    const std::string file = WriteSession("sweep.uld", SessionText(loadType));
    const std::string log = Dir.File("run.log");
    std::remove(log.c_str());
    TRun run;
    {
      auto session = Factory->CreateSessionFromFile(file);
      auto outputer = Factory->CreateOutputer(file, log);
      TConvertSessionExecutor executor;
      executor.SetSession(session.get());
      executor.SetOutputer(outputer.get());
      if (plan != nullptr) TFaultVfs::Arm(*plan);
      executor.Execute();
      run.Result = executor.LastResult();
    }
    Unpublish();
    run.Log = tabulo::test::ReadFile(log);
    return run;
  }

  // The rows of a target table once the first `copied` source rows are in.
  std::vector<std::string> Expected(const std::string& table, int64_t copied) const {
    const auto& source = SourceRowsOf.at(table);
    const auto& old = OldRows.at(table);
    const std::vector<std::string> fresh(source.begin(), source.begin() + copied);
    if (Case.Shape == TShape::Append || Case.Shape == TShape::Tables ||
        Case.Shape == TShape::Incremental)
      return fresh;
    if (Case.Shape == TShape::Replace) return copied == 0 ? old : fresh;
    std::vector<std::string> rows = fresh;
    const auto id = [](const std::string& line) {
      return std::stoll(line.substr(0, line.find('|')));
    };
    // The deletes of a mirror are committed with its first batch.
    const bool deleted = Case.Shape == TShape::Mirror && copied > 0;
    for (const auto& line : old)
      if ((id(line) > copied || id(line) > int64_t(source.size())) &&
          !(deleted && id(line) > int64_t(source.size())))
        rows.push_back(line);
    std::sort(rows.begin(), rows.end(),
              [&](const std::string& a, const std::string& b) { return id(a) < id(b); });
    return rows;
  }
  int64_t SourceCount(const std::string& table) const {
    return int64_t(SourceRowsOf.at(table).size());
  }

  // The checks after a run that met a fault, on the restarted machine.
  void CheckAfterFault(const TRun& run) {
    Connect();
    EXPECT_THAT(Rows(*Target, "pragma integrity_check"), ::testing::ElementsAre("ok"));
    EXPECT_THAT(Rows(*Source, "pragma integrity_check"), ::testing::ElementsAre("ok"));
    for (const auto& t : Tables())
      EXPECT_EQ(Lines(*Source, t), SourceRowsOf.at(t)) << "source " << t;
    const bool ok = run.Result.AllSucceeded();
    if (!ok) {
      EXPECT_GT(run.Result.Failed, 0) << "a fault that lost rows must fail its item";
      EXPECT_EQ(run.Result.Partly, 0) << "a fault is no rejected row";
      EXPECT_THAT(run.Log, ::testing::HasSubstr("Convert Failed"));
    }
    const std::vector<std::string> tables = Tables();
    for (size_t i = 0; i < tables.size(); ++i) {
      const std::string& t = tables[i];
      const std::vector<std::string> stored = Lines(*Target, DestOf(t));
      const int64_t total = SourceCount(t);
      if (ok) {
        EXPECT_EQ(stored, Expected(t, total)) << "the run said it succeeded: " << t;
        continue;
      }
      // The rows the run reported as committed; one more batch may have
      // reached the disk when the fault struck after its commit point.
      int64_t reported = 0;
      for (const auto& item : run.Result.Items)
        if (item.Index == int(i)) reported = item.Rows;
      const int64_t next = std::min(total, reported + kBatch);
      const bool asReported = stored == Expected(t, reported);
      const bool oneBatchMore = next > reported && stored == Expected(t, next);
      EXPECT_TRUE(asReported || oneBatchMore)
          << t << ": " << stored.size() << " rows stored, " << reported << " reported committed\n"
          << run.Log;
      EXPECT_TRUE(reported == total || reported % kBatch == 0) << t << ": " << reported;
    }
    Unpublish();
  }

  void CheckRerunCompletes() {
    const TRun rerun = Run(RerunLoadType(), nullptr);
    EXPECT_TRUE(rerun.Result.AllSucceeded()) << rerun.Log;
    Connect();
    EXPECT_THAT(Rows(*Target, "pragma integrity_check"), ::testing::ElementsAre("ok"));
    for (const auto& t : Tables())
      EXPECT_EQ(Lines(*Target, DestOf(t)), Expected(t, SourceCount(t))) << "rerun " << t;
    Unpublish();
  }

  void Sweep(const TFaultMode* modes, size_t count, bool all = FullSweep()) {
    const uint32_t seed = SweepSeed();
    std::mt19937 rng(seed);
    TPageCipher::TDerivationScope keys;  // one key derivation for the whole sweep
    for (size_t m = 0; m < count; ++m) {
      TFaultVfs::TPlan plan{modes[m].Ops, 0, modes[m].Kind, seed};
      RestoreBaseline();
      const TRun clean = Run(LoadType(), &plan);
      const int64_t ops = TFaultVfs::Count();
      TFaultVfs::Restart();
      ASSERT_TRUE(clean.Result.AllSucceeded()) << clean.Log;
      for (int64_t n : Sample(ops, rng, all)) {
        plan.Nth = n;
        plan.Seed = seed + uint32_t(n);
        SCOPED_TRACE(std::string(Case.Name) + ", " + TFaultVfs::Describe(plan) + " of " +
                     IntToStr(ops) + "; repeat with TABULO_FAULTS_SEED=" + std::to_string(seed));
        RestoreBaseline();
        const TRun run = Run(LoadType(), &plan);
        const bool struck = TFaultVfs::Struck();
        TFaultVfs::Restart();
        EXPECT_TRUE(struck);
        try {
          CheckAfterFault(run);
          CheckRerunCompletes();
        } catch (const std::exception& e) {
          Unpublish();
          if (const char* keep = std::getenv("TABULO_FAULTS_KEEP")) KeepTarget(keep);
          ADD_FAILURE() << e.what() << "\n" << run.Log;
        }
        if (HasFailure()) return;
      }
    }
  }

  TSessionCase Case{};
  std::string Baseline;
  std::map<std::string, std::vector<std::string>> SourceRowsOf;
  std::map<std::string, std::vector<std::string>> OldRows;
};

TEST_P(FaultSweepTest, AFailedFileOperationLeavesWholeBatchesAndARerunCompletesTheCopy) {
  Sweep(kIoFaults, std::size(kIoFaults));
}

TEST_P(FaultSweepTest, APowerLossAtAnySyncOrWriteLeavesWholeBatchesAndARerunCompletesTheCopy) {
  Sweep(kPowerFaults, std::size(kPowerFaults));
}

INSTANTIATE_TEST_SUITE_P(Sessions, FaultSweepTest, ::testing::ValuesIn(kSessions),
                         [](const auto& info) { return std::string(info.param.Name); });

// Found by the sweep: a read error while the copy inside SQLite set up its
// statement made it go on row by row, although SQLite had rolled back the
// item's transaction with the error, Replace's emptying of the table
// included. The rows then went in beside the old ones, those with an old
// key were rejected, and the run said "Partly". Every read of such a run
// fails once here.
class ReplaceInsideSqliteTest : public FaultSweepTest {};

TEST_P(ReplaceInsideSqliteTest, AFailedReadAnywhereEndsTheItemInsteadOfMixingOldAndNewRows) {
  const TFaultMode reads[] = {{TFaultVfs::opRead, TKind::IoError}};
  Sweep(reads, 1, true);
}

INSTANTIATE_TEST_SUITE_P(Regression, ReplaceInsideSqliteTest, ::testing::Values(kSessions[5]),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
