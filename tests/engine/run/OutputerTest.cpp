// Outputers and progress monitors: elapsed-time texts, update steps, the
// item end lines of the log and window outputers, and the set progress.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "UConvertStatus.h"
#include "UDBFunctions.h"
#include "UGUIProgressMonitor.h"
#include "ULogConvertOutputer.h"
#include "UMessageListControl.h"
#include "UProgressBarControl.h"
#include "UProgressBatchOutputer.h"
#include "UProgressConvertOutputer.h"
#include "UTextControl.h"

using ::testing::HasSubstr;

namespace {

// Test bar that keeps its maximum and position and counts every SetPosition call in updates, so a
// test can tell how often the display moved, even by a call that leaves the position where it was.
struct Bar : TProgressBarControl {
  int Max() const override { return max; }
  void SetMax(int m) override { max = m; }
  int Position() const override { return pos; }
  void SetPosition(int p) override {
    pos = p;
    ++updates;
  }
  int max = 0, pos = 0, updates = 0;
};

// Test label that keeps the last text and hint it was given.
struct Label : TTextControl {
  std::string Text() const override { return text; }
  void SetText(const std::string& t) override { text = t; }
  void SetHint(const std::string& h) override { hint = h; }
  std::string text, hint;
};

// Test message list that keeps added lines in order; Clear empties it.
struct List : TMessageListControl {
  void AddLine(const std::string& l) override { lines.push_back(l); }
  void Clear() override { lines.clear(); }
  std::vector<std::string> lines;
};

TEST(FormatElapsedTest, FormatsHoursMinutesAndRoundedSeconds) {
  // Seconds are rounded after the minutes are split off: 2500 ms gives 2 and 3500 ms gives 4 (ties
  // go to the even second), 59999 ms shows as 00:00:60 rather than carrying into a minute, and a
  // negative time shows as zero.
  struct Case {
    double ms;
    const char* text;
  } cases[] = {{0, "00:00:00"},       {1499, "00:00:01"},    {2500, "00:00:02"},
               {3500, "00:00:04"},    {59999, "00:00:60"},   {61000, "00:01:01"},
               {3600000, "01:00:00"}, {3725000, "01:02:05"}, {-5, "00:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(FormatElapsed(c.ms), c.text) << c.ms;
}

// The step is about a hundredth of the total, at least 1 and at most 100: an unknown total (-1) or
// 99 gives 1, 250 gives 3, and 10000 and 50000 both give 100.
TEST(ProgressConvertOutputerTest, StepFollowsTheTotal) {
  EXPECT_EQ(TProgressConvertOutputer::StepFor(-1), 1);
  EXPECT_EQ(TProgressConvertOutputer::StepFor(99), 1);
  EXPECT_EQ(TProgressConvertOutputer::StepFor(250), 3);
  EXPECT_EQ(TProgressConvertOutputer::StepFor(10000), 100);
  EXPECT_EQ(TProgressConvertOutputer::StepFor(50000), 100);
}

TEST(GUIProgressMonitorTest, UpdatesOnlyOnMultiplesOfTheStepWithPercentAndRemainingTime) {
  Bar bar;
  Label status, percent, error;
  TGUIProgressMonitor m;
  m.Bind(&bar, &status, &percent, &error);
  // The clock reads 1000 ms against a start tick of 0, so elapsed time is exactly one second and
  // the remaining time can be traced: 126 rows took 1 s, so the 124 left take about 0.98 s, shown
  // as 00:00:01.
  double now = 1000;
  m.Clock = [&] { return now; };
  m.StartTick = 0;
  m.SetTotal(250);
  // Set by hand to the step StepFor gives for a total of 250.
  m.Step = 3;
  const int before = bar.updates;
  // 4 is not a multiple of 3, so the bar stays as it was.
  m.Update(4);
  EXPECT_EQ(bar.updates, before);
  now = 1000;
  m.Update(125);  // not a multiple of 3
  EXPECT_EQ(bar.updates, before);
  m.Update(126);
  EXPECT_EQ(bar.pos, 126);
  // 126 of 250 is 50.4 %, shown as a whole percent.
  EXPECT_EQ(percent.text, "50 %");
  EXPECT_THAT(status.text, HasSubstr("126 records / 250 records    Elapsed: 00:00:01"));
  EXPECT_THAT(status.text, HasSubstr("Remaining: 00:00:01"));
}

// A bar repaints whenever it moves: with an interval, the rows' progress
// shows once per interval, the first step after a new total at once.
TEST(GUIProgressMonitorTest, AnIntervalLetsTheDisplayChangeOncePerInterval) {
  Bar bar;
  Label status, percent, error;
  TGUIProgressMonitor m;
  m.Bind(&bar, &status, &percent, &error);
  double now = 0;
  m.Clock = [&] { return now; };
  m.MinShowIntervalMs = 40;
  // A new total makes the next update show at once; after that, rows show only when 40 ms have
  // passed since the last shown one.
  m.SetTotal(1000);
  const int before = bar.updates;
  for (int p = 1; p <= 1000; ++p) {
    now = p * 0.1;  // a row every 0.1 ms: 100 ms in all
    m.Update(p);
  }
  // At 0.1, 40.1 and 80.1 ms.
  EXPECT_EQ(bar.updates - before, 3);
  // 801 is the last row shown: the next chance would be at 120.1 ms, after the last row at 100 ms.
  EXPECT_EQ(bar.pos, 801);
  // The clock stays at 100 ms, yet the first update after the new total still shows.
  m.SetTotal(2000);
  m.Update(900);
  EXPECT_EQ(bar.pos, 900);
  // The finishing count is shown no matter what the interval is.
  m.FinishAt(1000);
  EXPECT_EQ(bar.pos, 1000);
}

// With an unknown total the bar's maximum is kept one above the position, so the bar never looks
// full while rows still come in; the status shows the count as a lower bound and a zero remaining
// time.
TEST(GUIProgressMonitorTest, UnknownTotalShowsTheLowerBoundAndNoRemainingTime) {
  Bar bar;
  Label status, percent, error;
  TGUIProgressMonitor m;
  m.Bind(&bar, &status, &percent, &error);
  m.Clock = [] { return 5000.0; };
  m.StartTick = 0;
  m.SetTotal(-1);
  EXPECT_TRUE(m.UnknownTotal());
  m.Update(40);
  EXPECT_EQ(bar.max, 41);
  EXPECT_EQ(bar.pos, 40);
  EXPECT_EQ(status.text, "40 records / > 40 records    Elapsed: 00:00:05    Remaining: 00:00:00");
  // Finishing sets the maximum to the final count, so the bar ends full.
  m.FinishAt(40);
  EXPECT_EQ(bar.max, 40);
}

// Six billion rows do not fit the bar's int range: the bar is scaled so half the rows give half
// the maximum, while the texts keep the exact counts.
TEST(GUIProgressMonitorTest, CountsBeyondTheBarsRangeKeepTheBarInRangeAndTellExactRows) {
  Bar bar;
  Label status, percent, error;
  TGUIProgressMonitor m;
  m.Bind(&bar, &status, &percent, &error);
  m.Clock = [] { return 1000.0; };
  m.StartTick = 0;
  m.SetTotal(6000000000);
  m.Update(3000000000);
  EXPECT_GT(bar.max, 0);
  EXPECT_EQ(bar.pos, bar.max / 2);
  EXPECT_EQ(percent.text, "50 %");
  EXPECT_THAT(status.text, HasSubstr("3000000000 records / 6000000000 records"));
  m.SetTotal(-1);
  // 2147483700 is just above the largest 32-bit int; the position must still stay within the bar's
  // maximum.
  m.Update(2147483700);
  EXPECT_GT(bar.max, 0);
  EXPECT_LE(bar.pos, bar.max);
  EXPECT_THAT(status.text, HasSubstr("2147483700 records / > 2147483700 records"));
}

// After an error and the finish, the log holds the error text, the source and target descriptions,
// the end line with rows and elapsed time, and the count of rejected rows; each line ends in CRLF.
TEST(LogConvertOutputerTest, EndLineCarriesRowsElapsedAndRejectedRows) {
  tabulo::test::TempDir dir;
  TConvertStatus status;
  TLogConvertOutputer out;
  out.SetLogFile(dir.File("out.log"));
  out.SetStatus(&status);
  out.Attach();
  status.Start();
  status.ConvertedRows = 7;
  status.ErrorCount = 3;
  status.SourceDesc = "SRC";
  status.DestDesc = "DST";
  status.ErrorText = "bad row";
  status.RaiseError();
  status.Finish();
  const std::string log = tabulo::test::ReadFile(dir.File("out.log"));
  EXPECT_THAT(log, HasSubstr("] bad row\r\n"));
  EXPECT_THAT(log, HasSubstr("] SRC\r\n"));
  EXPECT_THAT(log, HasSubstr("] DST\r\n"));
  // Only the prefix of the elapsed time is checked, which holds for any run under ten seconds.
  EXPECT_THAT(log, HasSubstr("] 7 records    Elapsed: 00:00:0"));
  EXPECT_THAT(log, HasSubstr(".  3 rows can not convert.\r\n"));
}

TEST(ProgressConvertOutputerTest, EndShowsStatusAndErrorTextsAndListsTheLine) {
  Bar bar;
  Label status, percent, error;
  List list;
  TConvertStatus st;
  TProgressConvertOutputer out;
  out.Bind(&bar, &status, &list, &percent, &error);
  out.SetStatus(&st);
  out.Attach();
  // The total is known before Start, so the bar's maximum is set from it.
  st.TotalRows = 10;
  st.Start();
  st.ConvertedRows = 9;
  st.ErrorCount = 1;
  st.ErrorText = "row 4 failed";
  st.RaiseError();
  st.Message = "Maxinum error count (0) exceeded. ";
  st.Finish();
  // The error raised during the item comes first in the list, and the end line comes last.
  EXPECT_EQ(list.lines.front(), "row 4 failed");
  EXPECT_THAT(list.lines.back(), HasSubstr("9 records,    Elapsed: "));
  EXPECT_THAT(list.lines.back(), HasSubstr(".    1 rows can not convert."));
  EXPECT_EQ(status.text, list.lines.back());
  // The error label puts a fixed prefix before the status Message.
  EXPECT_EQ(error.text, "Error, please see log.    Maxinum error count (0) exceeded. ");
  EXPECT_EQ(bar.pos, 9);
  EXPECT_EQ(percent.text, "90 %");
  // Clear empties both the list and the status label.
  out.Clear();
  EXPECT_TRUE(list.lines.empty());
  EXPECT_EQ(status.text, "");
}

// The copy inside SQLite tells its total only after the item started: the
// bar and the status take it then.
TEST(ProgressConvertOutputerTest, ATotalToldAfterTheStartIsShown) {
  Bar bar;
  Label status, percent, error;
  List list;
  TConvertStatus st;
  TProgressConvertOutputer out;
  out.Bind(&bar, &status, &list, &percent, &error);
  out.SetStatus(&st);
  out.Attach();
  st.TotalRows = -1;
  st.Start();
  st.TotalRows = 400;
  st.ConvertedRows = 100;
  // A progress event takes the total told after Start: 100 of 400 gives 25 %.
  st.RaiseProgress();
  EXPECT_EQ(bar.max, 400);
  EXPECT_EQ(bar.pos, 100);
  EXPECT_EQ(percent.text, "25 %");
  EXPECT_THAT(status.text, HasSubstr("100 records / 400 records"));
}

TEST(ProgressConvertOutputerTest, EndShowsTheDateValuesStoredAsTheyCame) {
  Bar bar;
  Label status, percent, error;
  List list;
  TConvertStatus st;
  TProgressConvertOutputer out;
  out.Bind(&bar, &status, &list, &percent, &error);
  out.SetStatus(&st);
  out.Attach();
  st.TotalRows = 10;
  st.Start();
  st.ConvertedRows = 10;
  st.DateNotes = {"Date field a: read month first"};
  st.UnconvertedFields = {{"shipped", 4, "31/12/2023 25:00"}};
  st.ValuesUnconverted = 4;
  st.Finish();
  // The three lines are the date note, the line for the unconverted field, and the end line.
  ASSERT_EQ(list.lines.size(), 3u);
  EXPECT_EQ(list.lines[0], "Date field a: read month first");
  EXPECT_EQ(list.lines[1],
            "Date field shipped: 4 values fit no notation of its date format and were stored as "
            "they came; the first: \"31/12/2023 25:00\". Choose the field's format in the field "
            "grid or in the session file (DestFields), or \"detect per record\".");
  EXPECT_THAT(status.text, HasSubstr(".    4 date values not converted (stored as they came)."));
  // Dates stored as they came are not errors, so the error label stays empty.
  EXPECT_EQ(error.text, "");
  // The next item starts without them.
  st.Start();
  EXPECT_TRUE(st.DateLines().empty());
  EXPECT_EQ(st.ValuesUnconverted, 0);
}

// Success and Partly items move the bar and Failed ones do not, so two of three items are done.
TEST(ProgressBatchOutputerTest, FailedItemsDoNotAdvanceTheBar) {
  Bar bar;
  Label status, percent, error;
  TProgressBatchOutputer out;
  out.Bind(&bar, &status, "tables", &percent, &error);
  // A fixed clock keeps the elapsed part of the status text steady.
  out.Monitor().Clock = [] { return 0.0; };
  out.ClearResults();
  out.SetItemCount(3);
  const TItemStatus statuses[] = {TItemStatus::Success, TItemStatus::Failed, TItemStatus::Partly};
  const char* names[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    out.SelectItem(names[i]);
    out.SetItemStatus(statuses[i]);
    out.SetItemDest(names[i]);
  }
  EXPECT_EQ(out.ItemsDone(), 2);
  EXPECT_EQ(bar.pos, 2);
  EXPECT_THAT(status.text, HasSubstr("2 tables / 3 tables"));
  // Finish adds the total record count to the status text.
  out.Finish(42);
  EXPECT_THAT(status.text, HasSubstr("    Total Records: 42"));
}

}  // namespace
