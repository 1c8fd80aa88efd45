/*
 * Turns a cron text into one 64-bit set per time field, with bit v set when value v is allowed,
 * and answers every question from those bits. The constructor splits the text into fields or
 * expands an "@" word through a nested parse, and ParseField turns each field's entries, ranges
 * and steps into bits. NextRuns walks calendar days, then hours and minutes, against the bits.
 * Describe turns the bits into English, and Build and Recognize convert between editor forms and
 * text.
 */
#include "UCronSchedule.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "UException.h"
#include "UStrUtils.h"

namespace {

const char* const kMonthNames[] = {"January", "February", "March",     "April",
                                   "May",     "June",     "July",      "August",
                                   "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// One time field: its name in messages, its range, and the first value
// its three-letter names stand for (none when it has no names).
struct TCronField {
  const char* Name;
  int Min;
  int Max;
  const char* const* Names;
  int NameCount;
  int FirstNamed;
};

const TCronField kMinuteField{"Minute", 0, 59, nullptr, 0, 0};
const TCronField kHourField{"Hour", 0, 23, nullptr, 0, 0};
const TCronField kDayOfMonthField{"Day of month", 1, 31, nullptr, 0, 0};
// A name maps to FirstNamed plus its index, so "mar" gives 3 and "sun" gives 0. Day of week allows
// 7 so that the second Sunday parses, while "sun" never yields 7.
const TCronField kMonthField{"Month", 1, 12, kMonthNames, 12, 1};
const TCronField kDayOfWeekField{"Day of week", 0, 7, kDayNames, 7, 0};

// "@" words and the five fields they stand for ("@reboot" has none).
struct TAtWord {
  const char* Word;
  const char* Fields;
};
const TAtWord kAtWords[] = {{"@reboot", ""},           {"@yearly", "0 0 1 1 *"},
                            {"@annually", "0 0 1 1 *"}, {"@monthly", "0 0 1 * *"},
                            {"@weekly", "0 0 * * 0"},   {"@daily", "0 0 * * *"},
                            {"@midnight", "0 0 * * *"}, {"@hourly", "0 * * * *"}};

const char* const kShapeError =
    "A schedule has five fields (minute, hour, day of month, month, day of week) or is one of "
    "@reboot, @hourly, @daily, @weekly, @monthly, @yearly.";

// Tabs count as blanks and the empty pieces between repeated blanks are dropped, so "0  2\t* * *"
// gives five fields.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  for (const std::string& word : Split(ReplaceAll(text, "\t", " "), ' '))
    if (!word.empty()) fields.push_back(word);
  return fields;
}

[[noreturn]] void ThrowOutOfRange(const std::string& text, const TCronField& field) {
  throw Exception(std::string(field.Name) + ": " + text + " is out of range " +
                  IntToStr(field.Min) + "-" + IntToStr(field.Max) + ".");
}

// An all-digit text up to 1000 is a number and must lie in the field's range, so "61" for minutes
// throws out of range. Otherwise the three-letter names are tried in any case. An all-digit text
// still unmatched, such as a very long one, is also out of range, and anything else is not a
// number.
int ParseValue(const std::string& text, const TCronField& field) {
  int64_t value = 0;
  bool digits = !text.empty() && std::all_of(text.begin(), text.end(),
                                             [](char c) { return c >= '0' && c <= '9'; });
  if (digits && TryStrToInt64(text, value) && value <= 1000) {
    if (value < field.Min || value > field.Max)
      ThrowOutOfRange(text, field);
    return int(value);
  }
  for (int i = 0; i < field.NameCount; ++i)
    if (SameText(text, std::string(field.Names[i]).substr(0, 3))) return field.FirstNamed + i;
  if (digits)
    ThrowOutOfRange(text, field);
  throw Exception(std::string(field.Name) + ": \"" + text + "\" is not a " +
                  (field.NameCount ? "number or a three-letter name." : "number."));
}

std::bitset<64> ParseField(const std::string& text, const TCronField& field) {
  std::bitset<64> bits;
  for (const std::string& item : Split(text, ',')) {
    if (item.empty())
      throw Exception(std::string(field.Name) + ": \"" + text + "\" has an empty list entry.");
    const size_t slash = item.find('/');
    const std::string base = item.substr(0, slash);
    int step = 1;
    if (slash != std::string::npos) {
      const std::string stepText = item.substr(slash + 1);
      int64_t s = 0;
      if (!TryStrToInt64(stepText, s) || s < 1 || s > field.Max)
        throw Exception(std::string(field.Name) + ": the step \"" + stepText +
                        "\" is not a number from 1 to " + IntToStr(field.Max) + ".");
      step = int(s);
    }
    int low = field.Min, high = field.Max;
    if (base != "*") {
      const size_t dash = base.find('-');
      low = ParseValue(base.substr(0, dash), field);
      // Only the first "-" splits, so "1-5" gives 1 and 5, and "5" alone gives the same low and
      // high.
      high = dash == std::string::npos ? low : ParseValue(base.substr(dash + 1), field);
      if (high < low)
        throw Exception(std::string(field.Name) + ": the range \"" + base + "\" runs backwards.");
      // A bare value with a step, such as "5/10", is refused. The values are parsed first, so a
      // bad value is reported before this.
      if (slash != std::string::npos && dash == std::string::npos)
        throw Exception(std::string(field.Name) + ": a step needs \"*\" or a range before it (\"" +
                        item + "\").");
    }
    // "*" uses the whole field range, so in day of week it also sets bit 7, which the constructor
    // folds into 0. Every entry sets at least its low value.
    for (int v = low; v <= high; v += step) bits.set(size_t(v));
  }
  return bits;
}

std::vector<int> Values(const std::bitset<64>& bits, int min, int max) {
  std::vector<int> values;
  for (int v = min; v <= max; ++v)
    if (bits.test(size_t(v))) values.push_back(v);
  return values;
}

// "a, b and c"
std::string JoinWords(const std::vector<std::string>& words) {
  std::string out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += i + 1 == words.size() ? " and " : ", ";
    out += words[i];
  }
  return out;
}

