// "copy --plan" and "plan=true" through the built program: the plan is
// printed and reported, its counts are those of the copy that follows, and
// nothing is written, also where the copy would make the table or the file.
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;
namespace fs = std::filesystem;

namespace {

class PlanCommandTest : public tabulo::test::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    Sql(Source,
        "create table items(id integer primary key, n, v text);"
        "insert into items values (1, '1.5', 'a'), (2, 'abc', 'b'), (3, 7, NULL), "
        "(4, 'N/A', 'd'), (5, 2.25, 'e'), (6, x'00', 'f');");
  }
};

}  // namespace

TEST_F(PlanCommandTest, CopyPlanPrintsReportsAndPredictsTheCopyWithoutWriting) {
  Sql(Target,
      "create table items(id integer primary key, n real, v text not null);"
      "insert into items values (1, 0, 'old');");
  const std::string before = ReadFile(Target);
  const std::string report = Dir.File("plan.json");
  RunResult r = Run({"copy", Source, Target, "items", "--load", "upsert", "--key", "id", "--plan",
                     "--report", report, "--errors", "0"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadFile(Target), before);
  EXPECT_TRUE(Contains(r.Out, "Plan of ")) << r.Out;
  EXPECT_TRUE(Contains(r.Out, "rows to copy")) << r.Out;
  EXPECT_TRUE(Contains(r.Out, "NOT NULL constraint failed")) << r.Out;
  // 'abc' is no number and a NULL v is refused: four rows, one of them
  // updating row 1. The blob goes into n as it is.
  EXPECT_EQ(Json(report, "[(p['rows'], p['rows_rejected'], p['rows_insert'], p['rows_update'], "
                         "p['rows_unmatched']) for p in [r['items'][0]['plan']]]"),
            "[(4, 2, 3, 1, 0)]\n");
  EXPECT_EQ(Json(report, "[(c['name'], c['classes']) for c in r['items'][0]['plan']['columns'] "
                         "if c['name'] == 'n']"),
            "[('n', {'integer': 1, 'real': 1, 'text': 3, 'blob': 1, 'null': 0})]\n");
  EXPECT_EQ(Json(report, "[(c['converted'], c['to_null'], c['rejected'], c['format']) for c in "
                         "r['items'][0]['plan']['columns'] if c['name'] == 'n']"),
            "[(1, 1, 1, 'nfNormal')]\n");
  EXPECT_EQ(Json(report, "r['exit_code']"), "0\n");

  // The copy then does what the plan said.
  r = Run({"copy", Source, Target, "items", "--load", "upsert", "--key", "id", "--errors", "0"});
  EXPECT_EQ(r.ExitCode, 2) << r.Err;
  EXPECT_EQ(QueryInt(Target, "select count(*) from items"), 4);
}

TEST_F(PlanCommandTest, PlanOfACopyIntoAMissingFileOrTableMakesNothing) {
  const std::string fresh = Dir.File("fresh.db");
  RunResult r = Run({"copy", Source, fresh, "--plan"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_TRUE(Contains(r.Out, "6 rows to copy")) << r.Out;

  Sql(Target, "create table other(a);");
  const std::string before = ReadFile(Target);
  r = Run({"copy", Source, Target, "items", "--load", "upsert", "--key", "id", "--plan"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadFile(Target), before);
  EXPECT_TRUE(Contains(r.Out, "6 rows to copy")) << r.Out;
}

TEST_F(PlanCommandTest, SessionPlanRunsWithPlanTrueAndFailsOnlyWhenItCannotRun) {
  Sql(Target, "create table items(id integer primary key, n real, v text);");
  const std::string before = ReadFile(Target);
  const std::string session =
      Session("s.uld",
              "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=items\n"
              "DestTable=items\nLoadType=Append\nErrorsToAllow=0\n",
              Source, Target);
  const std::string report = Dir.File("s.json");
  RunResult r = Run({"session=" + session, "plan=true", "report=" + report});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadFile(Target), before);
  EXPECT_EQ(Json(report, "r['items'][0]['plan']['rows'], r['items'][0]['plan']['rows_rejected']"),
            "5 1\n");

  // A table that is not there: the plan cannot run.
  const std::string missing =
      Session("m.uld",
              "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\nSourceTable=nosuch\n"
              "DestTable=items\nLoadType=Append\n",
              Source, Target);
  r = Run({"session=" + missing, "plan=true"});
  EXPECT_EQ(r.ExitCode, 1) << r.Out;
  r = Run({"session=" + session, "plan=maybe"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "plan=true or plan=false")) << r.Err;
}
