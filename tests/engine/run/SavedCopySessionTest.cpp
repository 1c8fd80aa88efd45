// A session that "tabulo copy --save" writes opens as the window opens a
// session file: the session object factory loads it into the option
// objects the wizard fills, and loaded it equals its file, so the window
// sees nothing changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunFixture.h"
#include "UConvertSession.h"
#include "UConvertTypeOptions.h"
#include "USessionManager.h"

namespace {

using SavedCopySessionTest = RunFixture;

TEST_F(SavedCopySessionTest, OpensUnchangedWithTheItemsOfTheCopy) {
  SourceSql("create table orders(id integer primary key, amount real)");
  SourceSql("insert into orders values (1, 2.5), (2, 4)");
  SourceSql("create table customers(id integer primary key, name text)");
  SourceSql("insert into customers values (1, 'a')");
  TargetSql("create table totals(id integer primary key, total real)");
  struct Case {
    const char* File;
    std::vector<std::string> Args;
    const char* Kind;
    int Items;
  } cases[] = {
      {"set.ula", {"orders", "customers:clients", "--load", "replace"}, "TableSetToTableSet", 2},
      {"one.uld", {"customers:people", "--load", "upsert", "--key", "id"}, "TableToTable", 1},
      {"query.ulq",
       {"--query", "select id, amount as total from orders", "--into", "totals", "--load", "upsert",
        "--key", "id"},
       "QueryToTable",
       1},
  };
  for (const auto& c : cases) {
    const std::string file = Dir.File(c.File);
    std::vector<std::string> args{"copy", Dir.File("source.db"), Dir.File("target.db")};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.insert(args.end(), {"--save", file});
    const tabulo::test::RunResult r = tabulo::test::RunTabulo(args);
    ASSERT_EQ(r.ExitCode, 0) << c.File << "\n" << r.Err;
    auto session = Factory->CreateSessionFromFile(file);
    auto& convert = dynamic_cast<TConvertSession&>(*session);
    EXPECT_EQ(convert.ConvertTypeOptions().ConvertType, c.Kind) << c.File;
    EXPECT_EQ(convert.GetItemCount(), c.Items) << c.File;
    EXPECT_TRUE(session->EqualsItsFile()) << c.File;
    EXPECT_FALSE(TSessionManager::IsChanged(*session)) << c.File;
  }
}

}  // namespace
