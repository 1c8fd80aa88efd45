// "tabulo copy ... --delete-missing --key K" through the built program: the
// target's rows whose key the source no longer holds are deleted, counted
// in the report and the log and checked by --verify; a source that is
// empty, or would take more than half of the target, deletes nothing and
// fails the table unless --allow-mass-delete is given.
#include <string>
#include <vector>

#include "CliFixture.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;

namespace {

class DeleteMissingTest : public tabulo::test::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Sql(Source,
        "create table items(id integer primary key, name text);"
        "insert into items with recursive c(x) as (select 1 union all select x + 1 from c "
        "where x < 10) select x, 'n' || x from c;");
  }

  RunResult Copy(const std::vector<std::string>& extra) {
    std::vector<std::string> args{"copy",  Source, Target,     "items", "--load", "upsert",
                                  "--key", "id",   "--report", Report,  "--log",  Log};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
  // The report's one item: status, rows stored and rows deleted.
  std::string Item() {
    return Json(Report, "[(i['status'], i['rows_stored'], i['rows_deleted']) for i in r['items']]");
  }
  static std::string Rows(const std::string& database) {
    return QueryText(database,
                     "select group_concat(id || name, ',') from (select * from items order by id)");
  }

  const std::string Report = Dir.File("run.json");
};

