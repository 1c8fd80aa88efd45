// "tabulo copy ... --incremental COLUMN" through the built program: only the
// rows past the target's largest value are copied, a run that stopped part
// way is continued by the next with every row once, an upsert takes the
// rows that share the last value again, the checks refuse before any row,
// and the report and the log tell the values.
#include <string>
#include <vector>

#include "CliFixture.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;

namespace {

class IncrementalCopyTest : public tabulo::test::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Sql(Source,
        "create table orders(id integer primary key, amount real);"
        "insert into orders with recursive c(x) as (select 1 union all select x + 1 from c "
        "where x < 250) select x, x * 1.5 from c;");
  }

  RunResult Copy(const std::vector<std::string>& extra) {
    std::vector<std::string> args{"copy", Source,     Target, "orders", "--incremental",
                                  "id",   "--report", Report, "--log",  Log};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  // What the report says of its one item: rows read and stored, the
  // largest value before and after.
  std::string Item() {
    return Json(Report,
                "[(i['incremental_column'], i['rows_read'], i['rows_stored'], "
                "i['watermark_before'], i['watermark_after']) for i in r['items']]");
  }
  // The same rows in both files: count, and a digest of their values.
  void ExpectTargetEqualsSource(const std::string& table) {
    const std::string digest =
        "select count(*) || ':' || count(distinct id) || ':' || "
        "total(id * 31 + amount) from \"" +
        table + "\"";
    EXPECT_EQ(QueryText(Target, digest), QueryText(Source, digest));
  }

  const std::string Report = Dir.File("run.json");
};

// A first run into a new target takes every row (here the first 100, as
// a run that stops would); the next ones only what came after.
TEST_F(IncrementalCopyTest, OnlyNewRowsAreCopied) {
  RunResult r = Copy({"--rows", "100"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Item(), "[('id', 100, 100, None, 100)]\n");
  EXPECT_EQ(QueryInt(Target, "select max(id) from orders"), 100);

  Sql(Source,
      "insert into orders with recursive c(x) as (select 251 union all select x + 1 from c "
      "where x < 260) select x, x * 1.5 from c;");
  r = Copy({});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Item(), "[('id', 160, 160, 100, 260)]\n");
  EXPECT_TRUE(Contains(ReadFile(Log), "Incremental by id: rows after 100")) << ReadFile(Log);
  ExpectTargetEqualsSource("orders");

  r = Run({"copy", Source, Target, "orders", "--incremental", "id", "--dry-run"});
  EXPECT_TRUE(Contains(r.Out,
                       "orders -> orders: at most 260 rows (incremental by id: those past "
                       "the target's largest value)"))
      << r.Out << r.Err;
  r = Copy({});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Item(), "[('id', 0, 0, 260, 260)]\n");
  ExpectTargetEqualsSource("orders");

  // A copy that is not incremental tells so with nulls.
  r = Run({"copy", Source, Dir.File("full.db"), "orders", "--report", Report});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Json(Report,
                 "[(i['incremental_column'], i['watermark_before'], "
                 "i['watermark_after']) for i in r['items']]"),
            "[(None, None, None)]\n");
}

// A run that stops part way (at its error limit: the target refuses the
// rows from 120 on for now) leaves a prefix of the rows in the column's
// order, which here is not the order the rows are stored in; the next run
// continues exactly there: every row once, none missed.
TEST_F(IncrementalCopyTest, RerunAfterAStoppedRunCopiesEveryRowOnce) {
  Sql(Source,
      "create table tickets(seq integer not null unique, amount real);"
      "insert into tickets with recursive c(x) as (select 250 union all select x - 1 from c "
      "where x > 1) select x, x * 1.5 from c;");
  Sql(Target,
      "create table tickets(seq integer not null unique, amount real);"
      "create trigger refuse before insert on tickets when new.seq >= 120 "
      "begin select raise(abort, 'not now'); end;");
  const std::vector<std::string> args{"copy", Source,     Target, "tickets",  "--incremental",
                                      "seq",  "--report", Report, "--errors", "1"};
  RunResult r = Run(args);
  EXPECT_EQ(r.ExitCode, 2) << r.Err;
  EXPECT_EQ(QueryText(Target, "select count(*) || ' ' || max(seq) from tickets"), "119 119");

  Sql(Target, "drop trigger refuse;");
  r = Run(args);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Json(Report,
                 "[(i['rows_read'], i['watermark_before'], i['watermark_after']) "
                 "for i in r['items']]"),
            "[(131, 119, 250)]\n");
  const std::string digest =
      "select count(*) || ':' || count(distinct seq) || ':' || "
      "total(seq * 31 + amount) from tickets";
  EXPECT_EQ(QueryText(Target, digest), QueryText(Source, digest));
}

