// Session runs whose counts or columns a user must be able to trust: an
// update's rows that match no target row are counted apart, generated
// columns stay out of a table-to-table copy, and a column list that is no
// list refuses the session before anything is written; a table gone from
// the source fails its own item in the report, in a sentence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "CliFixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace tabulo::test {
namespace {

using SessionRunFaultsTest = CliFixture;

// Five source rows of which one has its key in the target: one row is
// stored, four matched nothing; no error, no bad file, and the verify
// agrees with the count.
TEST_F(SessionRunFaultsTest, UpdateCountsRowsThatMatchNoTargetRowApart) {
  Sql(Source,
      "create table people(id integer primary key, name text);"
      "insert into people values (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd'), (5, 'e');");
  Sql(Target,
      "create table people(id integer primary key, name text);"
      "insert into people values (3, 'old');");
  const std::string report = Dir.File("run.json");
  RunResult r = Run({"copy", Source, Target, "people", "--load", "update", "--key", "id",
                     "--verify", "--report", report, "--log", Log});
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  EXPECT_EQ(QueryInt(Target, "select count(*) from people"), 1);
  EXPECT_EQ(QueryText(Target, "select name from people where id = 3"), "c");
  EXPECT_EQ(Json(report,
                 "[(i['status'], i['rows_read'], i['rows_stored'], i['rows_unmatched'], "
                 "i['rows_rejected'], i['bad_file'], i['verify']['equal'], "
                 "i['verify']['rows_compared']) for i in r['items']]"),
            "[('Success', 5, 1, 4, 0, None, True, 1)]\n");
  const std::string log = ReadFile(Log);
  EXPECT_THAT(log, HasSubstr("1 records"));
  EXPECT_THAT(log, HasSubstr("4 rows matched nothing (no row of the target has their key)."));
  EXPECT_THAT(log, HasSubstr("Total Convert Records: 1"));
  EXPECT_THAT(log, HasSubstr("Total Records That Matched Nothing: 4"));
  EXPECT_THAT(log, HasSubstr("1 rows copied, 4 rows matched nothing, 1 of 1 items succeeded."));
  EXPECT_THAT(log, Not(HasSubstr("can not convert")));
  // Standard output is not a terminal here: a clean verify is only logged.
  EXPECT_THAT(log, HasSubstr("Verified: 1 item equal"));
  EXPECT_FALSE(std::filesystem::exists(Dir.File("documents/Tabulo/people_bad.csv")));

  // An update whose every row matches counts none apart.
  Sql(Target, "insert into people values (1, 'x'), (2, 'x'), (4, 'x'), (5, 'x');");
  r = Run(
      {"copy", Source, Target, "people", "--load", "update", "--key", "id", "--report", report});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Json(report, "[(i['rows_stored'], i['rows_unmatched']) for i in r['items']]"),
            "[(5, 0)]\n");
}

// Source and target table have the same generated columns: a session
// without a field list leaves them out on both sides and maps the rest by
// name, whether it appends or updates by its key.
TEST_F(SessionRunFaultsTest, GeneratedColumnsStayOutOfATableToTableSession) {
  const std::string table =
      "create table items(id integer primary key, a integer, b integer, c text,"
      " total integer generated always as (a + b), label text generated always as (c || '!'));";
  Sql(Source, table + "insert into items(id, a, b, c) values (1, 1, 2, 'x'), (2, 3, 4, 'y');");
  Sql(Target, table);
  const std::string session =
      Session("items.uld",
              "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=items\n"
              "DestTable=items\nLoadType=Append\n",
              Source, Target);
  RunResult r = Run({"session=" + session, "logfile=" + Log});
  EXPECT_EQ(r.ExitCode, 0) << r.Err << ReadFile(Log);
  EXPECT_EQ(QueryText(Target,
                      "select group_concat(id || ':' || total || ':' || label, ' ') "
                      "from (select * from items order by id)"),
            "1:3:x! 2:7:y!");

  Sql(Source, "update items set a = 10 where id = 2;");
  r = Run({"copy", Source, Target, "items", "--load", "upsert", "--key", "id"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(QueryText(Target, "select total from items where id = 2"), "14");

  // A source column that is no column of the table is not dropped without
  // a word: the item fails and writes nothing.
  Sql(Source, "create table wide(id integer, a integer, extra text);"
              "insert into wide values (1, 2, 'kept?');");
  Sql(Target, "create table wide(id integer, a integer);");
  const std::string wide = Session(
      "wide.uld",
      "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=wide\n"
      "DestTable=wide\nLoadType=Append\n",
      Source, Target);
  r = Run({"session=" + wide});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_EQ(QueryInt(Target, "select count(*) from wide"), 0);
}

// "Columns" that is not a list of column numbers: the session does not
// load, the message names the key and its value, the target stays empty.
TEST_F(SessionRunFaultsTest, ColumnsThatAreNotColumnNumbersRefuseTheSession) {
  Sql(Source,
      "create table t(a integer, b text, secret text);"
      "insert into t values (1, 'b', 'not to be copied');");
  Sql(Target, "create table t(a integer, b text, secret text);");
  const std::string session =
      Session("t.uld",
              "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=t\n"
              "DestTable=t\nLoadType=Append\nColumns=1|x\n",
              Source, Target);
  RunResult r = Run({"session=" + session});
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_THAT(r.Err, HasSubstr("The session file's key Columns=1|x holds \"x\", which is not a "
                               "column number"));
  EXPECT_EQ(QueryInt(Target, "select count(*) from t"), 0);
}

// A saved tables-to-tables session whose second source table was dropped:
// the first item's rows wait for the run's commit when the second fails in
// its setup. The report holds both items, each with its own status,
// target and message, and the message says what is wrong and what to do.
TEST_F(SessionRunFaultsTest, ATableGoneFromTheSourceFailsItsOwnItemInTheReport) {
  Sql(Source,
      "create table a(id integer, v text); insert into a values (1, 'x');"
      "create table c(id integer); insert into c values (5);");
  Sql(Target, "create table a(id integer, v text);");
  const std::string session = Dir.File("set.ula");
  RunResult r = Run({"copy", Source, Target, "a", "c", "--save", session});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  Sql(Source, "drop table c;");
  Sql(Target, "drop table c; delete from a;");
  const std::string report = Dir.File("run.json");
  r = Run({"session=" + session, "report=" + report});
  EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
  const char* kGone =
      "The source database has no table c. It was dropped or renamed: choose another table for "
      "this item on the source step of the session's wizard.";
  EXPECT_THAT(r.Err, HasSubstr(kGone));
  EXPECT_THAT(r.Err, Not(HasSubstr("no such table")));
  EXPECT_EQ(Json(report,
                 "[(i['source'], i['target'], i['status'], i['rows_stored'], i['message']) "
                 "for i in r['items']]"),
            std::string("[('a', 'a', 'Success', 1, None), ('c', 'c', 'Failed', 0, \"") + kGone +
                "\")]\n");
  EXPECT_EQ(QueryInt(Target, "select count(*) from a"), 1);
}

}  // namespace
}  // namespace tabulo::test
