// A per-test folder for runs of the built program: XDG_CONFIG_HOME in the
// folder (so "config.ini", the recent copy and the settings stay there) and
// a documents folder inside it that receives the bad files. Databases are
// made by the program itself from SQL text, as a user would.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace tabulo::test {

class CliFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Dir.Path() / "config");
    WriteFile(Dir.File("config/user-dirs.dirs"),
              "XDG_DOCUMENTS_DIR=\"" + Dir.File("documents") + "\"\n");
  }

  std::string ConfigHome() const { return Dir.File("config"); }
  std::vector<std::string> Env() const { return {"XDG_CONFIG_HOME=" + ConfigHome()}; }
  RunResult Run(const std::vector<std::string>& args) { return RunTabulo(args, Env()); }

  // Runs SQL text on a database file through the program ("dest_sql").
  void Sql(const std::string& database, const std::string& sql, const std::string& password = "") {
    if (!std::filesystem::exists(database)) WriteFile(database, "");
    const std::string file = Dir.File("script.sql");
    WriteFile(file, sql);
    std::vector<std::string> args{"dest_sql=" + file, "database=" + database};
    if (!password.empty()) args.push_back("password=" + password);
    RunResult r = Run(args);
    ASSERT_EQ(r.ExitCode, 0) << sql << "\n" << r.Err;
  }

  // A session file of the given text with logon sections for both sides.
  std::string Session(const std::string& name, const std::string& load, const std::string& source,
                      const std::string& target) {
    const std::string file = Dir.File(name);
    WriteFile(file, "[Load]\n" + load + "[SourceDB]\nDatabase=" + source +
                        "\n[TargetDB]\nDatabase=" + target + "\n");
    return file;
  }

  // The first column of the first row of a query as text, on a connection
  // that may write: a hot journal left by a killed writer is rolled back
  // first, as the next user of the file would. "<error: ...>" on failure.
  static std::string QueryText(const std::string& database, const std::string& sql) {
    sqlite3* h = nullptr;
    std::string v = "<no row>";
    if (sqlite3_open_v2(database.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      v = std::string("<error: ") + sqlite3_errmsg(h) + ">";
    } else {
      sqlite3_stmt* st = nullptr;
      int rc = sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(st);
      if (rc == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(st, 0);
        v = t ? reinterpret_cast<const char*>(t) : "<null>";
      } else if (rc != SQLITE_DONE) {
        v = std::string("<error: ") + sqlite3_errmsg(h) + ">";
      }
      sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return v;
  }

  // Python's reading of a JSON report: the expression's value (over the
  // report as r), printed.
  std::string Json(const std::string& file, const std::string& expression) {
    const std::string script = Dir.File("read-report.py");
    WriteFile(script,
              "import json, sys\nr = json.load(open(sys.argv[1]))\nprint(" + expression + ")\n");
    RunResult r = RunShell("python3 '" + script + "' '" + file + "'");
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    return r.Out;
  }

  static bool Contains(const std::string& haystack, const std::string& needle) {
    return haystack.find(needle) != std::string::npos;
  }

  TempDir Dir;
  // The files of a copy, in the folder: source and target databases and
  // the log file of a run.
  const std::string Source = Dir.File("source.db");
  const std::string Target = Dir.File("target.db");
  const std::string Log = Dir.File("run.log");
};

}  // namespace tabulo::test
