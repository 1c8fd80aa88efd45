// A session run reads its whole source as one instant: another program that
// adds a parent row and its child row in one transaction while a run copies
// the two tables leaves either both rows or neither in the target, in WAL
// mode (the run reads a snapshot; the writer goes on) and with a rollback
// journal (the writer waits until the run has read the source), row by row
// and inside SQLite, with commits every 1000 rows and in one transaction,
// for plain and enciphered sources. The writer writes between items and
// between batches, through hooks, so every run is the same. (Off, every case
// but one transaction inside SQLite finds orphans: that one keeps the source
// attached and read by the target's transaction from its first item on.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "RunFixture.h"
#include "UAppConfig.h"
#include "UAppHooks.h"
#include "UConvertSessionExecutor.h"
#include "UEncryptedDatabase.h"
#include "UException.h"
#include "UGridDataConverter.h"
#include "UOutputer.h"
#include "UStrUtils.h"
#include "UTaskSession.h"
#include "UUniConnection.h"

using ::testing::HasSubstr;

namespace {

constexpr int kRows = 2000;

// Another program's connection to the source: adds a parent and its child
// in one transaction, and never waits for a lock (a refused pair is rolled
// back and counted).
class TPairWriter {
 public:
  TPairWriter(const std::string& path, const std::string& password, const std::string& algorithm) {
    FConnection.SetDatabase(path);
    if (!password.empty()) {
      FConnection.SpecificOptions().SetValue("EncryptionKey", password);
      FConnection.SpecificOptions().SetValue("EncryptionAlgorithm", algorithm);
    }
    FConnection.SetBusyTimeout(0);
    FConnection.Connect();
    FConnection.ExecSQL("pragma synchronous = off");
  }
  void InsertPair() {
    try {
      FConnection.ExecSQL(
          "BEGIN; insert into parent (v) values ('new'); insert into child (parent_id, v) "
          "values (last_insert_rowid(), 'new'); COMMIT");
      ++Committed;
    } catch (const Exception&) {
      if (FConnection.InTransaction()) FConnection.Rollback();
      ++Refused;
    }
  }
  int Committed = 0;
  int Refused = 0;

 private:
  TUniConnection FConnection;
};

// Puts the window hook back at the end of a test.
class TProcessMessagesScope {
 public:
  explicit TProcessMessagesScope(TAppHooks::TProcessMessages hook)
      : FSaved(TAppHooks::GetProcessMessages()) {
    TAppHooks::SetProcessMessages(std::move(hook));
  }
  ~TProcessMessagesScope() { TAppHooks::SetProcessMessages(FSaved); }

 private:
  TAppHooks::TProcessMessages FSaved;
};

class SourceInstantTest : public RunFixture {
 protected:
  // Source and target become new files, enciphered with password when one
  // is given; the source holds kRows parents, each with one child.
  void MakeFiles(const std::string& suffix, const std::string& password,
                 const std::string& algorithm) {
    SourcePath = Dir.File("s" + suffix + ".db");
    Password = password;
    Algorithm = algorithm;
    if (!password.empty())
      for (const std::string& name : {"s" + suffix + ".db", "t" + suffix + ".db"})
        sqlite3_close(OpenEncryptedDatabase(Dir.File(name), algorithm, password,
                                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, 1000));
    Source = LogOn("s" + suffix + ".db", password);
    Target = LogOn("t" + suffix + ".db", password);
    Publish();
    // What is read is under test here, not how durable the commits are.
    SourceSql("pragma synchronous = off");
    TargetSql("pragma synchronous = off");
    const std::string tables =
        "create table parent (id integer primary key, v text); create table child (id integer "
        "primary key, parent_id integer, v text);";
    SourceSql(tables);
    TargetSql(tables);
    SourceSql(
        "insert into parent select x, 'p' || x from (with recursive c(x) as (select 1 "
        "union all select x + 1 from c where x < " +
        IntToStr(kRows) +
        ") select x from c); insert into child select id, id, 'c' || id from parent");
  }
  // Parent, then child; row by row through a window over all rows.
  std::string Session(bool rowByRow, const std::string& extra = "") {
    return WriteSession(
        "pairs.ula",
        "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\n"
        "SelectedItems=parent,child\r\nTableMaps=-1;parent;parent|-1;child;child\r\n"
        "LoadType=Append\r\n" +
            std::string(rowByRow ? "LoadRowsType=part\r\nSkipRows=0\r\nLoadRows=1000000\r\n" : "") +
            extra);
  }
  struct TRun {
    bool Ok = false;
    TConvertRunResult Result;
    TRowCount DirectRows = 0;
  };
  TRun Run(const std::string& file, const std::function<void(int)>& onItemEnd) {
    TRun run;
    auto session = Factory->CreateSessionFromFile(file);
    auto outputer = Factory->CreateOutputer(file, Dir.File("run.log"));
    TConvertSessionExecutor executor;
    executor.SetSession(session.get());
    executor.SetOutputer(outputer.get());
    executor.OnItemEnd = onItemEnd;
    run.Ok = executor.Execute();
    run.Result = executor.LastResult();
    run.DirectRows = executor.Converter().DirectRows();
    return run;
  }
  int TargetCount(const std::string& sql) { return int(StrToInt64Def(TargetRows(sql)[0], -1)); }
  void SetOneInstant(bool on) {
    TAppConfig c = TAppConfig::Current();
    c.ReadAsOneInstant = on;
    TAppConfig::SetCurrent(c);
  }