// Upsert by key, incremental by an "updated at" column that rows share:
// the rows at the last run's largest value are read again, so a row
// committed in the same second after that run is not missed, and a
// changed row arrives.
TEST_F(IncrementalCopyTest, UpsertTakesTheRowsThatShareTheLastValue) {
  Sql(Source,
      "create table events(id integer primary key, updated_at text, note text);"
      "insert into events values (1, '2026-01-01 10:00:00', 'a'), "
      "(2, '2026-01-01 10:00:05', 'b'), (3, '2026-01-01 10:00:05', 'c');");
  const std::vector<std::string> args{"copy",          Source,       Target,     "events",
                                      "--incremental", "updated_at", "--load",   "upsert",
                                      "--key",         "id",         "--report", Report};
  RunResult r = Run(args);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Json(Report, "[(i['rows_read'], i['watermark_after']) for i in r['items']]"),
            "[(3, '2026-01-01 10:00:05')]\n");

  Sql(Source,
      "insert into events values (4, '2026-01-01 10:00:05', 'd');"
      "update events set note = 'a2', updated_at = '2026-01-01 10:00:09' where id = 1;");
  r = Run(args);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // Rows 2, 3 and 4 share the earlier largest value; row 1 changed later.
  EXPECT_EQ(Json(Report,
                 "[(i['rows_read'], i['watermark_before'], i['watermark_after']) "
                 "for i in r['items']]"),
            "[(4, '2026-01-01 10:00:05', '2026-01-01 10:00:09')]\n");
  const std::string all =
      "select group_concat(id || updated_at || note, ',') from "
      "(select * from events order by id)";
  EXPECT_EQ(QueryText(Target, all), QueryText(Source, all));
}

// A look-back reads again from below the target's largest value, so that
// a row the source committed late, with a value the last run had passed,
// still arrives; on a text column it is refused before any row.
TEST_F(IncrementalCopyTest, LookbackTakesRowsCommittedLate) {
  Sql(Source,
      "create table versions(id integer primary key, rev integer, note text);"
      "insert into versions values (1, 1, 'a'), (2, 2, 'b'), (3, 3, 'c');");
  std::vector<std::string> args{"copy",     Source,   Target,   "versions", "--incremental",
                                "rev",      "--load", "upsert", "--key",    "id",
                                "--report", Report,   "--log",  Log};
  RunResult r = Run(args);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  Sql(Source, "insert into versions values (4, 2, 'late');");
  args.insert(args.end(), {"--lookback", "1"});
  r = Run(args);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Json(Report,
                 "[(i['rows_read'], i['watermark_before'], i['watermark_after']) "
                 "for i in r['items']]"),
            "[(3, 3, 3)]\n");
  EXPECT_TRUE(
      Contains(ReadFile(Log), "Incremental by rev: rows at or after 2 (3 less the look-back)"))
      << ReadFile(Log);
  const std::string all =
      "select group_concat(id || rev || note, ',') from "
      "(select * from versions order by id)";
  EXPECT_EQ(QueryText(Target, all), QueryText(Source, all));

  const std::string before = ReadFile(Target);
  args[5] = "note";
  r = Run(args);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err + r.Out, "a look-back goes back on a number column")) << r.Err;
  EXPECT_EQ(ReadFile(Target), before);
}

// A column that cannot carry an incremental copy is refused before any
// row, with the column named, and the target stays as it was.
TEST_F(IncrementalCopyTest, UnfitColumnsAreRefusedBeforeAnyRow) {
  Sql(Source,
      "create table plain(code text, amount real, extra text);"
      "insert into plain values ('a', 1, 'x'), ('b', 2, 'y');");
  Sql(Target,
      "create table plain(code text, amount real);"
      "create table orders(id integer primary key, amount real);"
      "insert into orders values (1, 1.5);");
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{"plain", "--incremental", "code"},
       "Incremental by column \"code\": the target column code of plain is not unique"},
      {{"plain", "--incremental", "extra"}, "Incremental by column \"extra\": the column is not"},
      {{"plain", "--incremental", "nosuch"}, "--incremental nosuch is not a column of table"},
      {{"orders", "--incremental", "id", "--load", "replace"},
       "use it with --load append or --load upsert, not replace"},
      {{"orders", "plain", "--incremental", "id"}, "--incremental copies one table at a time"},
      {{"orders", "--incremental", "id", "--lookback", "2"},
       "--lookback needs --incremental COLUMN and --load upsert"},
      {{"--query", "select * from orders", "--into", "orders", "--incremental", "id"},
       "--incremental goes by a column of a source table"},
  };
  for (const auto& c : cases) {
    const std::string before = ReadFile(Target);
    std::vector<std::string> args{"copy", Source, Target};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    RunResult r = Run(args);
    EXPECT_NE(r.ExitCode, 0) << c.Message;
    EXPECT_TRUE(Contains(r.Err + r.Out, c.Message)) << c.Message << "\n" << r.Err << r.Out;
    EXPECT_EQ(ReadFile(Target), before) << c.Message;
  }
}

