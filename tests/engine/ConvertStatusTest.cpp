/*
 * Checks the per-run status record. Start resets the counters and texts but keeps the totals and
 * descriptions, then calls OnStart. SettleTotalRows replaces the total with the converted count
 * only when no error was counted. The Raise methods and Finish call their handler only when one is
 * set.
 */
#include <gtest/gtest.h>

#include "UConvertStatus.h"

TEST(ConvertStatusTest, StartClearsCountersAndTextsButNotTotalsOrDescriptions) {
  TConvertStatus s;
  s.TotalRows = 10;
  s.SourceDesc = "From Table: a";
  s.DestDesc = "To Table: [b]";
  s.ConvertedRows = 4;
  s.ErrorCount = 2;
  s.Message = "m";
  s.ErrorText = "e";
  int started = 0;
  // The handler receives the status object itself, not a copy.
  s.OnStart = [&](TConvertStatus& st) {
    ++started;
    EXPECT_EQ(&st, &s);
  };
  s.Start();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(s.ConvertedRows, 0);
  EXPECT_EQ(s.ErrorCount, 0);
  EXPECT_EQ(s.Message, "");
  EXPECT_EQ(s.ErrorText, "");
  EXPECT_EQ(s.TotalRows, 10);
  EXPECT_EQ(s.SourceDesc, "From Table: a");
  EXPECT_EQ(s.DestDesc, "To Table: [b]");
  EXPECT_GE(s.ElapsedMs(), 0);
}

// With one error the estimated total of 10 stays; with none it becomes the 7 rows actually
// converted.
TEST(ConvertStatusTest, SettleTotalRowsOnlyWithoutErrors) {
  TConvertStatus s;
  s.TotalRows = 10;
  s.ConvertedRows = 7;
  s.ErrorCount = 1;
  s.SettleTotalRows();
  EXPECT_EQ(s.TotalRows, 10);
  s.ErrorCount = 0;
  s.SettleTotalRows();
  EXPECT_EQ(s.TotalRows, 7);
}

// Calls made before any handler is set do nothing and raise no error; afterwards each call runs
// its handler once, and Finish leaves EndTick no earlier than StartTick.
TEST(ConvertStatusTest, EventsWithoutHandlersAreSkippedAndOthersRaised) {
  TConvertStatus s;
  s.RaiseError();
  s.RaiseMessage();
  s.RaiseProgress();
  s.Start();
  s.Finish();
  int errors = 0, messages = 0, progress = 0, ends = 0;
  s.OnError = [&](TConvertStatus&) { ++errors; };
  s.OnMessage = [&](TConvertStatus&) { ++messages; };
  s.OnProgress = [&](TConvertStatus&) { ++progress; };
  s.OnEnd = [&](TConvertStatus&) { ++ends; };
  s.RaiseError();
  s.RaiseMessage();
  s.RaiseProgress();
  s.RaiseProgress();
  s.Finish();
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(progress, 2);
  EXPECT_EQ(ends, 1);
  EXPECT_GE(s.EndTick, s.StartTick);
}
