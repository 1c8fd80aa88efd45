/*
 * Checks how the fetch row count follows from the read buffer, and that the read buffer is taken
 * from the current configuration, which the second test swaps in and then restores.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UAppConfig.h"
#include "UDBReadSettings.h"

TEST(DBReadSettingsTest, FetchSizeFallsBackToFiftyOutsideTheAllowedRange) {
  const struct {
    int ReadBuffer, FetchRows;
  } cases[] = {{0, 50}, {70000, 50}, {-3, 50}, {1, 1}, {200, 200}, {65535, 65535}, {65536, 50}};
  for (const auto& c : cases) EXPECT_EQ(TDBReadSettings::FetchRowsFor(c.ReadBuffer), c.FetchRows);
}

TEST(DBReadSettingsTest, ReadBufferComesFromTheConfigFile) {
  tabulo::test::TempDir dir;
  const std::string file = dir.File("config.ini");
  tabulo::test::WriteFile(file, "[DBRead]\nReadBuffer=50\n[Unload]\nReadBuffer=200\n");
  const TAppConfig saved = TAppConfig::Current();
  TAppConfig::SetCurrent(TAppConfig::LoadFromFile(file));
  // The file's [Unload] value, 200, wins over the [DBRead] value, 50.
  EXPECT_EQ(TDBReadSettings::ReadBuffer(), 200);
  EXPECT_EQ(TDBReadSettings::FetchRows(), 200);
  TAppConfig::SetCurrent(saved);
  EXPECT_EQ(TDBReadSettings::ReadBuffer(), saved.ReadBuffer);
}
