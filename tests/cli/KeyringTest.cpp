// Stored passwords in the desktop keyring, against a real Secret Service:
// a keyring daemon on a private D-Bus session bus, its login keyring made
// and unlocked with a known test password in a home folder of the test's
// own. Skips, saying why, where the daemon, the bus tools or the Secret
// Service library are not installed.
#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "UEncryptedDatabase.h"

using tabulo::test::ReadFile;
using tabulo::test::RunResult;
using tabulo::test::WriteFile;

namespace {

class KeyringTest : public tabulo::test::CliFixture {
 protected:
  // Empty when a keyring can be run here, else why not.
  static std::string WhyNoKeyring() {
    const struct {
      const char* Tool;
      const char* Package;
    } tools[] = {{"dbus-run-session", "dbus-daemon"},
                 {"gnome-keyring-daemon", "gnome-keyring"},
                 {"timeout", "coreutils"}};
    for (const auto& t : tools)
      if (tabulo::test::RunShell(std::string("command -v ") + t.Tool).ExitCode != 0)
        return std::string(t.Tool) + " is not installed (Debian package " + t.Package + ")";
    void* library = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return "libsecret-1.so.0 is not installed (Debian: libsecret-1-0)";
    ::dlclose(library);
    return std::string();
  }

  static void MakeEncrypted(const std::string& path, const std::string& password,
                            const std::string& sql) {
    sqlite3* db = OpenEncryptedDatabase(path, "leAES256", password,
                                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
  }

  void UseStore(const std::string& store) {
    std::filesystem::create_directories(ConfigHome() + "/Tabulo");
    WriteFile(ConfigHome() + "/Tabulo/config.ini", "[Security]\nPasswordStore=" + store + "\n");
  }

  // Runs the shell lines on a private session bus with an unlocked keyring
  // daemon, in the test's home folder; every command is bounded in time,
  // so a daemon that does not answer fails the test instead of hanging it.
  // The lines see $TABULO (the program) and the test's environment. The
  // answer's exit code is 90 when the keyring could not be started.
  RunResult InKeyringSession(const std::string& lines) {
    const std::string home = Dir.File("home"), runtime = Dir.File("run");
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    const std::string script = Dir.File("keyring.sh");
    WriteFile(script,
              "printf '%s' 'keyring-test-password' |\n"
              "  timeout 20 gnome-keyring-daemon --unlock --components=secrets >/dev/null || "
              "exit 90\n" +
                  lines);
    return tabulo::test::RunShell(
        "cd '" + Dir.Path().string() + "' && HOME='" + home + "' XDG_DATA_HOME='" + home +
        "/data' XDG_RUNTIME_DIR='" + runtime + "' XDG_CONFIG_HOME='" + ConfigHome() +
        "' TABULO='" TABULO_EXE "' timeout -k 5 120 dbus-run-session -- sh '" + script + "'");
  }
};

// Saved with PasswordStore=keyring, the session file holds only a
// reference to the keyring item; the session runs where the keyring is
// reachable, and elsewhere fails before any row, saying why and how to
// give the password.
TEST_F(KeyringTest, PasswordKeptInTheKeyringRunsOnlyWhereTheKeyringIs) {
  if (const std::string why = WhyNoKeyring(); !why.empty()) GTEST_SKIP() << why;
  const std::string password = "Ring-5a7e1c93-secret";
  const std::string source = Dir.File("enc.db"), target = Dir.File("out.db");
  MakeEncrypted(source, password,
                "create table t(id integer primary key, note text);"
                "insert into t values (1, 'a'), (2, 'b');");
  UseStore("keyring");
  RunResult r = InKeyringSession(
      "PW='" + password +
      "' timeout 60 \"$TABULO\" copy enc.db out.db t --password-env PW "
      "--save s.ula --load replace >copy.out 2>&1; echo $? >copy.rc\n"
      "timeout 60 \"$TABULO\" session=s.ula >run.out 2>&1; echo $? >run.rc\n"
      // The same session, its reference naming an item the keyring lacks.
      "sed 's/^Password=kr1:.*/Password=kr1:" +
      std::string(32, '0') +
      "/' s.ula >missing.ula\n"
      "timeout 60 \"$TABULO\" session=missing.ula >missing.out 2>&1; echo $? >missing.rc\n");
  if (r.ExitCode == 90) GTEST_SKIP() << "the keyring daemon did not start here: " << r.Err;
  ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;

  EXPECT_EQ(ReadFile(Dir.File("copy.rc")), "0\n") << ReadFile(Dir.File("copy.out"));
  const std::string stored = ReadFile(Dir.File("s.ula"));
  EXPECT_TRUE(Contains(stored, "Password=kr1:")) << stored;
  EXPECT_FALSE(Contains(stored, password)) << stored;
  EXPECT_FALSE(std::filesystem::exists(ConfigHome() + "/Tabulo/password.key"))
      << "the keyring store makes no key file";
  EXPECT_EQ(ReadFile(Dir.File("run.rc")), "0\n") << ReadFile(Dir.File("run.out"));

  const std::string missing = ReadFile(Dir.File("missing.out"));
  EXPECT_EQ(ReadFile(Dir.File("missing.rc")), "1\n") << missing;
  EXPECT_TRUE(Contains(missing, "Can not via ini login database " + source)) << missing;
  EXPECT_TRUE(Contains(missing, "the keyring holds no such item")) << missing;
  EXPECT_TRUE(Contains(missing, "password_env=NAME")) << missing;

  // Without the session bus (as from cron): a clear failure, nothing
  // written; password_env= still runs it.
  QueryText(target, "delete from t");
  const std::vector<std::string> noBus{"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                                       "XDG_CONFIG_HOME=" + ConfigHome()};
  r = tabulo::test::RunTabulo({"session=" + Dir.File("s.ula")}, noBus);
  EXPECT_EQ(r.ExitCode, 1) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "Can not via ini login database " + source)) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "kept in the desktop keyring")) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "no D-Bus session bus")) << r.Err;
  EXPECT_TRUE(Contains(r.Err, "password_env=NAME")) << r.Err;
  EXPECT_EQ(QueryText(target, "select count(*) from t"), "0") << "nothing is written";
  std::vector<std::string> withPw = noBus;
  withPw.push_back("PW=" + password);
  r = tabulo::test::RunTabulo({"session=" + Dir.File("s.ula"), "password_env=PW"}, withPw);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(QueryText(target, "select count(*) from t"), "2");
  for (const char* file : {"copy.out", "run.out", "missing.out", "s.ula"})
    EXPECT_FALSE(Contains(ReadFile(Dir.File(file)), password)) << file;
}

