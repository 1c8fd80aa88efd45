#include "USqliteDateFormatParser.h"

#include <algorithm>
#include <cstdint>

#include "UAppConfig.h"
#include "UStrUtils.h"

namespace {

using TToken = TSqliteDateFormatParser::TToken;

struct TTokenName {
  const char* Group;
  TToken Token;
};

// Pattern group text to the part it carries. "(\d{2})" is a two-digit year
// unless it follows the seconds, where it is a two-digit fraction; "(\d)"
// after the seconds is a one-digit fraction (see TokensOf).
const TTokenName TokenNames[] = {
    {R"((\d{4}))", TToken::Year4},
    {R"((\d{2}))", TToken::Year2},
    {R"((1[0-2]|0?[0-9]))", TToken::Month},
    {R"((1[0-2]|0[0-9]))", TToken::Month},
    {R"(([^\d\s\-\\]*))", TToken::MonthWord},
    {R"(([1|2][0-9]|3[0-1]|0?[0-9]))", TToken::Day},
    {R"(([1|2][0-9]|3[0-1]|0[0-9]))", TToken::Day},
    {R"((2[0-4]|1[0-9]|0?[0-9]))", TToken::Hour},
    {R"(([0-5]?[0-9]))", TToken::Minute},
    {R"((0?[0-9]|[1-5][0-9]))", TToken::Second},
    {R"((\d{3}))", TToken::Fraction},
    {R"((\d{6}))", TToken::Fraction},
    {R"((\d{7}))", TToken::Fraction},
    {R"((\d{9}))", TToken::Fraction},
    {R"(([^\d\s]*))", TToken::AmPm},
};

// The groups of a pattern: every text that starts with "(" and runs to the
// next ")" without another "(" in between, in order.
std::vector<std::string> GroupsOf(const std::string& pattern) {
  std::vector<std::string> groups;
  size_t open = pattern.find('(');
  while (open != std::string::npos) {
    size_t close = pattern.find(')', open);
    if (close == std::string::npos) break;
    size_t inner = pattern.find('(', open + 1);
    if (inner != std::string::npos && inner < close) {
      open = inner;
      continue;
    }
    groups.push_back(pattern.substr(open, close - open + 1));
    open = pattern.find('(', close);
  }
  return groups;
}

std::vector<TToken> TokensOf(const std::string& pattern) {
  std::vector<TToken> tokens;
  for (const std::string& g : GroupsOf(pattern)) {
    TToken t = TToken::None;
    for (const auto& n : TokenNames)
      if (g == n.Group) {
        t = n.Token;
        break;
      }
    // Digits right after the seconds are fractions of a second, however
    // many there are.
    const bool afterSecond = !tokens.empty() && tokens.back() == TToken::Second;
    if (afterSecond && (t == TToken::Year2 || g == R"((\d))")) t = TToken::Fraction;
    // A second hour, and the minutes after it, are a time-zone offset.
    const auto seen = [&tokens](TToken k) {
      for (TToken x : tokens)
        if (x == k) return true;
      return false;
    };
    if (t == TToken::Hour && seen(TToken::Hour)) t = TToken::OffsetHour;
    if (t == TToken::Minute && seen(TToken::OffsetHour)) t = TToken::OffsetMinute;
    tokens.push_back(t);
  }
  return tokens;
}

using TScanStep = TSqliteDateFormatParser::TScanStep;
using TKind = TScanStep::TKind;
using TRule = TScanStep::TRule;

struct TRuleName {
  const char* Group;
  TRule Rule;
  int Digits;
};

const TRuleName RuleNames[] = {
    {R"((\d))", TRule::Fixed, 1},
    {R"((\d{2}))", TRule::Fixed, 2},
    {R"((\d{3}))", TRule::Fixed, 3},
    {R"((\d{4}))", TRule::Fixed, 4},
    {R"((\d{6}))", TRule::Fixed, 6},
    {R"((\d{7}))", TRule::Fixed, 7},
    {R"((\d{9}))", TRule::Fixed, 9},
    {R"((1[0-2]|0?[0-9]))", TRule::Month, 0},
    {R"((1[0-2]|0[0-9]))", TRule::Month2, 0},
    {R"(([1|2][0-9]|3[0-1]|0?[0-9]))", TRule::Day, 0},
    {R"(([1|2][0-9]|3[0-1]|0[0-9]))", TRule::Day2, 0},
    {R"((2[0-4]|1[0-9]|0?[0-9]))", TRule::Hour, 0},
    {R"(([0-5]?[0-9]))", TRule::Minute, 0},
    {R"((0?[0-9]|[1-5][0-9]))", TRule::Second, 0},
};

// The scanner of an anchored pattern of numeric groups, separator
// characters and runs of white space; empty for any other pattern. Two
// groups must not touch: a group then always spans the whole run of
// characters it can take, which is what makes one pass enough.
std::vector<TScanStep> ScannerOf(const std::string& pattern) {
  std::vector<TScanStep> steps;
  if (pattern.size() < 2 || pattern.front() != '^' || pattern.back() != '$') return {};
  size_t i = 1;
  const size_t end = pattern.size() - 1;
  while (i < end) {
    const char c = pattern[i];
    TScanStep step;
    if (c == '(') {
      const size_t close = pattern.find(')', i);
      if (close == std::string::npos || close >= end) return {};
      const std::string group = pattern.substr(i, close - i + 1);
      const TRuleName* rule = nullptr;
      for (const auto& r : RuleNames)
        if (group == r.Group) rule = &r;
      if (!rule) return {};
      if (!steps.empty() && steps.back().Kind == TKind::Group) return {};
      step.Kind = TKind::Group;
      step.Rule = rule->Rule;
      step.Digits = rule->Digits;
      i = close + 1;
    } else if (c == '\\' && pattern.compare(i, 3, "\\s+") == 0) {
      step.Kind = TKind::Spaces;
      i += 3;
    } else if (c == '\\' && pattern.compare(i, 2, "\\.") == 0) {
      step.Literal = '.';
      i += 2;
    } else if (c == '-' || c == '/' || c == ':' || c == '_' || c == ',' || c == 'T' || c == 'Z') {
      step.Literal = c;
      ++i;
    } else {
      return {};
    }
    steps.push_back(step);
  }
  return steps;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The run of characters a group took is one its pattern group accepts.
bool Accepts(const TScanStep& step, std::string_view s) {
  for (char c : s.substr(s.empty() ? 0 : 1))
    if (!IsDigit(c)) return false;
  if (s.empty()) return false;
  const char a = s[0];
  const char b = s.size() > 1 ? s[1] : 0;
  switch (step.Rule) {
    case TRule::Fixed:
      return int(s.size()) == step.Digits && IsDigit(a);
    case TRule::Month:
      return s.size() == 1 ? IsDigit(a) : s.size() == 2 && (a == '0' || (a == '1' && b <= '2'));
    case TRule::Month2:
      return s.size() == 2 && (a == '0' || (a == '1' && b <= '2'));
    case TRule::Day:
      if (s.size() == 1) return IsDigit(a);
      return s.size() == 2 &&
             (a == '0' || a == '1' || a == '2' || a == '|' || (a == '3' && b <= '1'));
    case TRule::Day2:
      return s.size() == 2 &&
             (a == '0' || a == '1' || a == '2' || a == '|' || (a == '3' && b <= '1'));
    case TRule::Hour:
      if (s.size() == 1) return IsDigit(a);
      return s.size() == 2 && (a == '0' || a == '1' || (a == '2' && b <= '4'));
    case TRule::Minute:
      if (s.size() == 1) return IsDigit(a);
      return s.size() == 2 && a >= '0' && a <= '5';
    case TRule::Second:
      if (s.size() == 1) return IsDigit(a);
      return s.size() == 2 && a >= '0' && a <= '5';
  }
  return false;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

// The value of a text of ASCII digits; def when it is empty or holds
// anything else. The texts here are pattern captures of at most four digits.
int DigitsValue(std::string_view s, int def) {
  if (s.empty() || s.size() > 9) return def;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return def;
    v = v * 10 + (c - '0');
  }
  return v;
}

enum class THalfDay { None, Am, Pm, Unknown };

THalfDay HalfDayOf(std::string_view word) {
  if (word.empty()) return THalfDay::None;
  for (const char* am : {"AM", "A.M.", "A"})
    if (SameText(word, am)) return THalfDay::Am;
  for (const char* pm : {"PM", "P.M.", "P"})
    if (SameText(word, pm)) return THalfDay::Pm;
  return THalfDay::Unknown;
}

}  // namespace

TSqliteDateFormatParser::TSqliteDateFormatParser()
    : FYearPivot(TAppConfig::Current().TwoDigitYearPivot) {
  Initialize();
  const int n = TDateFormatDetector::Count();
  FGroupTokens.reserve(size_t(n));
  FRowPlans.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    FGroupTokens.push_back(TokensOf(TDateFormatDetector::Pattern(i)));
    const std::string& f = TDateFormatDetector::FormatName(i);
    TRowPlan plan;
    plan.IsoDate = f == "ISODate";
    plan.AmPm = f.find("AM") != std::string::npos;
    plan.MonthWord = ContainsText(f, "MON");
    plan.GroupsMatch = TDateFormatDetector::CaptureCount(i) == int(FGroupTokens.back().size());
    FRowPlans.push_back(plan);
    FScanners.push_back(ScannerOf(TDateFormatDetector::Pattern(i)));
  }
}