// Sorted values as words: a run of three or more neighbours is one word
// made of its ends ("1-5", "Monday to Friday"), any other value its own.
template <typename TName>
std::vector<std::string> RangeWords(const std::vector<int>& values, TName name,
                                    const std::string& to) {
  std::vector<std::string> words;
  for (size_t i = 0; i < values.size();) {
    size_t j = i;
    while (j + 1 < values.size() && values[j + 1] == values[j] + 1) ++j;
    // Runs of two stay separate: {1,2,3,5,6} with " to " gives "1 to 3", "5" and "6".
    if (j - i >= 2) {
      words.push_back(name(values[i]) + to + name(values[j]));
    } else {
      for (size_t k = i; k <= j; ++k) words.push_back(name(values[k]));
    }
    i = j + 1;
  }
  return words;
}

template <typename TName>
std::string NameList(const std::vector<int>& values, TName name) {
  return JoinWords(RangeWords(values, name, " to "));
}

std::string TwoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string Clock(int hour, int minute) { return TwoDigits(hour) + ":" + TwoDigits(minute); }

std::string Capitalized(std::string text) {
  if (!text.empty()) text[0] = AsciiUpper(text[0]);
  return text;
}

// The step s when values are 0, s, 2s, ... and s divides count, so that
// every gap, also the one around the end of the field, is s long.
int EvenStep(const std::vector<int>& values, int count) {
  // Minutes {0,15,30,45} with count 60 give 15. {0,25,50} give 0, because 60 is not a multiple of
  // 25, and such lists are spelled out instead. values[1] is above 0 because the values are rising
  // and distinct, so the modulo never divides by zero.
  if (values.size() < 2 || values[0] != 0) return 0;
  const int step = values[1];
  if (count % step != 0 || int(values.size()) != count / step) return 0;
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] != int(i) * step) return 0;
  return step;
}

