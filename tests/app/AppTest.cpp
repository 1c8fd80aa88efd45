#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UApp.h"
#include "UConvertApp.h"
#include "UDBConvertApp.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "URegisterClasses.h"
#include "UStrUtils.h"
#include "UTabulo.h"
#include "UUniConnection.h"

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
  EXPECT_EQ(&TApp::Instance(), &app);

  // Both connections closed: exactly three lines.
  std::vector<std::string> lines = Split(app.GetAppInfo(), '\n');
  ASSERT_EQ(lines.size(), 3u) << app.GetAppInfo();
  EXPECT_TRUE(StartsText("System Language: ", lines[1]));
  EXPECT_TRUE(StartsText("System Decimal Separator: ", lines[2]));
  EXPECT_EQ(app.GetSourceDBInfo(), "");
  EXPECT_FALSE(app.GUIMode());
}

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
  EXPECT_EQ(DBConvertApp().GetSourceDBInfo(),
            "DB Type: Sqlite\r\nVersion: " + source.ServerVersion());
  EXPECT_EQ(DBConvertApp().GetDestDBInfo(), "");
  source.Disconnect();
}
