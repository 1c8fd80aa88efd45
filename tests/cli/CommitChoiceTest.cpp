// The rows per transaction a user chooses ("tabulo copy --commit N|all",
// "commit=N|all" for session= runs, the session key "RowsPerCommit")
// change only where the commits fall: the rows, the rejects, the bad file,
// the counts and the statuses are those of the copy at the setting of
// config.ini. A value that is no count is refused before anything is
// written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CliFixture.h"

using ::testing::HasSubstr;

namespace tabulo::test {
namespace {

class CommitChoiceTest : public CliFixture {
 protected:
  // Two tables: 2,500 rows of which the target's CHECK refuses every row
  // whose n is 13 (a row of a batch in the middle of the copy), and a
  // table of 30 rows.
  void SetUp() override {
    CliFixture::SetUp();
    Sql(Source,
        "create table t(id integer primary key, n integer, s text);"
        "with recursive c(i) as (select 1 union all select i + 1 from c where i < 2500)"
        " insert into t select i, i % 1000, 'row ' || i from c;"
        "create table u(id integer primary key, v real);"
        "with recursive c(i) as (select 1 union all select i + 1 from c where i < 30)"
        " insert into u select i, i / 4.0 from c;");
    Sql(Template,
        "create table t(id integer primary key, n integer check (n <> 13), s text);"
        "create table u(id integer primary key, v real);");
  }

  // A fresh target, then the run; what the run left, as one text.
  std::string Outcome(const std::vector<std::string>& args) {
    std::filesystem::remove(Target);
    std::filesystem::remove_all(Dir.File("documents"));
    std::filesystem::copy_file(Template, Target);
    const std::string report = Dir.File("run.json");
    std::vector<std::string> withReport = args;
    if (args.front() == "copy") {
      withReport.insert(withReport.end(), {"--report", report, "--errors", "0"});
    } else {
      withReport.push_back("report=" + report);
    }
    const RunResult r = Run(withReport);
    std::string badFile;
    const std::string bad = Dir.File("documents/Tabulo/t_bad.csv");
    if (std::filesystem::exists(bad)) badFile = ReadFile(bad);
    return "exit " + std::to_string(r.ExitCode) + "\n" +
           Json(report,
                "[(i['source'], i['status'], i['rows_read'], i['rows_stored'], "
                "i['rows_rejected']) for i in r['items']]") +
           QueryText(Target,
                     "select count(*) || ' ' || total(id * n) || ' ' || group_concat(s, '') "
                     "from (select * from t order by id)") +
           "\n" + QueryText(Target, "select count(*) || ' ' || total(id * v) from u") + "\n" +
           badFile;
  }

  // A session of both tables with errors unlimited; extra lines go into
  // its [Load] section.
  std::string SessionOf(const std::string& extra) {
    return Session("both.ula",
                   "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
                   "SelectedItems=t,u\nLoadType=Append\nTableMaps=-1;t;t|-1;u;u\n"
                   "LoadRowsType=All\nErrorsToAllow=0\n" +
                       extra,
                   Source, Target);
  }

  const std::string Template = Dir.File("template.db");
};

TEST_F(CommitChoiceTest, EveryChoiceCopiesTheRowsRejectsAndCountsOfTheSetting) {
  const std::string expected = Outcome({"copy", Source, Target, "t", "u"});
  // The copy went through, with its one rejected row in every batch size.
  ASSERT_THAT(expected, HasSubstr("2500, 2497, 3)")) << expected;
  EXPECT_EQ(Outcome({"copy", Source, Target, "t", "u", "--commit", "1"}), expected);
  for (const std::string choice : {"7", "all"}) {
    SCOPED_TRACE(choice);
    EXPECT_EQ(Outcome({"copy", Source, Target, "t", "u", "--commit=" + choice}), expected);
    EXPECT_EQ(Outcome({"session=" + SessionOf(""), "commit=" + choice}), expected);
    EXPECT_EQ(Outcome({"session=" + SessionOf("RowsPerCommit=" + choice + "\n")}), expected);
  }
  EXPECT_EQ(Outcome({"session=" + SessionOf("")}), expected);
  // commit= overrides the session's own choice.
  EXPECT_EQ(Outcome({"session=" + SessionOf("RowsPerCommit=5\n"), "commit=all"}), expected);
}

// --save writes the choice as the session's key, and a run of that file
// takes it; without --commit the file holds no key.
TEST_F(CommitChoiceTest, SaveWritesTheChoiceOnlyWhenGiven) {
  std::filesystem::copy_file(Template, Target);
  const std::string saved = Dir.File("saved.ula");
  RunResult r =
      Run({"copy", Source, Target, "u", "--load", "replace", "--commit", "ALL", "--save", saved});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_THAT(ReadFile(saved), HasSubstr("RowsPerCommit=all"));
  const std::string plain = Dir.File("plain.ula");
  r = Run({"copy", Source, Target, "u", "--load", "replace", "--save", plain});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(ReadFile(plain).find("RowsPerCommit"), std::string::npos);
  r = Run({"session=" + saved});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(QueryText(Target, "select count(*) from u"), "30");
}

// A value that is no count, or a count below one, is refused with what to
// give instead, and the target is left as it was.
TEST_F(CommitChoiceTest, ValuesThatAreNoCountAreRefusedBeforeAnythingIsWritten) {
  std::filesystem::copy_file(Template, Target);
  const struct {
    std::vector<std::string> Args;
    std::string Message;
  } cases[] = {
      {{"copy", Source, Target, "--commit", "0"},
       "--commit takes a count of rows per transaction from 1 to 2147483647, or all, not \"0\"."},
      {{"copy", Source, Target, "--commit", "many"}, "or all, not \"many\"."},
      {{"copy", Source, Target, "--commit", "2147483648"}, "not \"2147483648\"."},
      {{"session=" + SessionOf(""), "commit=-5"},
       "commit=-5: give commit=N (rows per transaction, from 1 to 2147483647) or commit=all"},
      {{"session=" + SessionOf(""), "commit=1e3"}, "commit=1e3: give commit=N"},
      {{"session=" + SessionOf("RowsPerCommit=lots\n")},
       "RowsPerCommit=lots in " + Dir.File("both.ula") +
           ": give a count of rows per transaction from 1 to 2147483647, or all"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.back());
    const RunResult r = Run(c.Args);
    EXPECT_EQ(r.ExitCode, 1) << r.Out << r.Err;
    EXPECT_THAT(r.Err, HasSubstr(c.Message));
    EXPECT_EQ(QueryText(Target, "select count(*) from t"), "0");
  }
}

}  // namespace
}  // namespace tabulo::test