void TSqliteDateFormatParser::InitFormats() {
  const int n = TDateFormatDetector::Count();
  for (int i = 0; i < n; ++i) {
    const std::string& f = TDateFormatDetector::FormatName(i);
    if (ContainsText(f, "excel") || f == "yyyymm") continue;
    FConvertibleFormats.Add(f);
  }
}

bool TSqliteDateFormatParser::Scan(int index, std::string_view text, TGroups& groups) const {
  const std::vector<TScanStep>& steps = FScanners[size_t(index)];
  if (steps.empty()) return false;
  size_t pos = 0;
  size_t g = 0;
  const size_t n = text.size();
  for (const TScanStep& step : steps) {
    switch (step.Kind) {
      case TKind::Literal:
        // Letters match in either case, as the patterns are read.
        if (pos >= n || LowerAscii(text[pos]) != LowerAscii(step.Literal)) return false;
        ++pos;
        break;
      case TKind::Spaces: {
        const size_t from = pos;
        while (pos < n && IsSpace(text[pos])) ++pos;
        if (pos == from) return false;
        break;
      }
      case TKind::Group: {
        const size_t from = pos;
        while (pos < n && (IsDigit(text[pos]) || text[pos] == '|')) ++pos;
        const std::string_view run = text.substr(from, pos - from);
        if (g >= groups.size() || !Accepts(step, run)) return false;
        groups[g++] = run;
        break;
      }
    }
  }
  // "$" also matches before a final line feed.
  return pos == n || (pos + 1 == n && text[pos] == '\n');
}

