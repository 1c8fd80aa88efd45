// The demo's set sessions opened in the window: they open at the summary
// and a run from there gives the same rows, rejects and item statuses as the
// same session run by the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "TestSupport.h"
#include "UConvertSessionExecuteController.h"
#include "UConvertSessionExecutor.h"
#include "UConvertSessionViewConfiguration.h"
#include "UNTo1Wizard.h"
#include "UNToNWizard.h"
#include "WizardFixture.h"

using namespace tabulo::test;
namespace fs = std::filesystem;

namespace {

// Builds a path under the source tree's demo folder; for example, "sample-data.sql" gives
// TABULO_SOURCE_DIR followed by "/demo/sample-data.sql".
std::string Demo(const std::string& name) {
  return std::string(TABULO_SOURCE_DIR) + "/demo/" + name;
}

// Every rejected row is one line of a bad file under the test's home.
long long RejectedLines() {
  // Walks the whole tree below TestHome(), so any "_bad.csv" file still present from an earlier
  // run is counted too. Callers clear those files with RemoveBadFiles before each run they want to
  // measure. A last line with no newline is not counted.
  long long lines = 0;
  for (const auto& entry : fs::recursive_directory_iterator(TestHome()))
    if (entry.is_regular_file() && entry.path().string().ends_with("_bad.csv")) {
      const std::string text = ReadFile(entry.path().string());
      lines += std::count(text.begin(), text.end(), '\n');
    }
  return lines;
}

void RemoveBadFiles() {
  // The paths are gathered first and removed only after the walk ends, so files are never deleted
  // from the tree while the directory iterator is still walking it.
  std::vector<fs::path> bad;
  for (const auto& entry : fs::recursive_directory_iterator(TestHome()))
    if (entry.is_regular_file() && entry.path().string().ends_with("_bad.csv"))
      bad.push_back(entry.path());
  for (const auto& path : bad) fs::remove(path);
}

class DemoSetSessionsTest : public WizardFixture {
 protected:
  // The window's source gets the demo data and its target gets the demo schema. An empty file then
  // goes to the command line with dest_sql and database, which builds the command-line target from
  // the same schema. That run must exit with 0. Bad files it leaves are removed, so later reject
  // counts start from none.
  void SetUp() override {
    WizardFixture::SetUp();
    SourceSql(ReadFile(Demo("sample-data.sql")));
    TargetSql(ReadFile(Demo("target-schema.sql")));
    CliTarget = Dir.File("cli-target.db");
    WriteFile(CliTarget, "");
    RunResult r = RunTabulo({"dest_sql=" + Demo("target-schema.sql"), "database=" + CliTarget});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    RemoveBadFiles();
  }

  // The statuses and rejected rows of a command-line run of the session.
  struct CliRun {
    int ExitCode;
    std::vector<std::string> Statuses;
    long long Rejected;
  };
  // Appends [SourceDB] and [TargetDB] sections to a copy of the demo session. The command-line run
  // then reads the fixture's source.db and writes to CliTarget, not to the window's target.db.
  CliRun RunOnCommandLine(const std::string& name) {
    const std::string file = Dir.File("cli-" + name);
    WriteFile(file, ReadFile(Demo("sessions/" + name)) + "[SourceDB]\nDatabase=" +
                        Dir.File("source.db") + "\n[TargetDB]\nDatabase=" + CliTarget + "\n");
    const std::string report = Dir.File("report.json");
    RunResult r = RunTabulo({"session=" + file, "report=" + report});
    // Rejected is counted straight after the run and before RemoveBadFiles below. It therefore
    // holds exactly this run's rejects.
    CliRun run{r.ExitCode, {}, RejectedLines()};
    const std::string json = ReadFile(report);
    // Takes the word of each "status" key that is directly followed by "rows_read", in report
    // order. The match depends on that key order and on the single space after each colon. Words
    // are lower-cased so they compare with WindowStatuses.
    const std::regex status("\"status\": \"([A-Za-z]+)\", \"rows_read\"");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), status);
         it != std::sregex_iterator(); ++it) {
      std::string word = (*it)[1];
      std::transform(word.begin(), word.end(), word.begin(), ::tolower);
      run.Statuses.push_back(word);
    }
    // Clears this run's bad files, so a later window run is counted alone.
    RemoveBadFiles();
    return run;
  }

  template <class W>
  void RunInTheWindow(const std::string& name, int summary, int convert) {
    const std::string file = Dir.File(name);
    WriteFile(file, ReadFile(Demo("sessions/" + name)));
    auto kind = TConvertTypeOptions::CreateFromSessionFile(file);
    ASSERT_TRUE(kind);
    Wizard = std::make_unique<W>(*kind, *Factory, Manager);
    Wizard->OpenSessionFile(file);
    ASSERT_EQ(Current(), summary) << TakeMessage();
    Click(summary, "btnNext");
    ASSERT_EQ(Current(), convert);
  }
  // One lower-cased word per item of the last run, in item order, so the list compares directly
  // with CliRun::Statuses.
  std::vector<std::string> WindowStatuses() const {
    std::vector<std::string> words;
    for (const auto& item :
         Wizard->ViewConfiguration().ExecuteController().Executor().LastResult().Items) {
      std::string word(ItemStatusWord(item.Status));
      std::transform(word.begin(), word.end(), word.begin(), ::tolower);
      words.push_back(word);
    }
    return words;
  }
  // Compares count(*) of each named table between the window's target.db and CliTarget. The table
  // name is pasted into the SQL as written.
  void ExpectSameRows(const std::vector<std::string>& tables) {
    for (const std::string& t : tables)
      EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from " + t),
                QueryInt(CliTarget, "select count(*) from " + t))
          << t;
  }

  std::string CliTarget;
};

// Both items succeed on the command line, and the window run must match it: the same row counts,
// 800 products, the same statuses and the same reject count.
TEST_F(DemoSetSessionsTest, ReferenceTablesRunAsOnTheCommandLine) {
  const CliRun cli = RunOnCommandLine("reference-tables.ula");
  ASSERT_EQ(cli.ExitCode, 0);
  ASSERT_EQ(cli.Statuses, (std::vector<std::string>{"success", "success"}));
  RunInTheWindow<TNToNWizard>("reference-tables.ula", 3, 4);
  ExpectSameRows({"cities", "products"});
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from products"), 800);
  EXPECT_EQ(WindowStatuses(), cli.Statuses);
  EXPECT_EQ(RejectedLines(), cli.Rejected);
}

// The command line exits with 2, both items are "partly", and it writes 20 reject lines. The
// window must copy the same 39980 orders and reject the same 20 rows.
TEST_F(DemoSetSessionsTest, SimilarOrdersRunAsOnTheCommandLine) {
  const CliRun cli = RunOnCommandLine("orders.uls");
  ASSERT_EQ(cli.ExitCode, 2);
  ASSERT_EQ(cli.Statuses, (std::vector<std::string>{"partly", "partly"}));
  RunInTheWindow<TNTo1Wizard>("orders.uls", 2, 3);
  ExpectSameRows({"orders"});
  EXPECT_EQ(QueryInt(Dir.File("target.db"), "select count(*) from orders"), 39980);
  EXPECT_EQ(WindowStatuses(), cli.Statuses);
  EXPECT_EQ(cli.Rejected, 20);
  EXPECT_EQ(RejectedLines(), cli.Rejected);
}

}  // namespace