bool IsNumber(const std::string& text) {
  int64_t v = 0;
  // A text with a sign or a blank is refused even when it parses, so only bare digits like "30"
  // count.
  return TryStrToInt64(text, v) && text.find_first_of("+- ") == std::string::npos;
}

}  // namespace

TCronSchedule::TCronSchedule(const std::string& text) {
  if (text.find_first_of("\r\n") != std::string::npos)
    throw Exception("A schedule is one line.");
  std::vector<std::string> fields = Fields(text);
  // A single field starting with "@" must be one of the known words; an unknown one gets the shape
  // message.
  if (fields.size() == 1 && !fields[0].empty() && fields[0][0] == '@') {
    const std::string word = LowerCase(fields[0]);
    for (const TAtWord& at : kAtWords) {
      if (word != at.Word) continue;
      FText = word;
      FAtStartup = *at.Fields == '\0';
      if (!FAtStartup) {
        // The expansion is parsed like typed text to fill the bits, while FText keeps the
        // lowercased "@" word.
        TCronSchedule expanded(at.Fields);
        FMinute = expanded.FMinute;
        FHour = expanded.FHour;
        FDayOfMonth = expanded.FDayOfMonth;
        FMonth = expanded.FMonth;
        FDayOfWeek = expanded.FDayOfWeek;
      }
      return;
    }
    throw Exception(kShapeError);
  }
  if (fields.size() != 5) throw Exception(kShapeError);
  const TCronField* fieldRules[] = {&kMinuteField, &kHourField, &kDayOfMonthField,
                                    &kMonthField, &kDayOfWeekField};
  TField* targets[] = {&FMinute, &FHour, &FDayOfMonth, &FMonth, &FDayOfWeek};
  for (size_t i = 0; i < 5; ++i) {
    targets[i]->Bits = ParseField(fields[i], *fieldRules[i]);
    targets[i]->Star = fields[i][0] == '*';
  }
  if (FDayOfWeek.Bits.test(7)) FDayOfWeek.Bits.reset(7).set(0);
  FText = Join(fields, " ");
}

bool TCronSchedule::Check(const std::string& text, std::string* error) {
  try {
    TCronSchedule schedule(text);
    return true;
  } catch (const Exception& e) {
    if (error) *error = e.Message();
    return false;
  }
}

bool TCronSchedule::DayMatches(const std::tm& day) const {
  const bool byMonthDay = FDayOfMonth.Bits.test(size_t(day.tm_mday));
  const bool byWeekDay = FDayOfWeek.Bits.test(size_t(day.tm_wday));
  if (FDayOfMonth.Star || FDayOfWeek.Star) return byMonthDay && byWeekDay;
  return byMonthDay || byWeekDay;
}

std::vector<std::time_t> TCronSchedule::NextRuns(std::time_t after, int count) const {
  std::vector<std::time_t> runs;
  if (FAtStartup || count <= 0) return runs;
  std::tm start{};
  localtime_r(&after, &start);
  // Starts at the next whole minute: after 10:15:42 and after 10:15:00 both give 10:16:00, so a
  // run at `after` itself is not returned.
  const std::time_t first = after - start.tm_sec + 60;
  constexpr int kDaysAhead = 8 * 366;
  // At most 8 × 366 days are walked; a schedule that never matches, like day 31 of February, ends
  // with an empty list.
  for (int d = 0; d < kDaysAhead; ++d) {
    std::tm day{};
    day.tm_year = start.tm_year;
    day.tm_mon = start.tm_mon;
    // mktime normalizes day numbers past the month's end, so d counts forward across months and
    // years. tm_isdst -1 lets mktime choose whether summer time applies.
    day.tm_mday = start.tm_mday + d;
    day.tm_hour = 12;  // noon exists on every day, whatever the clock change
    day.tm_isdst = -1;
    std::mktime(&day);
    if (!FMonth.Bits.test(size_t(day.tm_mon + 1)) || !DayMatches(day)) continue;
    for (int h = 0; h < 24; ++h) {
      if (!FHour.Bits.test(size_t(h))) continue;
      for (int m = 0; m < 60; ++m) {
        if (!FMinute.Bits.test(size_t(m))) continue;
        std::tm t{};
        t.tm_year = day.tm_year;
        t.tm_mon = day.tm_mon;
        t.tm_mday = day.tm_mday;
        t.tm_hour = h;
        t.tm_min = m;
        t.tm_isdst = -1;
        const std::time_t when = std::mktime(&t);
        // A time the clock skips when it goes forward does not exist.
        if (t.tm_hour != h || t.tm_min != m) continue;
        // Times before the first whole minute are skipped, and so is any time not after the last
        // one kept, which keeps the list strictly rising.
        if (when < first || (!runs.empty() && when <= runs.back())) continue;
        runs.push_back(when);
        if (int(runs.size()) == count) return runs;
      }
    }
  }
  return runs;
}