void TSqliteDateFormatParser::AfterConvert() {
  std::string_view t = TrimView(FValue);
  if (t.size() == FValue.size()) return;
  const size_t start = size_t(t.data() - FValue.data());
  const size_t len = t.size();
  FValue.erase(0, start);
  FValue.resize(len);
}

// Rewrites FValue by FFormat. A value whose text does not match the
// format's pattern, whose month word names no month, whose morning/
// afternoon word is no such word, whose month or day does not exist, or
// whose time in UTC falls outside the years 0000 to 9999 stays unchanged:
// the database decides what to do with it.
void TSqliteDateFormatParser::ConvertValue(int index) {
  if (FRowPlans[size_t(index)].IsoDate) return;
  // Translations below change FValue; a value that then fails to convert
  // goes back to its own words.
  FTranslated = false;
  FConverted = Rewrite(index);
  if (!FConverted && FTranslated) FValue.swap(FOriginal);
}

bool TSqliteDateFormatParser::Rewrite(int index) {
  const size_t row = size_t(index);
  const TRowPlan& plan = FRowPlans[row];

  // Regional words into English ones; a format is remembered once it has
  // needed translation, sparing later values the search.
  const bool amPm = FAmPmFormats[row] || (plan.AmPm && FTranslator->HasLocalAmPm(FValue));
  const bool months = FMonthFormats[row] || (plan.MonthWord && FTranslator->HasLocalMonth(FValue));
  if (amPm || months) {
    FOriginal.assign(FValue);
    FTranslated = true;
  }
  if (amPm) {
    FAmPmFormats[row] = true;
    FValue = FTranslator->TranslateAmPm(FValue);
  }
  if (months) {
    FMonthFormats[row] = true;
    FValue = FTranslator->TranslateMonths(FValue);
  }

  const std::vector<TToken>& tokens = FGroupTokens[row];
  // Groups that took no part (optional time-zone minutes) carry nothing.
  std::array<bool, std::tuple_size_v<TGroups>> took{};
  const bool scanned = HasScanner(index);
  if (scanned) {
    if (!Scan(index, TrimView(FValue), FGroups)) return false;
    if (!plan.GroupsMatch || tokens.size() > FGroups.size()) return false;
    took.fill(true);
  } else {
    if (!FDetector->Match(index, TrimView(FValue))) return false;
    if (!plan.GroupsMatch || tokens.size() > FGroups.size()) return false;
    for (size_t g = 0; g < tokens.size(); ++g) took[g] = FDetector->Capture(int(g + 1), FGroups[g]);
  }

  // The parts as numbers; -1 where the format has none.
  int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
  int offsetHour = -1, offsetMinute = 0;
  bool offsetWest = false;
  std::string_view fraction, halfDay;
  // A part that is no run of ASCII digits makes the value no date.
  bool digits = true;
  const auto number = [&digits](std::string_view text) {
    const int v = DigitsValue(text, -1);
    if (v < 0) digits = false;
    return v;
  };
  for (size_t g = 0; g < tokens.size(); ++g) {
    if (!took[g]) continue;
    // The scanner's groups are runs of digits; the pattern engine's may
    // hold blanks.
    const std::string_view cap = scanned ? FGroups[g] : TrimView(FGroups[g]);
    switch (tokens[g]) {
      case TToken::Year4:
        year = number(cap);
        break;
      case TToken::Year2:
        year = FullYear(number(cap));
        break;
      case TToken::Month:
        month = number(cap);
        break;
      case TToken::MonthWord:
        month = FTranslator->MonthNumber(cap);
        if (month == 0) return false;
        break;
      case TToken::Day:
        day = number(cap);
        break;
      case TToken::Hour:
        hour = number(cap);
        break;
      case TToken::Minute:
        minute = number(cap);
        break;
      case TToken::Second:
        second = number(cap);
        break;
      case TToken::Fraction:
        fraction = cap;
        break;
      case TToken::AmPm:
        halfDay = cap;
        break;
      case TToken::OffsetHour:
        offsetHour = number(cap);
        // The sign stands right before the hours; none (or "|") is east.
        offsetWest = FGroups[g].data() > TrimView(FValue).data() && FGroups[g].data()[-1] == '-';
        break;
      case TToken::OffsetMinute:
        offsetMinute = number(cap);
        break;
      case TToken::None:
        break;
    }
  }
  if (!digits) return false;
  if (hour < 0) minute = second = -1;
  if (minute < 0) second = -1;
  if (second < 0) fraction = {};

  // A month or day that does not exist is no date of this format; a year
  // and month without a day ("yyyy-mm") is the month's first day.
  const bool hasDate = year >= 0;
  if (hasDate) {
    if (month < 1 || month > 12) return false;
    if (day < 0) day = 1;
    if (day < 1 || day > DaysInMonth(year, month)) return false;
  }

  // 12-hour clock: 12 AM is midnight, 12 PM is noon, 1 to 11 PM add 12.
  if (hour >= 0 && plan.AmPm) {
    const THalfDay half = HalfDayOf(halfDay);
    if (half == THalfDay::Unknown) return false;
    if (half == THalfDay::Pm && hour >= 1 && hour < 12) hour += 12;
    if (half == THalfDay::Am && hour == 12) hour = 0;
  }

  // A time with an offset is written as the same instant in UTC, and the
  // hour 24 of a date as the next day's hour 0, as SQLite reads both.
  if (hasDate && hour >= 0 && (offsetHour >= 0 || hour >= 24)) {
    int64_t seconds =
        int64_t(hour) * 3600 + int64_t(std::max(minute, 0)) * 60 + std::max(second, 0);
    if (offsetHour >= 0) {
      const int64_t offset = int64_t(offsetHour) * 3600 + int64_t(offsetMinute) * 60;
      seconds += offsetWest ? offset : -offset;
    }
    int64_t days = DaysFromCivil(year, month, day);
    const int64_t dayShift = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    days += dayShift;
    seconds -= dayShift * 86400;
    CivilFromDays(days, year, month, day);
    if (year < 0 || year > 9999) return false;
    hour = int(seconds / 3600);
    if (minute >= 0) minute = int(seconds / 60 % 60);
    if (second >= 0) second = int(seconds % 60);
  }

  // The result is written in place into a buffer large enough for every
  // part; the buffer keeps its capacity from value to value.
  FResult.resize(32 + fraction.size());
  char* const begin = FResult.data();
  char* out = begin;
  const auto put2 = [&out](int v) {
    *out++ = char('0' + v / 10 % 10);
    *out++ = char('0' + v % 10);
  };
  if (hasDate) {
    put2(year / 100);
    put2(year % 100);
    *out++ = '-';
    put2(month);
    *out++ = '-';
    put2(day);
  }
  if (hour >= 0) {
    if (hasDate) *out++ = ' ';
    put2(hour);
    if (minute >= 0) {
      *out++ = ':';
      put2(minute);
    }
    if (second >= 0) {
      *out++ = ':';
      put2(second);
    }
    if (!fraction.empty()) {
      *out++ = '.';
      for (char c : fraction) *out++ = c;
    }
  }
  FResult.resize(size_t(out - begin));
  FValue.swap(FResult);
  return true;
}
