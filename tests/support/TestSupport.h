// Small fixtures shared by all tests.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class TUniConnection;

namespace tabulo::test {

// The temporary HOME folder that the test main set up.
const std::string& TestHome();
void SetTestHome(const std::string& home);

// A fresh temporary folder, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  // Path of a file inside the folder, as text.
  std::string File(const std::string& name) const;

 private:
  std::filesystem::path Path_;
};

// Sets an environment variable for its lifetime and restores the old value
// (or unsets it) at destruction.
class EnvScope {
 public:
  EnvScope(std::string name, const std::string& value);
  ~EnvScope();
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  std::string Name_;
  std::string Old_;
  bool HadOld_;
};

// Opens the SQLite database file path on connection, creating it when it
// does not exist.
void OpenTestDatabase(TUniConnection& connection, const std::string& path);

// Runs body and expects it to raise an Exception whose message contains
// text; reports a test failure otherwise.
void ExpectFailure(const std::function<void()>& body, const std::string& text);

// Reads a whole file as bytes; empty when it does not exist.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

// The first column of the first row a query answers on a database file,
// opened read-only, as an integer; -1 when the file cannot be opened or the
// query fails or answers no row.
long long QueryInt(const std::string& database, const std::string& sql);

// Result of running a program.
struct RunResult {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Runs the built tabulo executable with the given arguments and environment
// changes ("NAME=value" sets, a bare "NAME" unsets), no standard input, and
// collects its output.
RunResult RunTabulo(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

// Runs "sh -c command" and returns its result.
RunResult RunShell(const std::string& command);

}  // namespace tabulo::test
