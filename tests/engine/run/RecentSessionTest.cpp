// The "recent" copy that a window-mode run keeps of its session: the file is
// its owner's alone and its text reaches the log with no password in it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "RunFixture.h"
#include "UAppFolders.h"
#include "UAppStores.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UOutputer.h"
#include "USessionFile.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class RecentSessionTest : public RunFixture {
 protected:
  // Turns GUI mode on only around Execute and off again after it, so the run keeps a recent copy
  // and later runs do not.
  void RunInWindowMode(const std::string& sessionFile) {
    auto session = Factory->CreateSessionFromFile(sessionFile);
    auto executor = Factory->CreateSessionExecutor();
    auto outputer = Factory->CreateOutputer(sessionFile, Dir.File("run.log"));
    executor->SetSession(session.get());
    executor->SetOutputer(outputer.get());
    SetGUIMode(true);
    executor->Execute();
    SetGUIMode(false);
  }
  // Returns only the permission bits of the file and fails the test if stat cannot read it.
  static unsigned Mode(const std::string& file) {
    struct stat st = {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 0777;
  }
};

// An older recent copy readable by everyone is rewritten as owner read/write only (0600), and the
// stored password reaches neither the new copy nor the log.
TEST_F(RecentSessionTest, RecentCopyIsOwnerOnlyEvenWhenAnOlderCopyWasNot) {
  SourceSql("create table s (id integer)");
  TargetSql("create table d (id integer)");
  const std::string recent = GetAppDataFolder("Tabulo") + "recent.uld";
  // An older copy, readable by everyone, holding a stored password.
  tabulo::test::WriteFile(recent, "[SourceDB]\r\nPassword=0A1B2C3D4E5F\r\n");
  ::chmod(recent.c_str(), 0644);
  RunInWindowMode(WriteSession("recent-mode.uld",
                               "ConvertType=TableToTable\r\nSourceType=Table\r\n"
                               "DestType=Table\r\nSourceTable=s\r\nDestTable=d\r\n"));
  EXPECT_EQ(Mode(recent), 0600u);
  const std::string text = tabulo::test::ReadFile(recent);
  EXPECT_THAT(text, HasSubstr("SourceTable=s"));
  EXPECT_THAT(text, Not(HasSubstr("0A1B2C3D4E5F")));
  EXPECT_THAT(LogText(), HasSubstr("SourceTable=s"));
  EXPECT_THAT(LogText(), Not(HasSubstr("0A1B2C3D4E5F")));
}

// Only a key named exactly Password, in any case and with spaces around it, is masked: everything
// after the equals sign up to the line break, or up to the end of the text if there is none,
// becomes ***, so "password = 0A1B" turns into "password =***".
TEST_F(RecentSessionTest, DumpedTextMasksEveryPasswordValueAndKeepsTheRest) {
  struct Case {
    const char* Text;
    const char* Masked;
  } cases[] = {
      {"[SourceDB]\r\nDatabase=a.db\r\nPassword=0A1B\r\n[TargetDB]\r\nPassword=FF00\r\n",
       "[SourceDB]\r\nDatabase=a.db\r\nPassword=***\r\n[TargetDB]\r\nPassword=***\r\n"},
      {"password = 0A1B\nPASSWORD=\"x y\"\n", "password =***\nPASSWORD=***\n"},
      {"Password=last line without break", "Password=***"},
      // Other keys that merely hold the word keep their values.
      {"SavePassword=-1\r\nPasswordHint=Password=x\r\n",
       "SavePassword=-1\r\nPasswordHint=Password=x\r\n"},
      {"[Load]\r\nSql=select 'Password=1'\r\n", "[Load]\r\nSql=select 'Password=1'\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TSessionFile::MaskPasswords(c.Text), c.Masked) << c.Text;
}

}  // namespace
