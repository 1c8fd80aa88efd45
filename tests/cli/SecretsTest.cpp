// Passwords given to the built program never appear in what it writes, and
// an enciphered database file holds none of its stored text in the clear.
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "UEncryptedDatabase.h"

using tabulo::test::ReadFile;
using tabulo::test::RunResult;

namespace {

class SecretsTest : public tabulo::test::CliFixture {
 protected:
  // A new enciphered database made through the data-access layer's cipher,
  // as the logon form makes one, with the given SQL run on it.
  static void MakeEncrypted(const std::string& path, const std::string& password,
                            const std::string& sql) {
    sqlite3* db = OpenEncryptedDatabase(path, "leAES256", password,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
  }
};

TEST_F(SecretsTest, EncipheredCopyLeaksNeitherPasswordNorStoredText) {
  const std::string password = "Pw-7f3c9e1a-secret";
  const std::string marker = "MARKER-4d2b8a";
  const std::string source = Dir.File("source.db"), target = Dir.File("target.db");
  MakeEncrypted(source, password,
                "create table t(id integer primary key, note text);"
                "insert into t with recursive c(x) as (select 1 union all select x + 1 from c "
                "where x < 3000) select x, '" +
                    marker +
                    " ' || x from c;"
                    "insert into t values (3001, 'n/a');");
  MakeEncrypted(target, password,
                "create table t(id integer primary key, note text check (note <> 'n/a'));");
  const std::string log = Dir.File("run.log");
  const std::string session = Dir.File("copy.uld");
  tabulo::test::WriteFile(session,
                          "[Load]\nConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                          "SourceTable=t\nDestTable=t\n[SourceDB]\nDatabase=" +
                              source + "\nPassword=" + password +
                              "\n[TargetDB]\nDatabase=" + target + "\nPassword=" + password + "\n");
  RunResult r = Run({"session=" + session, "logfile=" + log});
  EXPECT_EQ(r.ExitCode, 2) << r.Err;  // the 'n/a' row is rejected into the bad file
  EXPECT_TRUE(Contains(QueryText(target, "select count(*) from t"), "<error"))
      << "the target must not open without its password";
  sqlite3* db = OpenEncryptedDatabase(target, "leAES256", password, SQLITE_OPEN_READONLY);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "select count(*) from t", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 3000);
  sqlite3_finalize(st);
  sqlite3_close(db);
  for (const std::string& file : {source, target, source + "-journal", target + "-journal"}) {
    const std::string bytes = ReadFile(file);
    EXPECT_FALSE(Contains(bytes, marker)) << file;
    EXPECT_FALSE(Contains(bytes, "create table")) << file;
  }
  const std::string bad = ReadFile(Dir.File("documents/Tabulo/t_bad.csv"));
  EXPECT_TRUE(Contains(bad, "n/a")) << bad;
  for (const std::string& text : {r.Out, r.Err, ReadFile(log), bad})
    EXPECT_FALSE(Contains(text, password)) << text;
}

// The logon by command-line parameters: the password is in the program's
// arguments, and a wrong one makes an error message. Neither the log nor
// standard output or error may repeat it.
TEST_F(SecretsTest, PasswordOnTheCommandLineIsNeverRepeated) {
  const std::string password = "Cl-91be44d2-secret";
  const std::string db = Dir.File("enc.db");
  MakeEncrypted(db, password, "create table t(id integer primary key, note text);");
  const std::string log = Dir.File("run.log");
  tabulo::test::WriteFile(Dir.File("q.sql"), "insert into t(note) values ('x');");
  struct Case {
    const char* Label;
    std::vector<std::string> Args;
    int ExitCode;
  } cases[] = {
      {"right password",
       {"dest_sql=" + Dir.File("q.sql"), "database=" + db, "password=" + password},
       0},
      {"right password, sqlite_ names",
       {"sql=" + Dir.File("q.sql"), "sqlite_database=" + db, "sqlite_password=" + password},
       0},
      {"wrong password",
       {"dest_sql=" + Dir.File("q.sql"), "database=" + db, "password=" + password + "-wrong"},
       1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.Args;
    args.push_back("logfile=" + log);
    RunResult r = Run(args);
    EXPECT_EQ(r.ExitCode, c.ExitCode) << c.Label << "\n" << r.Err;
    for (const std::string& text : {r.Out, r.Err, ReadFile(log)})
      EXPECT_FALSE(Contains(text, password)) << c.Label << "\n" << text;
  }
}

// A session saved by one user keeps its password sealed under that user's
// key file: copied into another home folder it does not run (and writes
// nothing) until the password is given with password_env=.
TEST_F(SecretsTest, SessionSavedInOneHomeRunsInAnotherOnlyWithPasswordEnv) {
  const std::string password = "Home-3e9d51c0-secret";
  const std::string source = Dir.File("enc.db"), target = Dir.File("out.db");
  MakeEncrypted(source, password,
                "create table t(id integer primary key, note text);"
                "insert into t values (1, 'a'), (2, 'b');");
  const std::string saved = Dir.File("s.ula"), log = Dir.File("run.log");
  std::vector<std::string> envA = Env();
  envA.push_back("PW=" + password);
  RunResult r = tabulo::test::RunTabulo(
      {"copy", source, target, "--password-env", "PW", "--save", saved, "--load", "replace"}, envA);
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string stored = ReadFile(saved);
  EXPECT_FALSE(Contains(stored, password));
  EXPECT_TRUE(Contains(stored, "Password=kf1:")) << stored;
  QueryText(target, "delete from t");

  // Another user: a home folder of its own, with no key file or another one.
  std::filesystem::create_directories(Dir.Path() / "other" / "Tabulo");
  std::vector<std::string> envB{"XDG_CONFIG_HOME=" + Dir.File("other")};
  for (bool otherHasAKey : {false, true}) {
    if (otherHasAKey)
      tabulo::test::WriteFile(Dir.File("other/Tabulo/password.key"),
                              "tabulo password key 1\n" + std::string(64, '7') + "\n");
    r = tabulo::test::RunTabulo({"session=" + saved, "logfile=" + log}, envB);
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    EXPECT_TRUE(Contains(r.Err, "Can not via ini login database " + source)) << r.Err;
    EXPECT_TRUE(Contains(r.Err, "password_env=NAME")) << r.Err;
    EXPECT_EQ(QueryText(target, "select count(*) from t"), "0") << "nothing is written";
  }

  std::vector<std::string> envBWithPw = envB;
  envBWithPw.push_back("PW=" + password);
  const std::string report = Dir.File("r.json");
  r = tabulo::test::RunTabulo(
      {"session=" + saved, "logfile=" + log, "report=" + report, "password_env=PW"}, envBWithPw);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(QueryText(target, "select count(*) from t"), "2");
  EXPECT_EQ(ReadFile(saved), stored) << "a run never rewrites the session file";

  // Its owner runs it as it is, from cron as well: no variable needed.
  r = Run({"session=" + saved, "logfile=" + log});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  for (const std::string& text : {ReadFile(log), ReadFile(saved), ReadFile(report), r.Err})
    EXPECT_FALSE(Contains(text, password)) << text;

  // On a terminal the password is asked for instead (script(1) gives the
  // program a terminal whose input is the piped line).
  if (tabulo::test::RunShell("command -v script").ExitCode == 0) {
    QueryText(target, "delete from t");
    r = tabulo::test::RunShell("printf '%s\\n' '" + password + "' | XDG_CONFIG_HOME='" +
                               Dir.File("other") + "' script -qec \"'" TABULO_EXE "' session='" +
                               saved + "'\" /dev/null");
    EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    EXPECT_TRUE(Contains(r.Out, "The stored password of " + source +
                                    " cannot be read. Password for " + source + ": "))
        << r.Out;
    EXPECT_EQ(QueryText(target, "select count(*) from t"), "2");
  }

  r = tabulo::test::RunTabulo({"session=" + saved, "password_env=NO_SUCH_VARIABLE_Y"}, envB);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "password_env=NO_SUCH_VARIABLE_Y: the environment has no variable"))
      << r.Err;
}