// Rows deleted, added and changed in the source all reach the target; the
// report, the log and the verify tell the deletes.
TEST_F(DeleteMissingTest, RowsGoneFromTheSourceAreDeleted) {
  RunResult r = Copy({"--delete-missing"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Item(), "[('Success', 10, 0)]\n");

  Sql(Source,
      "delete from items where id in (3, 7);"
      "insert into items values (11, 'n11');"
      "update items set name = 'changed' where id = 5;");
  r = Copy({"--delete-missing", "--verify"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err << r.Out;
  EXPECT_EQ(Item(), "[('Success', 9, 2)]\n");
  EXPECT_EQ(Rows(Target), Rows(Source));
  const std::string log = ReadFile(Log);
  EXPECT_TRUE(Contains(log, "2 rows deleted that are gone from the source")) << log;
  EXPECT_TRUE(Contains(log, "Total Deleted Records (gone from the source): 2")) << log;
  EXPECT_TRUE(Contains(log, "2 deleted as gone from the source")) << log;
  EXPECT_EQ(Json(Report, "[i['verify']['equal'] for i in r['items']]"), "[True]\n");

  // Without the option nothing is deleted, and the report says null.
  Sql(Source, "delete from items where id = 1;");
  r = Copy({});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Item(), "[('Success', 8, None)]\n");
  EXPECT_EQ(QueryInt(Target, "select count(*) from items where id = 1"), 1);
}

// The guard: an emptied source, or one that would take more than half of
// the target, deletes nothing and copies nothing, and fails the table with
// a message that says what to do; --allow-mass-delete lets the delete go.
TEST_F(DeleteMissingTest, MassDeletesAreRefusedUnlessAllowed) {
  ASSERT_EQ(Copy({}).ExitCode, 0);
  struct Case {
    std::string Change;
    std::string Message;
  } cases[] = {
      {"delete from items;", "the source table items holds no rows, so all 10 rows"},
      {"delete from items where id <= 6;",
       "6 of the 10 rows of the target table items are not in the source table items, more "
       "than half of them"},
  };
  for (const auto& c : cases) {
    Sql(Source, "create table keep as select * from items;" + c.Change);
    const std::string before = ReadFile(Target);
    RunResult r = Copy({"--delete-missing"});
    EXPECT_EQ(r.ExitCode, 1) << c.Change;
    EXPECT_TRUE(Contains(r.Err + r.Out + ReadFile(Log), c.Message)) << c.Change << "\n"
                                                                    << r.Err << r.Out;
    EXPECT_TRUE(Contains(ReadFile(Log), "--allow-mass-delete")) << c.Change;
    EXPECT_EQ(ReadFile(Target), before) << c.Change;
    EXPECT_EQ(Json(Report, "[(i['status'], i['rows_deleted']) for i in r['items']]"),
              "[('Failed', 0)]\n")
        << c.Change;

    r = Copy({"--delete-missing", "--allow-mass-delete"});
    EXPECT_EQ(r.ExitCode, 0) << c.Change << r.Err;
    EXPECT_EQ(Rows(Target), Rows(Source)) << c.Change;
    Sql(Source, "delete from items; insert into items select * from keep; drop table keep;");
    Sql(Target, "delete from items;");
    ASSERT_EQ(Copy({}).ExitCode, 0);
  }

  // Exactly half is not more than half; an empty source over an empty
  // target deletes nothing and passes.
  Sql(Source, "delete from items where id > 5;");
  RunResult r = Copy({"--delete-missing"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Item(), "[('Success', 5, 5)]\n");
  Sql(Source, "delete from items;");
  Sql(Target, "delete from items;");
  r = Copy({"--delete-missing"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Item(), "[('Success', 0, 0)]\n");
}

// Keys compare as the copy stores them: a text key in the source that the
// target keeps as an integer still finds its row; a NULL key is never
// deleted; an Append with an incremental column deletes as well.
TEST_F(DeleteMissingTest, KeysCompareAsTheCopyStoresThem) {
  Sql(Source,
      "create table codes(code text, note text);"
      "insert into codes values ('1', 'a'), ('2', 'b'), ('3', 'c'), ('4', 'd');");
  Sql(Target,
      "create table codes(code integer unique, note text);"
      "insert into codes values (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd'), (null, 'kept'), "
      "(9, 'gone');");
  RunResult r = Run({"copy", Source, Target, "codes", "--load", "upsert", "--key", "code",
                     "--delete-missing", "--verify", "--report", Report});
  ASSERT_EQ(r.ExitCode, 0) << r.Err << r.Out;
  EXPECT_EQ(QueryText(Target,
                      "select group_concat(ifnull(code, 'null'), ',') from "
                      "(select code from codes order by code)"),
            "null,1,2,3,4");

  std::vector<std::string> args{
      "copy",     Source, Target, "items", "--incremental", "id", "--key", "id", "--delete-missing",
      "--report", Report};
  ASSERT_EQ(Run(args).ExitCode, 0);
  Sql(Source, "delete from items where id = 2; insert into items values (20, 'n20');");
  r = Run(args);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Json(Report,
                 "[(i['rows_read'], i['rows_deleted'], i['watermark_after']) for i in r['items']]"),
            "[(1, 1, 20)]\n");
  EXPECT_EQ(Rows(Target), Rows(Source));
}

// Options that do not go with the delete are refused before anything is
// written.
TEST_F(DeleteMissingTest, UnfitOptionsAreRefused) {
  Sql(Target, "create table items(id integer primary key, name text);");
  struct Case {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{"items", "--delete-missing"}, "--delete-missing needs --key COLUMN"},
      {{"items", "--delete-missing", "--key", "id", "--load", "replace"},
       "--load replace empties the table first"},
      {{"items", "--allow-mass-delete"}, "--allow-mass-delete goes with --delete-missing"},
      {{"items", "--key", "id"}, "--key is used only with"},
      {{"items", "--delete-missing", "--key", "nosuch"}, "--key nosuch is not a column"},
      {{"--query", "select * from items", "--into", "items", "--delete-missing", "--key", "id"},
       "--delete-missing compares the keys of a source table"},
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

// --save writes the keys; the session deletes as the command did.
TEST_F(DeleteMissingTest, SavedSessionDeletesAsTheCommandDid) {
  const std::string session = Dir.File("mirror.uld");
  RunResult r = Run({"copy", Source, Target, "items", "--load", "upsert", "--key", "id",
                     "--delete-missing", "--allow-mass-delete", "--save", session});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string text = ReadFile(session);
  EXPECT_TRUE(Contains(text, "DeleteMissing=-1")) << text;
  EXPECT_TRUE(Contains(text, "AllowMassDelete=-1")) << text;
  EXPECT_TRUE(Contains(text, "UpdateKey=id")) << text;
  Sql(Source, "delete from items where id > 2;");
  r = Run({"session=" + session, "report=" + Report});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Json(Report, "[i['rows_deleted'] for i in r['items']]"), "[8]\n");
  EXPECT_EQ(Rows(Target), Rows(Source));
}

}  // namespace
