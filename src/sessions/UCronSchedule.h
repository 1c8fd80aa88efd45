// A crontab schedule read the way cron reads it: five time fields (minute,
// hour, day of month, month, day of week) or one "@" word. It answers
// whether a text is a schedule at all (with the reason when not), when it
// next runs, and what it means in plain words; and it turns the simple
// forms the schedule editor offers (daily, chosen weekdays, monthly, every
// N minutes) into a text and back.
//
// Fields accept "*", numbers, ranges "a-b", steps "*/n" and "a-b/n", lists
// joined by ",", and three-letter month and day names in any letter case;
// day of week 7 is Sunday like 0. When both day fields are restricted a
// day runs when either matches, as in cron. Times are local times.
#pragma once

#include <bitset>
#include <ctime>
#include <string>
#include <vector>

class TCronSchedule {
 public:
  // The simple forms of the editor; Custom is any other schedule.
  enum class TKind { Daily, Weekly, Monthly, EveryMinutes, Custom };
  struct TForm {
    TKind Kind = TKind::Daily;
    int Hour = 2;
    int Minute = 0;
    // Days of the week for Weekly, 0 = Sunday ... 6 = Saturday.
    std::vector<int> Weekdays;
    int DayOfMonth = 1;
    int IntervalMinutes = 15;
    // The text for Custom.
    std::string Text;
  };

  // Raises Exception with the reason ("Minute: 61 is out of range 0-59.")
  // when the text is not a schedule.
  explicit TCronSchedule(const std::string& text);

  // True when text parses; otherwise false and the reason in *error.
  static bool Check(const std::string& text, std::string* error = nullptr);

  // The schedule text with blanks between fields made single.
  const std::string& Text() const { return FText; }
  // "@reboot": runs when the computer starts, never at a time.
  bool AtStartup() const { return FAtStartup; }

  // The next count times, after `after`, at which the schedule runs
  // (whole minutes, local time), looking at most eight years ahead; fewer
  // when it runs more rarely (never, for "0 0 31 2 *" or "@reboot").
  std::vector<std::time_t> NextRuns(std::time_t after, int count) const;

  // The schedule in plain words: "Every day at 02:30", "Every Monday to
  // Friday at 22:00", "Every 15 minutes", "On day 1 of every month at
  // 03:00", "At every start of the computer".
  std::string Describe() const;
  // A run time in plain words: "Monday, 14 December 2026 at 02:30".
  static std::string DescribeTime(std::time_t when);
  // The name of a day of the week, 0 = "Sunday" ... 6 = "Saturday".
  static std::string DayName(int day);

  // The text of a form (Custom: its Text, trimmed), and the form of a text:
  // a text of one of the simple forms gives that form, any other Custom.
  static std::string Build(const TForm& form);
  static TForm Recognize(const std::string& text);

 private:
  using TBits = std::bitset<64>;
  struct TField {
    TBits Bits;
    // Written as "*" or "*/n": the day rule treats it as unrestricted.
    bool Star = false;
  };

  bool DayMatches(const std::tm& day) const;
  std::string DescribeTimeOfDay() const;
  std::string DescribeDays() const;

  std::string FText;
  bool FAtStartup = false;
  TField FMinute, FHour, FDayOfMonth, FMonth, FDayOfWeek;
};
