/*
 * Implements the shared test helpers: a process-wide record of the test HOME folder, temporary
 * folders with unique names, scoped environment variables, whole-file reads and writes,
 * single-value SQLite queries, and child processes whose output is captured. RunTabulo and
 * RunShell both go through RunArgv. RunArgv forks, sends the child's standard output and error to
 * files in its own TempDir, applies the environment changes in the child only, and reads the files
 * back after waitpid. ExpectFailure catches only Exception, so an exception of any other type
 * escapes to the test framework.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "UException.h"
#include "UUniConnection.h"

namespace tabulo::test {

namespace fs = std::filesystem;

namespace {
// A function-local static is built on first use, so SetTestHome and TestHome work whatever the
// order in which translation units start up.
std::string& HomeStore() {
  static std::string home;
  return home;
}
}  // namespace

const std::string& TestHome() { return HomeStore(); }
void SetTestHome(const std::string& home) { HomeStore() = home; }

TempDir::TempDir() {
  // The process id and an atomic counter together keep names apart, both within one run and
  // between test programs running side by side. For example, pid 4242 gives tabulo-test-4242-0,
  // then tabulo-test-4242-1.
  static std::atomic<int> counter{0};
  Path_ = fs::temp_directory_path() /
          ("tabulo-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Clears whatever an earlier process with the same pid left behind, so every TempDir starts
  // empty.
  fs::remove_all(Path_);
  fs::create_directories(Path_);
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing, even when entries are already gone
  // or cannot be reached.
  std::error_code ec;
  // Make every entry writable again so that tests of read-only folders clean up.
  for (auto it = fs::recursive_directory_iterator(
           Path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // perm_options::add only adds the owner's read, write and search bits to what is already set,
    // so a folder a test made read-only can be entered and emptied again.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(Path_, ec);
}

std::string TempDir::File(const std::string& name) const { return (Path_ / name).string(); }

EnvScope::EnvScope(std::string name, const std::string& value) : Name_(std::move(name)) {
  // The value getenv answers is copied into Old_ before setenv runs, because setenv may invalidate
  // that pointer.
  const char* old = std::getenv(Name_.c_str());
  HadOld_ = old != nullptr;
  if (old) Old_ = old;
  ::setenv(Name_.c_str(), value.c_str(), 1);
}

EnvScope::~EnvScope() {
  if (HadOld_)
    ::setenv(Name_.c_str(), Old_.c_str(), 1);
  else
    ::unsetenv(Name_.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

long long QueryInt(const std::string& database, const std::string& sql) {
  sqlite3* h = nullptr;
  long long v = -1;
  if (sqlite3_open_v2(database.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_int64(st, 0);
    // sqlite3_finalize accepts a null statement, so this is also right when prepare failed.
    sqlite3_finalize(st);
  }
  // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed on every
  // path; closing a null handle does nothing.
  sqlite3_close(h);
  return v;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

namespace {
RunResult RunArgv(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  RunResult r;
  // tmp outlives the reads at the end, and the folder and both output files go when the function
  // returns.
  TempDir tmp;
  std::string outPath = tmp.File("out"), errPath = tmp.File("err");
  pid_t pid = ::fork();
  if (pid == 0) {
    // Standard input is /dev/null, so a child that asks for input sees end of file at once instead
    // of waiting.
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // These changes happen after fork, so only the child's environment changes. An entry without
    // "=" unsets that name, and any other entry is passed to putenv as NAME=value.
    for (const auto& e : env) {
      if (e.find('=') == std::string::npos)
        ::unsetenv(e.c_str());
      else
        ::putenv(::strdup(e.c_str()));
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal is reported as 128 plus the signal number, as shells do; SIGKILL
  // (9) gives 137.
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.Out = ReadFile(outPath);
  r.Err = ReadFile(errPath);
  return r;
}
}  // namespace

RunResult RunTabulo(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  // The executable path comes first, as argv[0], followed by the caller's arguments.
  std::vector<std::string> argv{TABULO_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunArgv(argv, env);
}

// No environment changes are passed, so the shell inherits the test process's environment,
// including the HOME and XDG folders the test main set.
RunResult RunShell(const std::string& command) { return RunArgv({"/bin/sh", "-c", command}, {}); }

void OpenTestDatabase(TUniConnection& connection, const std::string& path) {
  connection.SetProviderName("SQLite");
  connection.SetDatabase(path);
  connection.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  connection.Connect();
}

void ExpectFailure(const std::function<void()>& body, const std::string& text) {
  try {
    body();
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find(text), std::string::npos)
        << "the failure \"" << e.what() << "\" does not say \"" << text << "\"";
    return;
  }
  ADD_FAILURE() << "no failure; expected one saying \"" << text << "\"";
}

}  // namespace tabulo::test
