/*
 * Tests the logging layer. Loggers pass each line to the sinks whose level admits it. A file sink
 * time-stamps lines with CRLF endings and reopens the file by name, and a memory sink can be
 * capped in characters. Error collection feeds the error report hook. Loggers are looked up by a
 * name that ignores case, and the global logger and the report hook are shared process state, so
 * the last test puts the hook back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "TestSupport.h"
#include "UAppHooks.h"
#include "UException.h"
#include "UExceptionStat.h"
#include "UFileLogAppender.h"
#include "ULog.h"
#include "UMemoryLogAppender.h"

using tabulo::test::ReadFile;
using tabulo::test::TempDir;

namespace {
// Collects what reaches it.
class TRecordingAppender : public TLogAppender {
 public:
  std::vector<std::string> Lines;
  // Records each text exactly as the logger hands it over, so tests see the "[level]\ttext" form
  // without a time stamp.
  void Append(std::string_view text) override { Lines.emplace_back(text); }
};
}  // namespace

TEST(LoggingTest, LinesReachOnlySinksOfTheirLevelOrBelow) {
  TLogger logger("routing");
  // debug has no level set and so receives every level from debug up.
  TRecordingAppender debug, info, error;
  info.SetLevelInfo();
  error.SetLevelError();
  for (auto* a : {&debug, &info, &error}) logger.AddAppender(a);

  logger.Debug("d");
  logger.Info("i");
  logger.Warn("w");
  logger.Error("e");
  logger.Fatal("f");
  EXPECT_EQ(debug.Lines, (std::vector<std::string>{"[debug]\td", "[info]\ti", "[warn]\tw",
                                                   "[error]\te", "[fatal]\tf"}));
  EXPECT_EQ(info.Lines,
            (std::vector<std::string>{"[info]\ti", "[warn]\tw", "[error]\te", "[fatal]\tf"}));
  EXPECT_EQ(error.Lines, (std::vector<std::string>{"[error]\te", "[fatal]\tf"}));
}

TEST(LoggingTest, IsEnabledFollowsTheSinks) {
  TLogger logger("enabled");
  EXPECT_FALSE(logger.IsEnabled(llFatal));  // no sink: nothing is worth formatting
  TRecordingAppender error;
  error.SetLevelError();
  logger.AddAppender(&error);
  EXPECT_FALSE(logger.IsEnabled(llDebug));
  EXPECT_TRUE(logger.IsEnabled(llError));
  logger.RemoveAppender(&error);
  logger.Error("after removal");
  EXPECT_TRUE(error.Lines.empty());
}

TEST(LoggingTest, LoggerNamesIgnoreCase) {
  // "GLOBAL", in any case, names the global logger; any other name gets a logger of its own.
  EXPECT_EQ(&TLog::GetLogger("GLOBAL"), &TLog::GlobalLogger());
  EXPECT_EQ(&TLog::GetLogger("CmdLine"), &TLog::GetLogger("cmdline"));
  EXPECT_NE(&TLog::GetLogger("cmdline"), &TLog::GlobalLogger());
}

TEST(LoggingTest, FileSinkWritesTimeStampedCrLfLines) {
  TempDir dir;
  TFileLogAppender sink(dir.File("exception.log"));
  sink.SetLevelError();
  TLogger logger("file");
  logger.AddAppender(&sink);
  // Info stays out of an error-level file; each written line reads "[date time:milliseconds]
  // [error]\ttext\r\n".
  logger.Info("not written");
  logger.Error("Something failed");
  logger.Error("second");
  std::string text = ReadFile(dir.File("exception.log"));
  std::regex line(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3}\] \[error\]\tSomething failed\r\n)"
                  R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3}\] \[error\]\tsecond\r\n)");
  EXPECT_TRUE(std::regex_match(text, line)) << text;
}

// The file stays open between lines, yet every line lands in the file its
// name names at that moment: after the file is removed, renamed or
// replaced, and when lines go to two files in turn.
TEST(LoggingTest, FileSinkFollowsTheNameFromLineToLine) {
  TempDir dir;
  const std::string a = dir.File("a.log");
  const std::string b = dir.File("b.log");
  // Strips each bracketed "[...] " group, which removes the time stamp, so only the texts and CRLF
  // endings are compared.
  auto text = [](const std::string& file) {
    std::string t = ReadFile(file);
    return std::regex_replace(t, std::regex(R"(\[[^\]]*\] )"), "");
  };
  AppendLogLine(a, "one");
  AppendLogLine(b, "other");
  AppendLogLine(a, "two");
  EXPECT_EQ(text(a), "one\r\ntwo\r\n");
  EXPECT_EQ(text(b), "other\r\n");
  // After removal, the next line creates the file anew instead of going into the deleted one.
  std::remove(a.c_str());
  AppendLogLine(a, "three");
  EXPECT_EQ(text(a), "three\r\n");
  // After a rename, the old file keeps "three" and a new file takes the name.
  std::rename(a.c_str(), dir.File("old.log").c_str());
  AppendLogLine(a, "four");
  EXPECT_EQ(text(a), "four\r\n");
  EXPECT_EQ(text(dir.File("old.log")), "three\r\n");
  tabulo::test::WriteFile(dir.File("new.log"), "new\r\n");
  // When another file takes the name, the line is appended after that file's own content.
  std::rename(dir.File("new.log").c_str(), a.c_str());
  AppendLogLine(a, "five");
  EXPECT_EQ(text(a), "new\r\nfive\r\n");
  // Several lines at once: each stamped, in order, after the others.
  const std::string_view lines[] = {"six", "", "seven"};
  AppendLogLines(a, lines, 3);
  EXPECT_EQ(text(a), "new\r\nfive\r\nsix\r\n\r\nseven\r\n");
  const std::regex stamped(R"((\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3}\] [a-z]*\r\n)+)");
  const std::string raw = ReadFile(a);
  // A stamp "[YYYY-MM-DD HH:MM:SS:mmm] " is 1 + 10 + 1 + 12 + 1 + 1 = 26 characters. So the
  // substring starts at the stamp of "five", and every line from there, the empty one included,
  // must be stamped.
  EXPECT_TRUE(std::regex_match(raw.substr(raw.find("five") - 26), stamped)) << raw;
}

TEST(LoggingTest, FileSinkWithEmptyNameAcceptsLinesAndWritesNothing) {
  TFileLogAppender sink("");
  // An empty file name makes both the sink and AppendLogLine do nothing rather than raise.
  EXPECT_NO_THROW(sink.Append("anything"));
  EXPECT_NO_THROW(AppendLogLine("", "text"));
}

TEST(LoggingTest, UnwritableLogFileRaisesToTheCaller) {
  TempDir dir;
  // "plain" is a regular file, so no file can be created below it and the append raises.
  tabulo::test::WriteFile(dir.File("plain"), "x");
  try {
    AppendLogLine(dir.File("plain/sub.log"), "text");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_THAT(e.Message(), ::testing::StartsWith("Cannot create \""));
  }
}

TEST(LoggingTest, MemorySinkKeepsTimeTabAndTextLines) {
  TMemoryLogAppender sink;
  // Memory lines read "date time:milliseconds", a tab, then the text as appended, each ending in
  // CRLF; unlike the file sink, the time has no brackets.
  sink.Append("[error]\tone");
  sink.Append("[error]\ttwo");
  std::regex text(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3}\t\[error\]\tone\r\n)"
                  R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3}\t\[error\]\ttwo\r\n)");
  EXPECT_TRUE(std::regex_match(sink.GetText(), text)) << sink.GetText();
  sink.Clear();
  EXPECT_EQ(sink.GetText(), "");
}

TEST(LoggingTest, CappedMemorySinkKeepsExactlyTheCapWithSixDots) {
  // Each entry is about 123 characters: 24 for time and tab, 97 or 98 of text and 2 for CRLF.
  // Twenty of them far exceed 1024, so the oldest text is dropped and replaced by six dots, the
  // total staying exactly 1024 with the last entry whole.
  TMemoryLogAppender sink(1024);
  std::string last;
  for (int i = 0; i < 20; ++i) {  // 20 lines of 100 characters and more
    last = "line " + std::to_string(i) + " " + std::string(90, char('a' + i));
    sink.Append(last);
  }
  const std::string& text = sink.GetText();
  EXPECT_EQ(text.size(), 1024u);
  EXPECT_EQ(text.substr(0, 6), "......");
  EXPECT_EQ(text.substr(text.size() - last.size() - 2), last + "\r\n");
}

TEST(LoggingTest, CappedMemorySinkNeverSplitsACharacter) {
  TMemoryLogAppender sink(100);
  for (int i = 0; i < 10; ++i) sink.Append("\xC3\xA9\xC3\xA9\xC3\xA9 \xE2\x82\xAC\xE2\x82\xAC");
  const std::string& text = sink.GetText();
  ASSERT_EQ(text.substr(0, 6), "......");
  size_t chars = 0;
  // Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx; the cap of
  // 100 is met in characters, not bytes.
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  EXPECT_EQ(chars, 100u);
  // The byte right after the dots starts a character, so the cut fell on a character boundary.
  EXPECT_NE(static_cast<unsigned char>(text[6]) & 0xC0, 0x80);
}

TEST(LoggingTest, CollectedErrorsAreShownOnceAndOnlyWithACollector) {
  int shown = 0;
  std::string shownText;
  TAppHooks::SetShowErrorReport([&](const std::string& m) {
    ++shown;
    shownText = m;
  });
  TLog::GlobalLogger().Error("before collection");
  TExceptionStat::ShowCollectedErrors("Convert Has Exception.");
  EXPECT_EQ(shown, 0);  // no collector, as in command-line mode

  TExceptionStat::StartErrorCollection();
  TLog::GlobalLogger().Info("info is not collected");
  EXPECT_FALSE(TExceptionStat::HasCollectedErrors());
  TLog::GlobalLogger().Error("collected");
  EXPECT_TRUE(TExceptionStat::HasCollectedErrors());
  TExceptionStat::ShowCollectedErrors("Convert Has Exception.");
  EXPECT_EQ(shown, 1);
  // The hook receives the title passed to ShowCollectedErrors.
  EXPECT_EQ(shownText, "Convert Has Exception.");
  TExceptionStat::ShowCollectedErrors("Convert Has Exception.");
  EXPECT_EQ(shown, 1);  // cleared after showing
  TExceptionStat::StopErrorCollection();
  // After stopping, the global logger has no sink that admits even fatal lines.
  EXPECT_FALSE(TLog::GlobalLogger().IsEnabled(llFatal));
  // Puts the hook back so that later tests do not call a lambda holding this test's finished
  // locals.
  TAppHooks::SetShowErrorReport(nullptr);
}
