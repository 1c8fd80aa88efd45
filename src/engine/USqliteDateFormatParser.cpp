#include "USqliteDateFormatParser.h"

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
    tokens.push_back(t);
  }
  return tokens;
}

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

void AppendInt(std::string& out, int v) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = char('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n > 0) out += digits[--n];
}

std::string_view TrimView(std::string_view s) {
  while (!s.empty() && (unsigned char)s.front() <= ' ') s.remove_prefix(1);
  while (!s.empty() && (unsigned char)s.back() <= ' ') s.remove_suffix(1);
  return s;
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

TSqliteDateFormatParser::TSqliteDateFormatParser() {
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
// afternoon word is no such word or whose day does not exist in its month
// stays unchanged: the database decides what to do with it.
void TSqliteDateFormatParser::ConvertValue(int index) {
  if (FRowPlans[size_t(index)].IsoDate) return;
  // Translations below change FValue; a value that then fails to convert
  // goes back to its own words.
  FOriginal.assign(FValue);
  if (!Rewrite(index)) FValue.swap(FOriginal);
}

bool TSqliteDateFormatParser::Rewrite(int index) {
  const size_t row = size_t(index);
  const TRowPlan& plan = FRowPlans[row];

  // Regional words into English ones; a format is remembered once it has
  // needed translation, sparing later values the search.
  if (FAmPmFormats[row] || (plan.AmPm && FTranslator->HasLocalAmPm(FValue))) {
    FAmPmFormats[row] = true;
    FValue = FTranslator->TranslateAmPm(FValue);
  }
  if (FMonthFormats[row] || (plan.MonthWord && FTranslator->HasLocalMonth(FValue))) {
    FMonthFormats[row] = true;
    FValue = FTranslator->TranslateMonths(FValue);
  }

  if (!FDetector->Match(index, TrimView(FValue))) return false;
  if (!plan.GroupsMatch) return false;
  const std::vector<TToken>& tokens = FGroupTokens[row];

  std::string_view year, month, day, hour, minute, second, fraction, halfDay;
  int monthNumber = 0;
  bool hasMonth = false, hasYear2 = false;
  bool hasHour = false, hasMinute = false;
  for (int g = 1; g <= int(tokens.size()); ++g) {
    std::string_view cap;
    // Groups that took no part (optional time-zone minutes) carry nothing.
    if (!FDetector->Capture(g, cap)) continue;
    cap = TrimView(cap);
    switch (tokens[size_t(g - 1)]) {
      case TToken::Year4:
        year = cap;
        hasYear2 = false;
        break;
      case TToken::Year2:
        year = cap;
        hasYear2 = true;
        break;
      case TToken::Month:
        month = cap;
        monthNumber = DigitsValue(cap, 0);
        hasMonth = true;
        break;
      case TToken::MonthWord:
        monthNumber = FTranslator->MonthNumber(cap);
        if (monthNumber == 0) return false;
        month = {};
        hasMonth = true;
        break;
      case TToken::Day:
        day = cap;
        break;
      case TToken::Hour:
        // Later hours and minutes belong to a time-zone offset.
        if (!hasHour) hour = cap;
        hasHour = true;
        break;
      case TToken::Minute:
        if (!hasMinute) minute = cap;
        hasMinute = true;
        break;
      case TToken::Second:
        second = cap;
        break;
      case TToken::Fraction:
        fraction = cap;
        break;
      case TToken::AmPm:
        halfDay = cap;
        break;
      case TToken::None:
        break;
    }
  }

  // A day that does not exist in its month is no date of this format.
  if (!year.empty() && hasMonth && !day.empty()) {
    const int y = hasYear2 ? 2000 + DigitsValue(year, 0) : DigitsValue(year, 0);
    const int d = DigitsValue(day, 0);
    if (monthNumber < 1 || monthNumber > 12 || d < 1 || d > DaysInMonth(y, monthNumber))
      return false;
  }

  // 12-hour clock: 12 AM is midnight, 12 PM is noon, 1 to 11 PM add 12.
  int pmHour = -1;
  std::string_view hourText = hour;
  if (!hour.empty() && plan.AmPm) {
    const THalfDay half = HalfDayOf(halfDay);
    if (half == THalfDay::Unknown) return false;
    const int h = DigitsValue(hour, -1);
    if (half == THalfDay::Pm && h >= 1 && h < 12) pmHour = h + 12;
    if (half == THalfDay::Am && h == 12) hourText = hour.size() == 2 ? "00" : "0";
  }

  FResult.clear();
  if (!year.empty()) {
    if (hasYear2) FResult += "20";
    FResult += year;
    if (hasMonth) {
      FResult += '-';
      // A month word becomes its number without a leading zero.
      if (month.empty())
        AppendInt(FResult, monthNumber);
      else
        FResult += month;
    }
    if (!day.empty()) FResult.append("-").append(day);
  }
  if (!hour.empty()) {
    FResult += ' ';
    if (pmHour >= 0)
      AppendInt(FResult, pmHour);
    else
      FResult += hourText;
    if (!minute.empty()) {
      FResult.append(":").append(minute);
      if (!second.empty()) {
        FResult.append(":").append(second);
        if (!fraction.empty()) FResult.append(".").append(fraction);
      }
    }
  }
  FValue.swap(FResult);
  return true;
}