// With the default store the keyring takes the password where it is
// reachable; where it is not, the key file does, and nothing fails.
TEST_F(KeyringTest, AutoStoreUsesTheKeyringWhereItIsReachable) {
  if (const std::string why = WhyNoKeyring(); !why.empty()) GTEST_SKIP() << why;
  const std::string password = "Auto-0b94d6e2-secret";
  MakeEncrypted(Dir.File("enc.db"), password, "create table t(id integer primary key);");
  RunResult r = InKeyringSession("PW='" + password +
                                 "' timeout 60 \"$TABULO\" copy enc.db out.db t --password-env PW "
                                 "--save in-bus.ula >copy.out 2>&1; echo $? >copy.rc\n");
  if (r.ExitCode == 90) GTEST_SKIP() << "the keyring daemon did not start here: " << r.Err;
  ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  EXPECT_EQ(ReadFile(Dir.File("copy.rc")), "0\n") << ReadFile(Dir.File("copy.out"));
  EXPECT_TRUE(Contains(ReadFile(Dir.File("in-bus.ula")), "Password=kr1:"));

  std::vector<std::string> noBus{"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR",
                                 "XDG_CONFIG_HOME=" + ConfigHome(), "PW=" + password};
  r = tabulo::test::RunTabulo({"copy", Dir.File("enc.db"), Dir.File("out2.db"), "t",
                               "--password-env", "PW", "--save", Dir.File("no-bus.ula")},
                              noBus);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_TRUE(Contains(ReadFile(Dir.File("no-bus.ula")), "Password=kf1:"));
}

}  // namespace
