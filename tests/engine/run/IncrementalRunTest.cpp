// An incremental item reads the source with a range on its column, bound
// as a parameter: with an index on the column that is a search of the
// index in its order, never a scan of the table or a sort; the copy inside
// SQLite does not take the item, also when the target is still empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UDBReader.h"
#include "UGridDataConverter.h"
#include "UOutputer.h"
#include "USourceOptions.h"
#include "USourceSetOptions.h"
#include "UStrUtils.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class IncrementalRunTest : public RunFixture {
 protected:
  struct TRun {
    TConvertRunResult Result;
    int64_t DirectRows = 0;
    std::string Sql;
  };
  TRun Run(const std::string& file) {
    TRun run;
    auto session = Factory->CreateSessionFromFile(file);
    auto outputer = Factory->CreateOutputer(file, Dir.File("run.log"));
    TConvertSessionExecutor executor;
    executor.SetSession(session.get());
    executor.SetOutputer(outputer.get());
    executor.Execute();
    run.Result = executor.LastResult();
    run.DirectRows = executor.Converter().DirectRows();
    auto* convert = dynamic_cast<TConvertSession*>(session.get());
    auto* reader = dynamic_cast<TDBReader*>(
        convert ? convert->SourceSetOptions().SourceOptions().DataReader() : nullptr);
    if (reader) run.Sql = reader->Sql();
    return run;
  }
  // The plan SQLite makes for a statement of the run, one line per step.
  std::string Plan(const std::string& sql) {
    std::string text = sql;
    const std::string param = ":tabulo_after";
    if (const size_t at = text.find(param); at != std::string::npos)
      text.replace(at, param.size(), "5");
    std::string plan;
    for (const auto& row : SourceRows("explain query plan " + text)) plan += row + "\n";
    return plan;
  }
};

TEST_F(IncrementalRunTest, TheReadIsARangeSearchInTheColumnsOrderAndRowByRow) {
  // The rows are stored in the reverse of the column's order.
  SourceSql(
      "create table ev (k integer not null, v text); create index ev_k on ev (k);"
      "insert into ev with recursive c(x) as (select 20 union all select x - 1 from c "
      "where x > 1) select x, 'v' || x from c");
  TargetSql("create table ev (k integer primary key, v text)");
  const std::string file =
      WriteSession("inc.uld",
                   "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\n"
                   "SourceTable=ev\r\nDestTable=ev\r\nLoadType=Append\r\n"
                   "IncrementalColumn=k\r\n");
  // Into the empty target: every row, in k's order, not inside SQLite.
  TRun run = Run(file);
  ASSERT_TRUE(run.Result.AllSucceeded()) << LogText();
  EXPECT_EQ(run.DirectRows, 0);
  EXPECT_EQ(run.Result.Items.at(0).Rows, 20);
  EXPECT_FALSE(run.Result.Items.at(0).WatermarkBefore.Known);
  EXPECT_EQ(run.Result.Items.at(0).WatermarkAfter.Text, "20");

  TargetSql("delete from ev where k > 5");
  run = Run(file);
  ASSERT_TRUE(run.Result.AllSucceeded()) << LogText();
  EXPECT_EQ(run.Result.Items.at(0).Rows, 15);
  EXPECT_EQ(run.Result.Items.at(0).WatermarkBefore.Text, "5");
  EXPECT_THAT(run.Sql, HasSubstr("where [k] > :tabulo_after order by [k]"));
  const std::string plan = Plan(run.Sql);
  EXPECT_THAT(plan, HasSubstr("SEARCH"));
  EXPECT_THAT(plan, HasSubstr("INDEX ev_k"));
  EXPECT_THAT(plan, Not(HasSubstr("TEMP B-TREE")));
  EXPECT_EQ(TargetRows("select count(*) || ' ' || min(k) || ' ' || max(k) from ev"),
            std::vector<std::string>{"20 1 20"});
}

}  // namespace
