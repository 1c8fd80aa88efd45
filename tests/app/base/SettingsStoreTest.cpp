/*
 * Tests the settings layer. It covers an INI reader for long values, the per-user data and
 * documents folders, a key store kept under the config home, and config.ini with the defaults each
 * value falls back to. Several tests point XDG_CONFIG_HOME through an EnvScope at a temporary
 * folder, or at a regular file to force failures. Tests that load config.ini into the process-wide
 * current configuration, or change the format for new encrypted files, set these back at the end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "UAppConfig.h"
#include "UAppFolders.h"
#include "UEncryptedDatabase.h"
#include "UException.h"
#include "UMyIniFile.h"
#include "URegUtils.h"
#include "URegistryStore.h"

using tabulo::test::ReadFile;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;
using ::testing::StartsWith;

TEST(SettingsStoreTest, MyIniFileReadsLongValuesWhole) {
  TempDir dir;
  std::string value(5000, 's');
  TIniFile(dir.File("s.uld")).WriteString("Load", "Sql", value);
  EXPECT_EQ(TMyIniFile(dir.File("s.uld")).ReadString("Load", "Sql", ""), value);
  // Plain TIniFile stops at 2047 of the 5000 characters written, while TMyIniFile returns all of
  // them.
  EXPECT_EQ(TIniFile(dir.File("s.uld")).ReadString("Load", "Sql", "").size(), 2047u);
}

TEST(SettingsStoreTest, MyIniFileCutsATenMegabyteValueAt307200Characters) {
  TempDir dir;
  // With CRLF lines and a quoted 10 MiB value, TMyIniFile strips the quotes, matches section and
  // key regardless of case, and returns the first 307200 characters.
  WriteFile(dir.File("big.ini"),
            "\xEF\xBB\xBF[Load]\r\nSql=\"" + std::string(10 * 1024 * 1024, 'q') + "\"\r\n");
  TMyIniFile ini(dir.File("big.ini"));
  EXPECT_EQ(ini.ReadString("load", "SQL", ""), std::string(307200, 'q'));
}

TEST(SettingsStoreTest, AppDataFolderIsCreatedUnderTheConfigFolder) {
  std::string folder = GetAppDataFolder("Tabulo");
  EXPECT_EQ(folder, tabulo::test::TestHome() + "/.config/Tabulo/");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(SettingsStoreTest, UncreatableAppDataFolderRaisesCannotCreate) {
  TempDir dir;
  WriteFile(dir.File("file"), "a regular file, not a folder");
  // With the config home set to a regular file, the data folder below it cannot be made, and the
  // message names its full path.
  tabulo::test::EnvScope scope("XDG_CONFIG_HOME", dir.File("file"));
  try {
    GetAppDataFolder("tabulo");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot create \"" + dir.File("file") + "/tabulo\"");
  }
}

TEST(SettingsStoreTest, TryCreateFileLeavesOneEmptyLineOrTheMessage) {
  TempDir dir;
  EXPECT_EQ(TryCreateFile(dir.File("ok.txt")), "");
  // Success returns an empty message and leaves a file holding only CRLF.
  EXPECT_EQ(ReadFile(dir.File("ok.txt")), "\r\n");
  WriteFile(dir.File("file"), "x");
  // Fails both when the parent is a file and when it is a missing folder, so no parent folders are
  // created.
  EXPECT_THAT(TryCreateFile(dir.File("file/below.txt")), StartsWith("Cannot create "));
  EXPECT_THAT(TryCreateFile(dir.File("missing/below.txt")), StartsWith("Cannot create "));
}

TEST(SettingsStoreTest, DocumentsFolderDefaultsToHomeDocuments) {
  EXPECT_EQ(GetDocumentsFolder(), tabulo::test::TestHome() + "/Documents");
}

TEST(SettingsStoreTest, RegReadStringCreatesAMissingValueEmpty) {
  const std::string key = std::string(kTabuloRegKey) + "\\ReadTest";
  // Reading a missing value returns empty and also stores it empty, so the store's own ReadString
  // then finds it.
  EXPECT_EQ(RegReadString(key, "Missing"), "");
  std::string v = "not touched";
  ASSERT_TRUE(TRegistryStore::CurrentUser().ReadString(key, "Missing", v));
  EXPECT_EQ(v, "");
  RegWriteString(key, "Written", "text");
  // Value names match regardless of case.
  EXPECT_EQ(RegReadString(key, "written"), "text");
}

TEST(SettingsStoreTest, RegistryFailuresReadEmptyAndWriteSilently) {
  TempDir dir;
  WriteFile(dir.File("file"), "x");
  tabulo::test::EnvScope scope("XDG_CONFIG_HOME", dir.File("file"));
  EXPECT_NO_THROW(RegWriteString(kTabuloRegKey, "A", "1"));
  EXPECT_EQ(RegReadString(kTabuloRegKey, "A"), "");
}

TEST(SettingsStoreTest, NotShowLaunchMissingMeansShowAndIsCreatedEmpty) {
  TempDir dir;
  tabulo::test::EnvScope scope("XDG_CONFIG_HOME", dir.Path().string());
  EXPECT_FALSE(ReadNotShowLaunch());
  std::string v = "x";
  ASSERT_TRUE(TRegistryStore::CurrentUser().ReadString(kTabuloRegKey, "NotShowLaunch", v));
  EXPECT_EQ(v, "");
  WriteNotShowLaunch(true);
  // True is stored as "-1" and false as "0"; an empty value reads as false, so the launch stays
  // shown.
  EXPECT_EQ(RegReadString(kTabuloRegKey, "NotShowLaunch"), "-1");
  EXPECT_TRUE(ReadNotShowLaunch());
  WriteNotShowLaunch(false);
  EXPECT_EQ(RegReadString(kTabuloRegKey, "NotShowLaunch"), "0");
  EXPECT_FALSE(ReadNotShowLaunch());
}

TEST(SettingsStoreTest, ConfigIniReadBufferAndDefaultFieldType) {
  TempDir dir;
  // Defaults are 50 and empty. The cases show [DBRead] winning when it holds 100, and [Unload]
  // used when [DBRead] is missing or holds 50. A non-number or an unreadable file keeps the
  // defaults.
  struct Case {
    const char* Content;
    int ReadBuffer;
    const char* FieldType;
  } cases[] = {
      {nullptr, 50, ""},
      {"[DBRead]\nReadBuffer=50\n[Unload]\nReadBuffer=200\n", 200, ""},
      {"[DBRead]\nReadBuffer=100\n[Unload]\nReadBuffer=200\n", 100, ""},
      {"[Unload]\nReadBuffer=300\n", 300, ""},
      {"[DBRead]\nReadBuffer=lots\n", 50, ""},
      {"[DBImport]\nDefaultFieldType=TEXT\n", 50, "TEXT"},
      {"garbage\n\x01\x02\n", 50, ""},
  };
  for (const auto& c : cases) {
    std::string file = dir.File("config.ini");
    // Deletes the previous case's file, so the nullptr case loads from a missing file.
    std::remove(file.c_str());
    if (c.Content) WriteFile(file, c.Content);
    TAppConfig config = TAppConfig::LoadFromFile(file);
    EXPECT_EQ(config.ReadBuffer, c.ReadBuffer) << (c.Content ? c.Content : "(none)");
    EXPECT_EQ(config.DefaultFieldType, c.FieldType);
  }
}

TEST(SettingsStoreTest, CoreDumpsStayOffUnlessConfigIniAllowsThem) {
  TempDir dir;
  const std::string file = dir.File("config.ini");
  // Only True or 1 turn core dumps on; an empty file or any other text leaves them off.
  struct Case {
    const char* Content;
    bool Allow;
  } cases[] = {{"", false},
               {"[Security]\nAllowCoreDumps=False\n", false},
               {"[Security]\nAllowCoreDumps=maybe\n", false},
               {"[Security]\nAllowCoreDumps=True\n", true},
               {"[Security]\nAllowCoreDumps=1\n", true}};
  for (const auto& c : cases) {
    WriteFile(file, c.Content);
    EXPECT_EQ(TAppConfig::LoadFromFile(file).AllowCoreDumps, c.Allow) << c.Content;
  }
}

TEST(SettingsStoreTest, SourcesAreReadAsOneInstantUnlessConfigIniTurnsItOff) {
  TempDir dir;
  const std::string file = dir.File("config.ini");
  // On by default: False or 0 turn it off, and unreadable text such as maybe keeps the default.
  struct Case {
    const char* Content;
    bool OneInstant;
  } cases[] = {{"", true},
               {"[Source]\nReadAsOneInstant=False\n", false},
               {"[Source]\nReadAsOneInstant=0\n", false},
               {"[Source]\nReadAsOneInstant=True\n", true},
               {"[Source]\nReadAsOneInstant=maybe\n", true}};
  for (const auto& c : cases) {
    WriteFile(file, c.Content);
    EXPECT_EQ(TAppConfig::LoadFromFile(file).ReadAsOneInstant, c.OneInstant) << c.Content;
  }
}

TEST(SettingsStoreTest, ConfigIniTwoDigitYearPivotIsTheDefaultUnlessInRange) {
  TempDir dir;
  const std::string file = dir.File("config.ini");
  // Defaults to 69. Values from 0 to 100 inclusive are taken, and 101, -1 or a non-number fall
  // back to 69.
  struct Case {
    const char* Content;
    int Pivot;
  } cases[] = {{"", 69},
               {"[Dates]\nTwoDigitYearPivot=50\n", 50},
               {"[Dates]\nTwoDigitYearPivot=0\n", 0},
               {"[Dates]\nTwoDigitYearPivot=100\n", 100},
               {"[Dates]\nTwoDigitYearPivot=101\n", 69},
               {"[Dates]\nTwoDigitYearPivot=-1\n", 69},
               {"[Dates]\nTwoDigitYearPivot=soon\n", 69}};
  for (const auto& c : cases) {
    WriteFile(file, c.Content);
    EXPECT_EQ(TAppConfig::LoadFromFile(file).TwoDigitYearPivot, c.Pivot) << c.Content;
  }
}

TEST(SettingsStoreTest, ConfigIniIsReadFromTheTabuloDataFolder) {
  TempDir dir;
  tabulo::test::EnvScope scope("XDG_CONFIG_HOME", dir.Path().string());
  std::filesystem::create_directories(dir.Path() / "Tabulo");
  WriteFile(dir.File("Tabulo/config.ini"), "[DBRead]\nReadBuffer=75\n");
  // Load reads Tabulo/config.ini under the config home into the process-wide current
  // configuration.
  TAppConfig::Load();
  EXPECT_EQ(TAppConfig::Current().ReadBuffer, 75);
  // Resets the current configuration so later tests see the defaults.
  TAppConfig::SetCurrent(TAppConfig());
}

TEST(SettingsStoreTest, ConfigIniChoosesTheFormatOfNewEncryptedFiles) {
  TempDir dir;
  tabulo::test::EnvScope scope("XDG_CONFIG_HOME", dir.Path().string());
  std::filesystem::create_directories(dir.Path() / "Tabulo");
  // Names match regardless of case and come back in their registered spelling: "sqlcipher 3" gives
  // "SQLCipher 3".
  struct Case {
    const char* Content;
    const char* Format;
  } cases[] = {{"", "SQLCipher 4"},
               {"[Security]\nNewEncryptedFileFormat=leAES256\n", "leAES256"},
               {"[Security]\nNewEncryptedFileFormat=sqlcipher 3\n", "SQLCipher 3"},
               // An unknown name is reported and leaves the default.
               {"[Security]\nNewEncryptedFileFormat=leROT13\n", "SQLCipher 4"}};
  for (const auto& c : cases) {
    // Resets the format before each load, so an unknown name is seen to leave the default rather
    // than the previous case's value.
    SetNewFileEncryptionAlgorithm("SQLCipher 4");
    WriteFile(dir.File("Tabulo/config.ini"), c.Content);
    TAppConfig::Load();
    EXPECT_EQ(NewFileEncryptionAlgorithm(), c.Format) << c.Content;
  }
  SetNewFileEncryptionAlgorithm("SQLCipher 4");
  TAppConfig::SetCurrent(TAppConfig());
}
