/*
 * Exercises the application layer without a window. It covers how the program name is cut from a
 * path, the messages the global stores raise before any application object exists, the single
 * TTabulo object and what it publishes, and saving a session that the command line then runs. The
 * tests share process-wide state: the TTabulo singleton and the two database object factories. So
 * the store test must come first, and the session test resets the logon options and save dialog it
 * changed. Database files live in temporary folders and are filled by running the program itself.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "UApp.h"
#include "UConvertApp.h"
#include "UConvertSession.h"
#include "UConvertSessionObjectFactory.h"
#include "UConvertTypeOptions.h"
#include "UDBConvertApp.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UDestSetOptions.h"
#include "UException.h"
#include "URegisterClasses.h"
#include "USessionManager.h"
#include "USourceSetOptions.h"
#include "USqliteDBLogonOption.h"
#include "UStrUtils.h"
#include "UTableDestOptions.h"
#include "UTableSourceOptions.h"
#include "UTabulo.h"
#include "UUniConnection.h"

// The last case expects the first ".exe" to go and the trailing one to stay, and "Tabulo.EXE"
// keeps its upper-case extension.
TEST(AppTest, ExeNameDropsFolderAndOnlyALowerCaseExe) {
  struct Case {
    const char* Path;
    const char* Expected;
  } cases[] = {
      {"/usr/bin/tabulo", "tabulo"},           {"tabulo", "tabulo"},
      {"C/tools/Tabulo.exe", "Tabulo"},        {"/opt/Tabulo.EXE", "Tabulo.EXE"},
      {"/opt/my.exe.tool.exe", "my.tool.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(TApp::ExeNameFromPath(c.Path), c.Expected) << c.Path;
}

// Depends on running before any test in this process creates the application object: once TTabulo
// exists, these calls return it instead of raising.
TEST(AppTest, StoresRaiseTheirMessagesWithoutAnApplicationObject) {
  ASSERT_FALSE(TApp::InstanceExists());
  struct Case {
    void (*Call)();
    const char* Message;
  } cases[] = {
      {[] { TApp::Instance(); }, "TApp not create."},
      {[] { ConvertApp(); }, "TConvertApp not create."},
      {[] { DBConvertApp(); }, "TDBConvertApp not create."},
  };
  for (const auto& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << "no exception for " << c.Message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST(AppTest, OneApplicationObjectWithThreeLinesOfEnvironmentText) {
  RegisterAllClasses();
  TTabulo& app = TTabulo::Instance();
  EXPECT_EQ(&TTabulo::Instance(), &app);
  EXPECT_EQ(&ConvertApp(), &app);
  EXPECT_EQ(DBConvertApp().SourceDBType(), "Sqlite");
  EXPECT_EQ(DBConvertApp().DestDBType(), "Sqlite");
  EXPECT_THROW(TTabulo(), EAbort);  // a second object is refused silently
  // The refused construction leaves the registered instance unchanged.
  EXPECT_EQ(&TApp::Instance(), &app);

  // Both connections closed: exactly three lines.
  std::vector<std::string> lines = Split(app.GetAppInfo(), '\n');
  // Only the second and third lines are checked; the first line's text is not pinned here.
  ASSERT_EQ(lines.size(), 3u) << app.GetAppInfo();
  EXPECT_TRUE(StartsText("System Language: ", lines[1]));
  EXPECT_TRUE(StartsText("System Decimal Separator: ", lines[2]));
  EXPECT_EQ(app.GetSourceDBInfo(), "");
  EXPECT_FALSE(app.GUIMode());
}

// Each side gets its own Sqlite factory and connection, and the convert factories hold pointers to
// those same connection objects.
TEST(AppTest, PublishesTwoSeparateSqliteFactoriesWithClosedConnections) {
  RegisterAllClasses();
  TTabulo::Instance();
  ASSERT_NE(SourceDBObjectFactory, nullptr);
  ASSERT_NE(TargetDBObjectFactory, nullptr);
  EXPECT_NE(SourceDBObjectFactory, TargetDBObjectFactory);
  EXPECT_EQ(SourceDBObjectFactory->GetDBType(), "Sqlite");
  EXPECT_NE(&SourceDBObjectFactory->GetConnection(), &TargetDBObjectFactory->GetConnection());
  EXPECT_FALSE(SourceDBObjectFactory->GetConnection().Connected());
  ASSERT_NE(SourceDBConvertObjectFactory, nullptr);
  ASSERT_NE(TargetDBConvertObjectFactory, nullptr);
  EXPECT_EQ(SourceDBConvertObjectFactory->GetConnection(), &SourceDBObjectFactory->GetConnection());
  EXPECT_EQ(TargetDBConvertObjectFactory->GetConnection(), &TargetDBObjectFactory->GetConnection());

  // A connected side reports its version.
  tabulo::test::TempDir dir;
  TUniConnection& source = SourceDBObjectFactory->GetConnection();
  source.SetDatabase(dir.File("source.db"));
  source.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  source.Connect();
  // Once connected, the source's info is two lines joined by "\r\n" ending in the server version;
  // the closed destination still reports empty.
  EXPECT_EQ(DBConvertApp().GetSourceDBInfo(),
            "DB Type: Sqlite\r\nVersion: " + source.ServerVersion());
  EXPECT_EQ(DBConvertApp().GetDestDBInfo(), "");
  // Disconnects so that later tests in the process find the shared source connection closed again.
  source.Disconnect();
}

// Save Session writes the logon of both databases into the session file,
// so that "tabulo session=FILE" runs it as it is, without logon parameters.
TEST(AppTest, SaveSessionWritesTheLogonSectionsTheCommandLineRunsFrom) {
  RegisterAllClasses();
  TTabulo& app = TTabulo::Instance();
  ASSERT_NE(app.SessionManager(), nullptr);
  tabulo::test::TempDir dir;
  const std::string source = dir.File("source.db"), target = dir.File("target.db");
  // Builds both database files by running the program with a dest_sql script: the source gets two
  // rows, the target an empty people table.
  for (const auto& [file, sql] :
       {std::pair{source,
                  "create table people(id integer, name text);"
                  "insert into people values (1, 'Ann'), (2, 'Bob');"},
        std::pair{target, "create table people(id integer, name text);"}}) {
    tabulo::test::WriteFile(dir.File("make.sql"), sql);
    tabulo::test::WriteFile(file, "");
    ASSERT_EQ(
        tabulo::test::RunTabulo({"dest_sql=" + dir.File("make.sql"), "database=" + file}).ExitCode,
        0);
  }
  // The window logged on to both files.
  auto* sourceLogon =
      dynamic_cast<TSqliteDBLogonOption*>(&SourceDBObjectFactory->GetDBLogon().GetLogonOption());
  auto* targetLogon =
      dynamic_cast<TSqliteDBLogonOption*>(&TargetDBObjectFactory->GetDBLogon().GetLogonOption());
  ASSERT_TRUE(sourceLogon && targetLogon);
  sourceLogon->SetDatabase(source);
  targetLogon->SetDatabase(target);

  // A TableToTable session reads the source people table and appends into people on the target.
  auto session = GlobalSessionObjectFactory->CreateSession(
      TConvertTypeOptions::CreateFromConvertType("TableToTable"));
  dynamic_cast<TTableSourceOptions&>(session->SourceSetOptions().SourceOptions())
      .SetTableName("people");
  auto& dest = dynamic_cast<TTableDestOptions&>(session->DestSetOptions().DestOptions());
  dest.SetDestTable("people");
  dest.SetLoadType("Append");
  const std::string file = dir.File("people.uld");
  TSessionManager& manager = *app.SessionManager();
  // Replacing ShowSaveDialog with a lambda that picks the file and returns true keeps
  // SaveSessionAs from opening a window.
  manager.ShowSaveDialog = [&](TSaveSessionRequest& request) {
    request.ChosenFileName = file;
    return true;
  };
  ASSERT_TRUE(manager.SaveSessionAs(*session));
  // A password goes in as a stored password: enciphered, the file its
  // owner's alone.
  const std::string secret = dir.File("secret.uld");
  manager.ShowSaveDialog = [&](TSaveSessionRequest& request) {
    request.ChosenFileName = secret;
    return true;
  };
  sourceLogon->SetPassword("pass-of-the-source");
  ASSERT_TRUE(manager.SaveSessionAs(*session));
  // Resets the password, the dialog and both database names before the checks, so later tests in
  // the process start from empty logon options.
  sourceLogon->SetPassword("");
  manager.ShowSaveDialog = nullptr;
  sourceLogon->SetDatabase("");
  targetLogon->SetDatabase("");
  const std::string secretText = tabulo::test::ReadFile(secret);
  EXPECT_EQ(secretText.find("pass-of-the-source"), std::string::npos) << secretText;
  EXPECT_NE(secretText.find("PasswordEncrypted=1"), std::string::npos) << secretText;
  // Masks out all group and other permission bits: none may be set on the file holding the stored
  // password.
  EXPECT_EQ(std::filesystem::status(secret).permissions() &
                (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);

  const std::string text = tabulo::test::ReadFile(file);
  EXPECT_NE(text.find("[SourceDB]"), std::string::npos) << text;
  EXPECT_NE(text.find("[TargetDB]"), std::string::npos) << text;
  // Runs the saved file alone. A zero exit and two rows in the target show that the [SourceDB] and
  // [TargetDB] sections were enough to log on to both files.
  const tabulo::test::RunResult run = tabulo::test::RunTabulo({"session=" + file});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(tabulo::test::QueryInt(target, "select count(*) from people"), 2);
}
