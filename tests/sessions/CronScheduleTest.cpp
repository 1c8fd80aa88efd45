// Crontab schedules: which texts cron reads, when they run next, what they
// mean in words, and the editor's simple forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "UCronSchedule.h"
#include "UException.h"

namespace {

// Runs a test in a fixed time zone and restores the process's one.
class TimeZone {
 public:
  // Remembers whether TZ was set and its value, so the destructor can restore or unset it; tzset
  // makes the C library reread the zone.
  explicit TimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) Old = old, HadOld = true;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (HadOld)
      ::setenv("TZ", Old.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string Old;
  bool HadOld = false;
};

// Parses the text as local time in the current zone; tm_isdst -1 lets mktime decide whether summer
// time applies.
std::time_t Local(const char* text) {
  std::tm t{};
  ::strptime(text, "%Y-%m-%d %H:%M:%S", &t);
  t.tm_isdst = -1;
  return std::mktime(&t);
}

// Formats each of up to count next runs after the given time as date, minute and weekday in local
// time, so cases compare as text.
std::vector<std::string> Runs(const std::string& schedule, const char* after, int count = 5) {
  std::vector<std::string> out;
  for (std::time_t t : TCronSchedule(schedule).NextRuns(Local(after), count)) {
    char buf[32];
    std::tm tm{};
    localtime_r(&t, &tm);
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M %a", &tm);
    out.push_back(buf);
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(CronScheduleTest, CheckNamesWhatIsWrong) {
  struct Case {
    const char* Text;
    const char* Error;  // empty: valid
  } cases[] = {
      {"30 2 * * *", ""},
      {"*/5 8-17 * * mon-FRI", ""},
      {"0 2 1,15 jan-jun 7", ""},
      {"0 9-17/2 * * *", ""},
      {"  0   3 * * *  ", ""},
      {"@Daily", ""},
      {"@reboot", ""},
      {"* * * *", "A schedule has five fields"},
      {"* * * * * *", "A schedule has five fields"},
      {"", "A schedule has five fields"},
      {"@sometimes", "A schedule has five fields"},
      {"61 * * * *", "Minute: 61 is out of range 0-59."},
      {"0 24 * * *", "Hour: 24 is out of range 0-23."},
      {"0 0 0 * *", "Day of month: 0 is out of range 1-31."},
      {"0 0 * 13 *", "Month: 13 is out of range 1-12."},
      {"0 0 * * 8", "Day of week: 8 is out of range 0-7."},
      {"0 0 * * funday", "Day of week: \"funday\" is not a number or a three-letter name."},
      {"x 0 * * *", "Minute: \"x\" is not a number."},
      {"0 5-3 * * *", "Hour: the range \"5-3\" runs backwards."},
      {"*/0 * * * *", "Minute: the step \"0\" is not a number from 1 to 59."},
      {"5/10 * * * *", "Minute: a step needs \"*\" or a range before it"},
      {"1,,2 * * * *", "Minute: \"1,,2\" has an empty list entry."},
      {"0 1 * * ;rm", "Day of week: \";rm\" is not a number or a three-letter name."},
      {"0 1 * * *\n* * * * *", "A schedule is one line."},
  };
  for (const auto& c : cases) {
    std::string error;
    // Check answers validity and writes the reason.
    const bool valid = TCronSchedule::Check(c.Text, &error);
    EXPECT_EQ(valid, *c.Error == '\0') << c.Text;
    if (!valid) {
      // Only the start of the message is compared, since rfind at 0 matches a prefix.
      EXPECT_EQ(error.rfind(c.Error, 0), 0u) << c.Text << " -> " << error;
    }
  }
  // The constructor throws where Check fails.
  EXPECT_THROW(TCronSchedule("61 * * * *"), Exception);
  // Text keeps single blanks between fields and drops outer ones.
  EXPECT_EQ(TCronSchedule("  0   3 * * *  ").Text(), "0 3 * * *");
}

TEST(CronScheduleTest, NextRunsFollowCronsRules) {
  // A fixed UTC zone keeps the results the same on every host.
  TimeZone utc("UTC");
  struct Case {
    const char* Schedule;
    const char* After;
    int Count;
    Strings Expected;
  } cases[] = {
      {"30 2 * * *",
       "2026-12-14 10:00:00",
       5,
       {"2026-12-15 02:30 Tue", "2026-12-16 02:30 Wed", "2026-12-17 02:30 Thu",
        "2026-12-18 02:30 Fri", "2026-12-19 02:30 Sat"}},
      // Later the same minute is not a run; the same day later is.
      {"30 2 * * *", "2026-12-14 02:29:59", 2, {"2026-12-14 02:30 Mon", "2026-12-15 02:30 Tue"}},
      {"30 2 * * *", "2026-12-14 02:30:00", 2, {"2026-12-15 02:30 Tue", "2026-12-16 02:30 Wed"}},
      {"*/15 * * * *",
       "2026-12-31 23:07:00",
       5,
       {"2026-12-31 23:15 Thu", "2026-12-31 23:30 Thu", "2026-12-31 23:45 Thu",
        "2027-01-01 00:00 Fri", "2027-01-01 00:15 Fri"}},
      {"0 22 * * 1-5",
       "2026-12-18 23:00:00",
       3,
       {"2026-12-21 22:00 Mon", "2026-12-22 22:00 Tue", "2026-12-23 22:00 Wed"}},
      // Both day fields restricted: a day runs when either matches.
      {"0 0 1,15 * fri",
       "2026-12-01 00:00:00",
       5,
       {"2026-12-04 00:00 Fri", "2026-12-11 00:00 Fri", "2026-12-15 00:00 Tue",
        "2026-12-18 00:00 Fri", "2026-12-25 00:00 Fri"}},
      // A step on a star day field keeps the other day field a filter.
      {"0 0 1-7 * */7", "2026-12-01 00:00:00", 2, {"2026-12-06 00:00 Sun", "2027-01-03 00:00 Sun"}},
      {"0 12 * jan,jul 7", "2026-12-31 00:00:00", 2, {"2027-01-03 12:00 Sun", "2027-01-10 12:00 Sun"}},
      {"0 0 29 2 *",
       "2026-03-01 00:00:00",
       5,
       {"2028-02-29 00:00 Tue", "2032-02-29 00:00 Sun"}},
      {"0 0 31 2 *", "2026-03-01 00:00:00", 5, {}},
      {"@reboot", "2026-03-01 00:00:00", 5, {}},
      {"@monthly", "2026-12-14 00:00:00", 2, {"2027-01-01 00:00 Fri", "2027-02-01 00:00 Mon"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Runs(c.Schedule, c.After, c.Count), c.Expected) << c.Schedule << " after " << c.After;
  }
}

// A time the clock skips in spring does not run; the hour repeated in
// autumn runs once.
TEST(CronScheduleTest, ClockChangesSkipMissingTimesAndRunRepeatedOnesOnce) {
  // A POSIX zone rule with summer time: the spring day has no 02:30, so it has no run, and the
  // autumn 02:30 happens twice but runs once.
  TimeZone cet("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(Runs("30 2 * * *", "2027-03-27 12:00:00", 2),
            (Strings{"2027-03-29 02:30 Mon", "2027-03-30 02:30 Tue"}));
  EXPECT_EQ(Runs("30 2 * * *", "2027-10-30 12:00:00", 2),
            (Strings{"2027-10-31 02:30 Sun", "2027-11-01 02:30 Mon"}));
}

TEST(CronScheduleTest, DescribesSchedulesInPlainWords) {
  struct Case {
    const char* Text;
    const char* Words;
  } cases[] = {
      {"30 2 * * *", "Every day at 02:30"},
      {"@daily", "Every day at 00:00"},
      {"0 22 * * 1-5", "Every Monday to Friday at 22:00"},
      {"0 7 * * 1,3,5", "Every Monday, Wednesday and Friday at 07:00"},
      {"0 7 * * 6,0", "Every Sunday and Saturday at 07:00"},
      {"0 3 1 * *", "On day 1 of every month at 03:00"},
      {"0 3 1,15 * *", "On day 1 and 15 of every month at 03:00"},
      {"0 8,12,18 * * *", "Every day at 08:00, 12:00 and 18:00"},
      {"*/15 * * * *", "Every 15 minutes"},
      {"* * * * *", "Every minute"},
      {"*/15 8-17 * * 1-5", "Every 15 minutes from 08:00 to 17:59, every Monday to Friday"},
      {"*/45 * * * *", "At minutes 0 and 45 of every hour"},
      {"5 * * * *", "At minute 5 of every hour"},
      {"0 0 1 1 *", "On day 1 of January at 00:00"},
      {"0 6 * 6-8 *", "Every day in June to August at 06:00"},
      {"0 0 1,15 * fri", "On day 1 and 15 of every month and every Friday at 00:00"},
      {"@reboot", "At every start of the computer"},
  };
  // Describe puts the fields into words: lists and ranges of days, hours, minutes and months are
  // named, and steps become intervals.
  for (const auto& c : cases) EXPECT_EQ(TCronSchedule(c.Text).Describe(), c.Words) << c.Text;

  TimeZone utc("UTC");
  // DescribeTime formats an instant in the current zone.
  EXPECT_EQ(TCronSchedule::DescribeTime(Local("2026-12-14 02:30:00")),
            "Monday, 14 December 2026 at 02:30");
}

TEST(CronScheduleTest, SimpleFormsBuildTextsAndAreRecognisedAgain) {
  using K = TCronSchedule::TKind;
  struct Case {
    TCronSchedule::TForm Form;
    const char* Text;
  };
  // Every form runs at 22:05, so each kind differs only in its own field.
  auto form = [](K kind) {
    TCronSchedule::TForm f;
    f.Kind = kind;
    f.Hour = 22;
    f.Minute = 5;
    return f;
  };
  TCronSchedule::TForm weekly = form(K::Weekly);
  // The unordered weekdays 5,1,2,3,4,0 build the range "0-5": they are sorted and a consecutive
  // run is joined.
  weekly.Weekdays = {5, 1, 2, 3, 4, 0};
  TCronSchedule::TForm monthly = form(K::Monthly);
  monthly.DayOfMonth = 28;
  TCronSchedule::TForm minutes = form(K::EveryMinutes);
  minutes.IntervalMinutes = 10;
  TCronSchedule::TForm custom = form(K::Custom);
  custom.Text = " 0 9-17 * * 1-5 ";
  const Case cases[] = {{form(K::Daily), "5 22 * * *"},
                        {weekly, "5 22 * * 0-5"},
                        {monthly, "5 22 28 * *"},
                        {minutes, "*/10 * * * *"},
                        {custom, "0 9-17 * * 1-5"}};
  for (const auto& c : cases) {
    // Build, then Recognize, then Build again must give the same kind and text; the custom text
    // loses its outer blanks.
    EXPECT_EQ(TCronSchedule::Build(c.Form), c.Text);
    const TCronSchedule::TForm back = TCronSchedule::Recognize(c.Text);
    EXPECT_EQ(back.Kind, c.Form.Kind) << c.Text;
    EXPECT_EQ(TCronSchedule::Build(back), c.Text);
  }
  // Schedules the simple forms cannot hold stay as typed.
  for (const char* text : {"@daily", "0 9-17 * * *", "0 3 * 1 *", "0 3 1 * 1", "*/5 8 * * *"}) {
    const TCronSchedule::TForm back = TCronSchedule::Recognize(text);
    EXPECT_EQ(back.Kind, K::Custom) << text;
    EXPECT_EQ(back.Text, text);
  }
  TCronSchedule::TForm none = form(K::Weekly);
  // A weekly form with no weekdays cannot be built and throws.
  EXPECT_THROW(TCronSchedule::Build(none), Exception);
}

}  // namespace
