// The first things a run touches (the session file, the workspace, the
// databases they name) fail with a message that names the real cause and
// the full path tried, and a relative path inside a session or workspace
// file means a file beside it, whatever folder the run starts in.
#include <filesystem>
#include <string>

#include "CliFixture.h"

using tabulo::test::QueryInt;
using tabulo::test::RunResult;
using tabulo::test::RunShell;
using tabulo::test::WriteFile;
namespace fs = std::filesystem;

namespace {

class FirstContactErrorsTest : public tabulo::test::CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    fs::create_directories(Dir.Path() / "jobs");
    Sql(Dir.File("jobs/shop.db"),
        "create table a(id integer primary key, n text);"
        "insert into a values (1, 'x'), (2, 'y');");
    Sql(Dir.File("jobs/out.db"), "create table a(id integer primary key, n text);");
  }

  // Runs the program from folder with the arguments, as cron would.
  RunResult RunIn(const std::string& folder, const std::string& args) {
    return RunShell("cd '" + folder + "' && XDG_CONFIG_HOME='" + ConfigHome() +
                    "' '" TABULO_EXE "' " + args);
  }

  // A session whose logon sections name the databases relative to it.
  std::string RelativeSession(const std::string& name, const std::string& source) {
    const std::string file = Dir.File("jobs/" + name);
    WriteFile(file,
              "[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
              "SourceTable=a\nDestTable=a\nLoadType=Append\n[SourceDB]\nDatabase=" +
                  source + "\n[TargetDB]\nDatabase=out.db\n");
    return file;
  }
};

TEST_F(FirstContactErrorsTest, SessionFileProblemsAreNamedBeforeTheLogon) {
  fs::create_directories(Dir.Path() / "folder.uld");
  struct Case {
    const char* Arg;
    std::string Message;
  } cases[] = {
      {"session=missing.uld", "session file: " + Dir.File("missing.uld") + " not exists."},
      {"session=folder.uld", "session file: " + Dir.File("folder.uld") + " is a directory"},
      {"workspace=missing.txt", "workspace file: " + Dir.File("missing.txt") + " not exists."},
      {"workspace=folder.uld session=jobs/x.uld",
       "session file: " + Dir.File("jobs/x.uld") + " not exists."},
  };
  for (const auto& c : cases) {
    RunResult r = RunIn(Dir.Path().string(), c.Arg);
    EXPECT_EQ(r.ExitCode, 1) << c.Arg;
    EXPECT_TRUE(Contains(r.Err, "tabulo: error: " + c.Message)) << c.Arg << "\n" << r.Err;
    EXPECT_FALSE(Contains(r.Err, "Can not logon")) << c.Arg << "\n" << r.Err;
  }
}

TEST_F(FirstContactErrorsTest, RelativePathsInSessionAndWorkspaceAreTakenBesideThem) {
  RelativeSession("copy.uld", "shop.db");
  WriteFile(Dir.File("jobs/nightly.txt"), "copy.uld\nmissing.uld\n");
  // From the root folder, as cron starts a job.
  RunResult r = RunIn("/", "session='" + Dir.File("jobs/copy.uld") + "'");
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(QueryInt(Dir.File("jobs/out.db"), "select count(*) from a"), 2);

  Sql(Dir.File("jobs/out.db"), "delete from a;");
  r = RunIn("/", "workspace='" + Dir.File("jobs/nightly.txt") + "' session='" +
                     Dir.File("jobs/copy.uld") + "'");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "session file: " + Dir.File("jobs/missing.uld") + " not exists."))
      << r.Err;
  EXPECT_EQ(QueryInt(Dir.File("jobs/out.db"), "select count(*) from a"), 2);
}

// A typo in a database name fails with the full path and leaves no empty
// database behind.
TEST_F(FirstContactErrorsTest, MistypedDatabaseNamesTheFullPathAndCreatesNothing) {
  RelativeSession("typo.uld", "shpo.db");
  RunResult r = RunIn("/", "session='" + Dir.File("jobs/typo.uld") + "'");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, Dir.File("jobs/shpo.db"))) << r.Err;
  EXPECT_FALSE(fs::exists(Dir.File("jobs/shpo.db")));
  EXPECT_FALSE(fs::exists("/shpo.db"));
}

}  // namespace
