// A session that "tabulo copy --save" writes opens as the window opens a
// session file: the session object factory loads it into the option
// objects the wizard fills, and loaded it equals its file, so the window
// sees nothing changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "UConvertSession.h"
#include "UConvertTypeOptions.h"
#include "UException.h"
#include "UPasswordStore.h"
#include "USessionManager.h"
#include "USqliteDBLogonOption.h"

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

// Save Session writes the options and the logon sections into the file in
// one go: a save that fails while writing a logon section (its password
// cannot be stored) leaves the old file as it was, and no copy behind.
TEST_F(SavedCopySessionTest, ASaveThatFailsMidwayLeavesTheOldFileAsItWas) {
  SourceSql("create table t(id integer)");
  TargetSql("create table t(id integer)");
  const std::string file = WriteSession(
      "one.uld", "ConvertType=TableToTable\r\nSourceTable=t\r\nDestTable=t\r\n");
  const std::string before = tabulo::test::ReadFile(file);
  auto session = Factory->CreateSessionFromFile(file);
  // The key file the password would be sealed under is damaged.
  tabulo::test::EnvScope home{"XDG_CONFIG_HOME", Dir.File("home")};
  std::filesystem::create_directories(Dir.File("home/Tabulo"));
  tabulo::test::WriteFile(TPasswordStore::KeyFileName(), "garbage\n");
  TSessionManager manager;
  manager.ShowSaveDialog = [&](TSaveSessionRequest& request) {
    request.ChosenFileName = file;
    return true;
  };
  manager.SaveLogonSections = [&](const std::string& sessionFile) {
    TSqliteDBLogonOption source;
    source.SetDatabase(Dir.File("source.db"));
    source.SaveToIni(sessionFile, "SourceDB");
    TSqliteDBLogonOption target;
    target.SetDatabase(Dir.File("target.db"));
    target.SetPassword("secret");
    target.SetSavePassword(true);
    target.SaveToIni(sessionFile, "TargetDB");
  };
  EXPECT_THROW(manager.SaveSessionAs(*session), Exception);
  EXPECT_EQ(tabulo::test::ReadFile(file), before);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
    left.push_back(entry.path().filename().string());
  for (const std::string& name : left)
    EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
  // A save that succeeds writes both logon sections with the options.
  std::filesystem::remove(TPasswordStore::KeyFileName());
  EXPECT_TRUE(manager.SaveSessionAs(*session));
  const std::string after = tabulo::test::ReadFile(file);
  for (const char* section : {"[Load]", "[SourceDB]", "[TargetDB]"})
    EXPECT_NE(after.find(section), std::string::npos) << section;
}

}  // namespace