std::string TCronSchedule::DescribeDays() const {
  const std::vector<int> monthDays = Values(FDayOfMonth.Bits, 1, 31);
  const std::vector<int> weekDays = Values(FDayOfWeek.Bits, 0, 6);
  const std::vector<int> months = Values(FMonth.Bits, 1, 12);
  const bool byMonthDay = monthDays.size() < 31;
  const bool byWeekDay = weekDays.size() < 7;
  const std::string monthDayText =
      "on day " + NameList(monthDays, [](int v) { return IntToStr(v); });
  const std::string weekDayText =
      "every " + NameList(weekDays, [](int v) { return std::string(kDayNames[v]); });
  std::string text;
  if (byMonthDay && byWeekDay) {
    const bool either = !FDayOfMonth.Star && !FDayOfWeek.Star;
    // With both day fields restricted and neither starred, either day suffices: "on day 1 of every
    // month and every Monday". With one starred, both must match, and substr(6) drops "every " so
    // the text reads "if it falls on Sunday and Friday".
    text = monthDayText + " of every month" + (either ? " and " : " if it falls on ") +
           weekDayText.substr(either ? 0 : 6);
  } else if (byMonthDay) {
    // With months restricted, " of every month" is left out because " of <months>" follows, as in
    // "on day 1 of January".
    text = monthDayText + (months.size() < 12 ? "" : " of every month");
  } else if (byWeekDay) {
    text = weekDayText;
  } else if (months.size() < 12) {
    text = "every day";
  }
  if (months.size() < 12)
    text += (byMonthDay && !byWeekDay ? " of " : " in ") +
            NameList(months, [](int v) { return std::string(kMonthNames[v - 1]); });
  return text;
}

std::string TCronSchedule::DescribeTimeOfDay() const {
  const std::vector<int> minutes = Values(FMinute.Bits, 0, 59);
  const std::vector<int> hours = Values(FHour.Bits, 0, 23);
  std::string hourText;
  if (hours.size() < 24) {
    // Hours 9 to 17 without gaps give " from 09:00 to 17:59", and {1,5} gives " in the hours 01
    // and 05". hours is never empty, since every field sets at least one bit.
    const bool oneRange = hours.back() - hours.front() + 1 == int(hours.size());
    hourText = oneRange ? " from " + Clock(hours.front(), 0) + " to " + Clock(hours.back(), 59)
                        : " in the hours " + NameList(hours, TwoDigits);
  }
  if (minutes.size() == 60) return "every minute" + hourText;
  if (const int step = EvenStep(minutes, 60)) return "every " + IntToStr(step) + " minutes" + hourText;
  const std::string list = NameList(minutes, [](int v) { return IntToStr(v); });
  return (minutes.size() == 1 ? "at minute " : "at minutes ") + list + " of every hour" + hourText;
}

std::string TCronSchedule::Describe() const {
  if (FAtStartup) return "At every start of the computer";
  const std::vector<int> minutes = Values(FMinute.Bits, 0, 59);
  const std::vector<int> hours = Values(FHour.Bits, 0, 23);
  const std::string days = DescribeDays();
  // Up to six clock times are listed in full: "30 2,14 * * *" gives "Every day at 02:30 and
  // 14:30". More times use the time-of-day wording.
  if (minutes.size() * hours.size() <= 6) {
    std::vector<std::string> times;
    for (int h : hours)
      for (int m : minutes) times.push_back(Clock(h, m));
    return Capitalized(days.empty() ? "every day" : days) + " at " + JoinWords(times);
  }
  return Capitalized(DescribeTimeOfDay() + (days.empty() ? "" : ", " + days));
}