  std::string SourcePath;
  std::string Password;
  std::string Algorithm;
};

TEST_F(SourceInstantTest, EveryChildHasItsParentWhileAnotherProgramAddsPairs) {
  struct Case {
    bool Wal;
    bool RowByRow;
    int RowsPerTransaction;
    const char* Password;
    const char* Algorithm;
  } cases[] = {
      {true, true, 1000, "", ""},
      {true, true, 1000000, "", ""},
      // A source in WAL mode goes row by row also where the copy inside
      // SQLite would take a file in another mode.
      {true, false, 1000, "", ""},
      {true, false, 1000000, "", ""},
      {false, true, 1000, "", ""},
      {false, true, 1000000, "", ""},
      {false, false, 1000, "", ""},
      {false, false, 1000000, "", ""},
      {false, false, 1000, "pw", "leAES256"},
      {false, true, 1000000, "pw", "SQLCipher 4"},
      {false, false, 1000000, "pw", "SQLCipher 4"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    MakeFiles(IntToStr(++n), c.Password, c.Algorithm);
    if (c.Wal) SourceSql("pragma journal_mode = wal");
    SetRowsPerTransaction(c.RowsPerTransaction);
    TPairWriter writer(SourcePath, Password, Algorithm);
    // Pairs after each of the first batches or records of an item, and
    // between the items.
    int calls = 0;
    TProcessMessagesScope hook([&] {
      if (calls++ < 3) writer.InsertPair();
    });
    Sink.Clear();
    const TRun run = Run(Session(c.RowByRow), [&](int) {
      calls = 0;
      writer.InsertPair();
      writer.InsertPair();
    });
    EXPECT_TRUE(run.Ok);
    EXPECT_EQ(run.Result.Succeeded, 2);
    // The source as it was when the run began, whatever was added since.
    EXPECT_EQ(TargetCount("select count(*) from parent"), kRows);
    EXPECT_EQ(TargetCount("select count(*) from child"), kRows);
    EXPECT_EQ(TargetCount("select count(*) from child where parent_id not in (select id from "
                          "parent)"),
              0);
    EXPECT_EQ(run.DirectRows > 0, !c.Wal && !c.RowByRow);
    if (c.Wal) {
      // Writers are not held up.
      EXPECT_EQ(writer.Refused, 0);
      EXPECT_GT(writer.Committed, 0);
      EXPECT_THAT(LogText(), HasSubstr("Source journal mode WAL: read as one instant; programs "
                                       "writing the source are not held up"));
    } else {
      // Writers wait until the run has read the source.
      EXPECT_EQ(writer.Committed, 0);
      EXPECT_GT(writer.Refused, 0);
      EXPECT_THAT(LogText(), HasSubstr("Source journal mode DELETE: read as one instant; programs "
                                       "writing the source wait until the run has read it."));
    }
    // The run let the source go: the writer gets through now.
    writer.InsertPair();
    EXPECT_GT(writer.Committed, 0);
    EXPECT_FALSE(Source->GetConnection().InTransaction());
  }
}

// Another program's connection that writes a pair once started and waits
// for locks as long as it takes, telling when it first had to wait.
class TWaitingWriter {
 public:
  enum class TState { NotYet, Waiting, Committed, Failed };

  explicit TWaitingWriter(const std::string& path) { FConnection.SetDatabase(path); }
  ~TWaitingWriter() {
    if (FThread.joinable()) FThread.join();
  }
  void Start() {
    FConnection.Connect();
    sqlite3_busy_handler(FConnection.Handle(), &TWaitingWriter::Busy, this);
    FThread = std::thread([this] {
      TState end = TState::Committed;
      try {
        FConnection.ExecSQL(
            "BEGIN; insert into parent (v) values ('new'); insert into child (parent_id, v) "
            "values (last_insert_rowid(), 'new'); COMMIT");
      } catch (const Exception&) {
        end = TState::Failed;
      }
      Set(end);
    });
  }
  // Waits until the writer waits for a lock or has ended.
  TState FirstNews() {
    std::unique_lock<std::mutex> lock(FMutex);
    // Only a guard against a hang: the writer tells within milliseconds.
    FChanged.wait_for(lock, std::chrono::minutes(1), [this] { return FState != TState::NotYet; });
    return FState;
  }
  TState End() {
    if (FThread.joinable()) FThread.join();
    return FState;
  }

 private:
  void Set(TState state) {
    std::lock_guard<std::mutex> lock(FMutex);
    FState = state;
    FChanged.notify_all();
  }
  // The writer's busy handler: tells that it waits, then tries again (for
  // a minute at most, like a long busy time-out).
  static int Busy(void* self, int count) {
    auto* w = static_cast<TWaitingWriter*>(self);
    if (count == 0) w->Set(TState::Waiting);
    sqlite3_sleep(1);
    return count < 60000 ? 1 : 0;
  }

  TUniConnection FConnection;
  std::thread FThread;
  std::mutex FMutex;
  std::condition_variable FChanged;
  TState FState = TState::NotYet;
};

TEST_F(SourceInstantTest, AWriterOfARollbackJournalSourceGetsThroughAfterTheRunUnlessTurnedOff) {
  struct Case {
    bool ConfigOn;
    const char* SessionKey;
    bool Held;
  } cases[] = {{true, "", true},
               {true, "ReadAsOneInstant=-1\r\n", true},
               {false, "", false},
               {true, "ReadAsOneInstant=0\r\n", false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    MakeFiles("w" + IntToStr(++n), "", "");
    SetOneInstant(c.ConfigOn);
    Sink.Clear();
    TWaitingWriter writer(SourcePath);
    TWaitingWriter::TState atItemEnd = TWaitingWriter::TState::NotYet;
    const TRun run = Run(Session(true, c.SessionKey), [&](int index) {
      if (index != 0) return;
      writer.Start();
      atItemEnd = writer.FirstNews();
    });
    EXPECT_TRUE(run.Ok);
    if (c.Held) {
      // The writer waited while the run read the source, and got through
      // once it ended; the target holds the source as it was.
      EXPECT_EQ(atItemEnd, TWaitingWriter::TState::Waiting);
      EXPECT_EQ(writer.End(), TWaitingWriter::TState::Committed);
      EXPECT_EQ(TargetCount("select count(*) from child"), kRows);
      EXPECT_THAT(LogText(), HasSubstr("read as one instant"));
    } else {
      // Off, nothing holds the writer between the items.
      EXPECT_EQ(atItemEnd, TWaitingWriter::TState::Committed);
      EXPECT_EQ(writer.End(), TWaitingWriter::TState::Committed);
      EXPECT_THAT(LogText(),
                  HasSubstr("Source journal mode DELETE: ReadAsOneInstant is off, items may be "
                            "read at different moments."));
    }
    EXPECT_EQ(SourceRows("select count(*) from child")[0], IntToStr(kRows + 1));
  }
}

TEST_F(SourceInstantTest, TwoRunsReadOneSourceAtOnce) {
  // The other run holds the source's write lock for as long as this one
  // runs: this one holds it by a read lock and copies row by row (an
  // attachment could wait on a writer's commit then).
  MakeFiles("two", "", "");
  TUniConnection other;
  other.SetDatabase(SourcePath);
  other.Connect();
  ASSERT_EQ(other.BeginReadInstant(), TUniConnection::TReadHold::Reserved);
  Source->GetConnection().SetBusyTimeout(50);
  Sink.Clear();
  const TRun run = Run(Session(false), nullptr);
  EXPECT_TRUE(run.Ok);
  EXPECT_EQ(run.DirectRows, 0);
  EXPECT_EQ(TargetCount("select count(*) from child"), kRows);
  EXPECT_THAT(LogText(), HasSubstr("Source journal mode DELETE: read as one instant; programs "
                                   "writing the source wait until the run has read it. Another "
                                   "program holds its write lock"));
  // Still held by the other run.
  TPairWriter writer(SourcePath, "", "");
  writer.InsertPair();
  EXPECT_EQ(writer.Refused, 1);
  other.EndReadInstant();
  writer.InsertPair();
  EXPECT_EQ(writer.Committed, 1);
}

TEST_F(SourceInstantTest, ASourceThatIsAlsoTheTargetIsNotHeld) {
  // Both roles log on to one file: holding it would keep the run's own
  // commits out.
  Target = LogOn("source.db");
  Publish();
  SourceSql(
      "create table a (id integer primary key, v text); create table b (id integer primary "
      "key, v text); insert into a values (1, 'x'), (2, 'y')");
  const TRun run = Run(WriteSession("one.uld",
                                    "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType="
                                    "Table\r\nSourceTable=a\r\nDestTable=b\r\n"),
                       nullptr);
  EXPECT_TRUE(run.Ok);
  EXPECT_EQ(SourceRows("select count(*) from b")[0], "2");
  EXPECT_THAT(LogText(), HasSubstr("the source is also the target, items may be read at "
                                   "different moments."));
}

}  // namespace