// --save writes the column into the session file, which then runs the
// same incremental copy.
TEST_F(IncrementalCopyTest, SavedSessionGoesOnFromTheTarget) {
  const std::string session = Dir.File("nightly.uld");
  RunResult r = Copy({"--rows", "50", "--save", session});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(Contains(ReadFile(session), "IncrementalColumn=id"));
  EXPECT_EQ(QueryInt(Target, "select count(*) from orders"), 50);
  r = Run({"session=" + session, "report=" + Report});
  // The saved session keeps the row limit of the copy that wrote it.
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Item(), "[('id', 50, 50, 50, 100)]\n");
  EXPECT_EQ(QueryInt(Target, "select count(distinct id) from orders"), 100);
}

// A duration looks back on a date-and-time column: a row the source
// committed late, with a time the last run had passed, still arrives, and
// one from before the look-back does not. On a number column a duration is
// refused before any row, and a text that is neither is refused at once.
TEST_F(IncrementalCopyTest, LookbackDurationOnDateAndTimeColumns) {
  Sql(Source,
      "create table events(id integer primary key, updated_at text, note text);"
      "insert into events values (1, '2026-01-01 10:00:00', 'a'), "
      "(2, '2026-01-01 12:00:00', 'b');");
  std::vector<std::string> args{"copy",       Source,   Target,   "events", "--incremental",
                                "updated_at", "--load", "upsert", "--key",  "id",
                                "--report",   Report,   "--log",  Log};
  ASSERT_EQ(Run(args).ExitCode, 0);
  Sql(Source,
      "insert into events values (3, '2026-01-01 11:30:00', 'late'), "
      "(4, '2026-01-01 09:00:00', 'too late');");
  args.insert(args.end(), {"--lookback", "1h"});
  RunResult r = Run(args);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Json(Report, "[i['rows_read'] for i in r['items']]"), "[2]\n");
  EXPECT_TRUE(Contains(ReadFile(Log),
                       "Incremental by updated_at: rows at or after 2026-01-01 11:00:00 "
                       "(2026-01-01 12:00:00 less the look-back)"))
      << ReadFile(Log);
  EXPECT_EQ(QueryText(Target,
                      "select group_concat(id, ',') from (select id from events "
                      "order by id)"),
            "1,2,3");

  const std::string before = ReadFile(Target);
  args[5] = "id";
  r = Run(args);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err + r.Out, "a duration goes back on a date-and-time column")) << r.Err;
  EXPECT_EQ(ReadFile(Target), before);
  args.back() = "2x";
  r = Run(args);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "--lookback takes a count in the column's units")) << r.Err;
}

// A tables-to-tables session incremental by each table's integer primary
// key: every table goes on from its own largest key, a table with a column
// of its own goes by that, and a table without an integer primary key is
// named and fails before its rows (it never starts, so the report lists it
// among the errors only) while the others are copied.
TEST_F(IncrementalCopyTest, SetSessionGoesOnByEachTablesIntegerKey) {
  Sql(Source,
      "create table notes(id integer primary key, body text);"
      "insert into notes values (1, 'a'), (2, 'b');"
      "create table plain(code text, n integer);"
      "insert into plain values ('a', 1);"
      "create table events(seq integer not null unique, body text);"
      "insert into events values (10, 'x'), (20, 'y');");
  Sql(Target, "create table events(seq integer not null unique, body text);");
  const std::string session =
      Session("set.ula",
              "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
              "SelectedItems=orders,notes,plain,events\n"
              "TableMaps=-1;orders;orders|-1;notes;notes|-1;plain;plain|-1;events;events\n"
              "LoadType=Append\nIncrementalIntegerKey=1\nIncrementalColumns=events;seq\n",
              Source, Target);
  const std::string items =
      "[(i['source'], i['status'], i['rows_read'], i['incremental_column']) for i in "
      "r['items']]";
  RunResult r = Run({"session=" + session, "report=" + Report, "logfile=" + Log});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_EQ(Json(Report, items),
            "[('orders', 'Success', 250, 'id'), ('notes', 'Success', 2, 'id'), "
            "('events', 'Success', 2, 'seq')]\n");
  EXPECT_EQ(Json(Report, "['table plain has no INTEGER PRIMARY KEY' in e for e in r['errors']]"),
            "[True]\n");
  EXPECT_TRUE(Contains(ReadFile(Log), "the source table plain has no INTEGER PRIMARY KEY"))
      << ReadFile(Log);

  Sql(Source,
      "insert into orders values (251, 1.0), (252, 2.0);"
      "insert into notes values (3, 'c');"
      "insert into events values (30, 'z');");
  r = Run({"session=" + session, "report=" + Report});
  EXPECT_EQ(Json(Report, items),
            "[('orders', 'Success', 2, 'id'), ('notes', 'Success', 1, 'id'), "
            "('events', 'Success', 1, 'seq')]\n");
  ExpectTargetEqualsSource("orders");
  EXPECT_EQ(QueryText(Target, "select group_concat(seq, ',') from events"), "10,20,30");
}

}  // namespace
