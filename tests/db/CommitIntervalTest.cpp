/*
 * Each case writes config.ini, loads it as the current configuration and asks one SQLite helper
 * for its commit interval, so the helper must read the setting at each call rather than once when
 * it was made. The configuration in force before the test is saved and put back at the end so
 * later tests see it unchanged.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "UAppConfig.h"
#include "UDBHelper.h"
#include "UDBObjectFactory.h"
#include "UDbRegistration.h"

// Rows per transaction come from "config.ini"; anything but a positive
// number keeps the 1000 of a plain installation.
TEST(CommitIntervalTest, RowsPerTransactionComeFromConfigIni) {
  RegisterDbClasses();
  tabulo::test::TempDir dir;
  struct Case {
    const char* Text;
    int Rows;
  } cases[] = {{"", 1000},
               {"[DBWrite]\nRowsPerTransaction=20000\n", 20000},
               {"[DBWrite]\nRowsPerTransaction=0\n", 1000},
               {"[DBWrite]\nRowsPerTransaction=-5\n", 1000},
               {"[DBWrite]\nRowsPerTransaction=many\n", 1000}};
  // Put back after the loop; a failed EXPECT_EQ does not leave the loop, so the restore still
  // runs.
  const TAppConfig saved = TAppConfig::Current();
  std::unique_ptr<TDBHelper> helper = TDBObjectFactory::CreateDBHelper("Sqlite");
  for (const auto& c : cases) {
    tabulo::test::WriteFile(dir.File("config.ini"), c.Text);
    TAppConfig::SetCurrent(TAppConfig::LoadFromFile(dir.File("config.ini")));
    EXPECT_EQ(helper->GetCommitInterval(), c.Rows) << c.Text;
  }
  TAppConfig::SetCurrent(saved);
}