std::string TCronSchedule::DescribeTime(std::time_t when) {
  std::tm t{};
  localtime_r(&when, &t);
  return std::string(kDayNames[t.tm_wday]) + ", " + IntToStr(t.tm_mday) + " " +
         kMonthNames[t.tm_mon] + " " + IntToStr(t.tm_year + 1900) + " at " +
         Clock(t.tm_hour, t.tm_min);
}

std::string TCronSchedule::DayName(int day) { return kDayNames[((day % 7) + 7) % 7]; }

std::string TCronSchedule::Build(const TForm& form) {
  const std::string time = IntToStr(form.Minute) + " " + IntToStr(form.Hour);
  switch (form.Kind) {
    case TKind::Daily:
      return time + " * * *";
    case TKind::Weekly: {
      std::set<int> days;
      // Days are taken modulo 7, deduplicated and sorted, and runs of three or more are joined by
      // "-": {1,2,3,4,5} gives "1-5", and {1,3} gives "1,3".
      for (int d : form.Weekdays) days.insert(d % 7);
      if (days.empty()) throw Exception("Choose at least one day of the week.");
      const std::vector<int> sorted(days.begin(), days.end());
      return time + " * * " +
             Join(RangeWords(sorted, [](int v) { return IntToStr(v); }, "-"), ",");
    }
    case TKind::Monthly:
      return time + " " + IntToStr(form.DayOfMonth) + " * *";
    case TKind::EveryMinutes:
      return form.IntervalMinutes <= 1 ? "* * * * *"
                                       : "*/" + IntToStr(form.IntervalMinutes) + " * * * *";
    case TKind::Custom:
      break;
  }
  return Trim(form.Text);
}

TCronSchedule::TForm TCronSchedule::Recognize(const std::string& text) {
  TForm form;
  form.Kind = TKind::Custom;
  form.Text = Trim(text);
  // A text that does not parse, and any "@" word (one field), comes back as Custom with the
  // trimmed text.
  if (!Check(text)) return form;
  const TCronSchedule schedule(text);
  const std::vector<std::string> f = Fields(text);
  if (f.size() != 5) return form;
  // Only bare numbers set the time; anything else in minute or hour leaves EveryMinutes as the
  // only possible form.
  const bool atTime = IsNumber(f[0]) && IsNumber(f[1]);
  if (atTime) {
    form.Minute = int(StrToInt64Def(f[0], 0));
    form.Hour = int(StrToInt64Def(f[1], 0));
  }
  // The checks run in this order, so "0 2 * * *" is Daily. Weekly needs a day of week not starting
  // with "*", such as "1-5" or "mon,wed". It takes its days from the parsed bits, so names and 7
  // arrive as 0 to 6.
  if (atTime && f[2] == "*" && f[3] == "*" && f[4] == "*") {
    form.Kind = TKind::Daily;
  } else if (atTime && f[2] == "*" && f[3] == "*" && f[4][0] != '*') {
    form.Kind = TKind::Weekly;
    form.Weekdays = Values(schedule.FDayOfWeek.Bits, 0, 6);
  } else if (atTime && IsNumber(f[2]) && f[3] == "*" && f[4] == "*") {
    form.Kind = TKind::Monthly;
    form.DayOfMonth = int(StrToInt64Def(f[2], 1));
  } else if (f[1] == "*" && f[2] == "*" && f[3] == "*" && f[4] == "*" &&
             (f[0] == "*" || (StartsText("*/", f[0]) && IsNumber(f[0].substr(2))))) {
    form.Kind = TKind::EveryMinutes;
    form.IntervalMinutes = f[0] == "*" ? 1 : int(StrToInt64Def(f[0].substr(2), 1));
  }
  return form;
}