// A password in the arguments still works, with a warning that names the
// safer way; the safer way gives no warning.
TEST_F(SecretsTest, PasswordInTheArgumentsWarnsAndPasswordEnvDoesNot) {
  const std::string password = "Arg-6c02f4aa-secret";
  const std::string db = Dir.File("enc.db");
  MakeEncrypted(db, password, "create table t(id integer primary key, note text);");
  tabulo::test::WriteFile(Dir.File("q.sql"), "insert into t(note) values ('x');");
  const std::string warning = "visible to other users of this computer in the process list";
  for (const char* name : {"password", "sqlite_password"}) {
    RunResult r = Run(
        {"dest_sql=" + Dir.File("q.sql"), "database=" + db, std::string(name) + "=" + password});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(Contains(r.Err, std::string(name) + "= on the command line is " + warning))
        << r.Err;
    EXPECT_TRUE(Contains(r.Err, "password_env=NAME")) << r.Err;
    EXPECT_FALSE(Contains(r.Err, password));
  }
  std::vector<std::string> env = Env();
  env.push_back("PW=" + password);
  RunResult r = tabulo::test::RunTabulo(
      {"dest_sql=" + Dir.File("q.sql"), "database=" + db, "password_env=PW"}, env);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_FALSE(Contains(r.Err, warning)) << r.Err;
}

}  // namespace
