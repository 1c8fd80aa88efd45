/*
 * Detects the notation of date texts and rewrites dates for one database kind, using a static
 * detector table whose row indices every per-row vector here follows. The constructor builds the
 * detector and translator, and Initialize derives the name list, the convertible-row flags and the
 * translation caches from that table and the virtual hooks. WeighColumnFormat scores every row
 * against each sample value and settles ties between day-first and month-first twins. ConvertDate
 * compiles a format name into a cached plan, then sends each value to the subclass's ConvertValue
 * or to the serial-number reader. The converted text lives in the shared FValue buffer, and
 * FConverted, FUnread and FLastFormat report on the last call only.
 */
#include "UDateFormatParser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "UException.h"
#include "URegionalSettings.h"
#include "USqliteDateFormatParser.h"
#include "UStrUtils.h"

namespace {

// Always passed through ToDBFormat, so a subclass can rename the default.
const char* const DefaultFormat = "yyyy-mm-dd hh24:mi:ss";
// The detector's no-match result; DetectColumnFormatRaw starts from it, and DetectDBFormat maps it
// to the default.
const char* const UpperCannotDetect = "CANNOT DETECT";

// Spreadsheet serial numbers count days from 1899-12-30; the runtime's
// date-time range ends with 9999-12-31 and starts with 0001-01-01.
constexpr int64_t SerialMaxDays = 2958465;
// ConvertSerialNumber compares a negative serial's magnitude with this bound before the sign is
// applied.
constexpr int64_t SerialMinDays = -693593;
constexpr int64_t MsPerDay = 86400000;

// Pads on the left only and never truncates: v=7 with width 2 gives "07", and v=12345 with width 4
// gives "12345".
void AppendPadded(std::string& out, int64_t v, int width) {
  std::string digits = IntToStr(v);
  if (int(digits.size()) < width) out.append(size_t(width) - digits.size(), '0');
  out += digits;
}

[[noreturn]] void RaiseInvalidDateTime(std::string_view text) {
  throw Exception("'" + std::string(text) + "' is not a valid date and time");
}

}  // namespace

// Initialize runs here while only the base virtual functions are active, which is why a subclass
// constructor has to run it again.
TDateFormatParser::TDateFormatParser()
    : FDetector(std::make_unique<TDateFormatDetector>()),
      FTranslator(std::make_unique<TDateLocaleTranslator>()) {
  Initialize();
}

TDateFormatParser::~TDateFormatParser() = default;

// Row i of the detector table maps to FDBNames[i] and to FFormatList[i + 1], since "Auto Detect"
// takes the first slot of the list.
void TDateFormatParser::Initialize() {
  const int n = TDateFormatDetector::Count();
  FDBNames.clear();
  FFormatList.Clear();
  FFormatList.Add("Auto Detect");
  for (int i = 0; i < n; ++i) {
    FDBNames.push_back(ToDBFormat(TDateFormatDetector::FormatName(i)));
    FFormatList.Add(FDBNames.back());
  }
  FConvertibleFormats.Clear();
  // FConvertibleRows is derived from FConvertibleFormats, so InitFormats has to fill that list
  // before the loop below.
  InitFormats();
  FConvertibleRows.assign(size_t(n), false);
  for (int i = 0; i < n; ++i)
    FConvertibleRows[size_t(i)] =
        FConvertibleFormats.IndexOf(TDateFormatDetector::FormatName(i)) >= 0;
  FMonthFormats.assign(size_t(n), false);
  FAmPmFormats.assign(size_t(n), false);
  // A cached plan holds a row index and a format name from the old tables, so it must be compiled
  // again.
  FLastPlanValid = false;
}

// The identity mapping in the base class; database-kind subclasses override this and
// ToGenericFormat.
std::string TDateFormatParser::ToDBFormat(std::string_view format) { return std::string(format); }

std::string TDateFormatParser::ToGenericFormat(std::string_view format) {
  return std::string(format);
}

void TDateFormatParser::ResetTranslations() {
  FMonthFormats.assign(FMonthFormats.size(), false);
  FAmPmFormats.assign(FAmPmFormats.size(), false);
}

const std::string& TDateFormatParser::DetectFormat(std::string_view text) {
  ResetTranslations();
  return FDetector->Detect(text);
}

std::string TDateFormatParser::GetDefaultFormat() { return ToDBFormat(DefaultFormat); }

std::string TDateFormatParser::DetectDBFormat(std::string_view text) {
  std::string f = ToDBFormat(DetectFormat(text));
  // Any name that matches "CANNOT DETECT" by SameText falls back to the default format instead of
  // being returned.
  if (SameText(f, UpperCannotDetect)) return GetDefaultFormat();
  return f;
}

namespace {

// The check is ASCII only; it tells a separator character at name[2] apart from a letter.
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Per table row: the row of the same notation with day and month the other
// way round, and whether the row itself puts the day first.
struct TDayMonthRows {
  std::vector<int> Twin;
  std::vector<bool> DayFirst;

  // Built from the static table, for example "dd/mm/yyyy": head "ddmm", swapped name "mm/dd/yyyy",
  // Twin set to that name's index, and DayFirst true.
  TDayMonthRows() {
    const int n = TDateFormatDetector::Count();
    Twin.assign(size_t(n), -1);
    DayFirst.assign(size_t(n), false);
    for (int i = 0; i < n; ++i) {
      const std::string& name = TDateFormatDetector::FormatName(i);
      // "dd" separator "mm" ..., or "mm" separator "dd" ...
      if (name.size() < 5 || IsAsciiLetter(name[2])) continue;
      const std::string head = name.substr(0, 2) + name.substr(3, 2);
      if (head != "ddmm" && head != "mmdd") continue;
      std::string other = name;
      // Both fields are two characters wide, so the second replace still finds the month field at
      // offset 3.
      other.replace(0, 2, name.substr(3, 2));
      other.replace(3, 2, name.substr(0, 2));
      Twin[size_t(i)] = TDateFormatDetector::IndexOfFormat(other);
      DayFirst[size_t(i)] = head == "ddmm";
    }
  }
};

const TDayMonthRows& DayMonthRows() {
  // A function-local static is built on first use, and C++ guarantees that its initialization runs
  // once.
  static const TDayMonthRows rows;
  return rows;
}

}  // namespace

int TDateFormatParser::DayMonthTwin(int index) {
  const TDayMonthRows& rows = DayMonthRows();
  // Indices out of range, including -1, give -1, so callers can pass a failed pick without
  // checking it first.
  return index >= 0 && size_t(index) < rows.Twin.size() ? rows.Twin[size_t(index)] : -1;
}

bool TDateFormatParser::IsDayFirstRow(int index) {
  // DayFirst is read only for rows that have a twin; every other row reads as false.
  return DayMonthTwin(index) >= 0 && DayMonthRows().DayFirst[size_t(index)];
}

TDateFormatParser::TColumnFormat TDateFormatParser::WeighColumnFormat(
    const std::vector<TStringList>& rows, int column) {
  TColumnFormat result;
  result.Format = GetDefaultFormat();
  // Only the first row's width is checked here; shorter later rows are skipped one at a time in
  // the loop.
  if (rows.empty() || column < 0 || column >= rows.front().Count()) return result;
  ResetTranslations();
  const int n = TDateFormatDetector::Count();
  // A sorted column repeats its values: each text is matched once.
  std::unordered_map<std::string_view, TDateFormatDetector::TRowSet> known;
  known.reserve(rows.size());
  std::vector<const TDateFormatDetector::TRowSet*> sequence;
  std::vector<int> counts(size_t(n), 0);
  int dayOnly = 0;
  int monthOnly = 0;
  for (const auto& row : rows) {
    if (column >= row.Count()) continue;
    const std::string& text = row[column];
    // Blank texts are as empty as empty ones: they say nothing of a date.
    if (TrimView(text).empty() || SameText(text, "N/A")) continue;
    // Detection runs only the first time a text is seen; a repeat reuses the stored row set.
    auto [at, added] = known.try_emplace(std::string_view(text));
    if (added) at->second = FDetector->DetectAll(text);
    const TDateFormatDetector::TRowSet& fits = at->second;
    sequence.push_back(&fits);
    bool dayFirst = false;
    bool monthFirst = false;
    // The rows that fit, walked by the set bits of the set's two words.
    const uint64_t words[2] = {(fits & TDateFormatDetector::TRowSet(~uint64_t(0))).to_ullong(),
                               (fits >> 64).to_ullong()};
    for (int w = 0; w < 2; ++w)
      for (uint64_t bits = words[w]; bits != 0; bits &= bits - 1) {
        // The loop takes the lowest set bit and then clears it: bits 0b1010 gives row 1, then row
        // 3, then stops.
        const int i = w * 64 + std::countr_zero(bits);
        ++counts[size_t(i)];
        const int twin = DayMonthTwin(i);
        // A value counts as day-only or month-only evidence only when it fits one row of a twin
        // pair and not the other.
        if (twin < 0 || fits[size_t(twin)]) continue;
        (IsDayFirstRow(i) ? dayFirst : monthFirst) = true;
      }
    // Each value adds at most one to each tally, however many pairs it settled.
    dayOnly += dayFirst;
    monthOnly += monthFirst;
  }
  const int best = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
  // No value fitted any row, or every value was skipped, so the default format stays.
  if (best == 0) return result;
  int pick = -1;
  // The walk starts from the latest value, and within one value takes the lowest row index; best >
  // 0 means some fitting row reaches it, so pick ends up at 0 or more.
  for (auto it = sequence.rbegin(); it != sequence.rend() && pick < 0; ++it)
    for (int i = 0; i < n && pick < 0; ++i)
      if ((**it)[size_t(i)] && counts[size_t(i)] == best) pick = i;
  const int twin = DayMonthTwin(pick);
  // For example, "01/02/2020" and "03/04/2020" both fit dd/mm and mm/dd, which gives equal counts
  // and so a tie to settle.
  if (twin >= 0 && counts[size_t(twin)] == best) {
    const int dayRow = IsDayFirstRow(pick) ? pick : twin;
    const int monthRow = dayRow == pick ? twin : pick;
    // For example, dayOnly 3 and monthOnly 1 pick the day-first twin, whichever twin the walk
    // found first.
    if (dayOnly != monthOnly) {
      pick = dayOnly > monthOnly ? dayRow : monthRow;
    } else {
      // With no evidence either way, the regional order decides, and Other keeps the rejected twin
      // so callers can offer it.
      const bool day =
          TRegionalSettings::Current().DateOrder == TRegionalSettings::TDateOrder::DayFirst;
      pick = day ? dayRow : monthRow;
      result.OrderFromRegion = true;
      result.Other = ToDBFormat(TDateFormatDetector::FormatName(day ? monthRow : dayRow));
    }
  }
  result.Format = ToDBFormat(TDateFormatDetector::FormatName(pick));
  return result;
}

std::string TDateFormatParser::DetectColumnFormat(const std::vector<TStringList>& rows,
                                                  int column) {
  return WeighColumnFormat(rows, column).Format;
}

// Each non-blank text overwrites result, so the last one decides; unlike WeighColumnFormat, it
// does not skip "N/A".
std::string TDateFormatParser::DetectColumnFormatRaw(const std::vector<TStringList>& rows,
                                                     int column) {
  std::string result = UpperCannotDetect;
  if (rows.empty() || column < 0 || column >= rows.front().Count()) return result;
  for (const auto& row : rows) {
    if (column >= row.Count() || Trim(row[column]).empty()) continue;
    result = DetectFormat(row[column]);
  }
  return result;
}

TDateFormatParser::TDatePlan TDateFormatParser::CompileFormat(std::string_view format) const {
  TDatePlan plan;
  plan.Format.assign(format);
  // Per record returns with Index -1 and Serial false; ConvertDate decides both for each value
  // instead.
  if (SameText(format, DetectPerRecord)) {
    plan.PerRecord = true;
    return plan;
  }
  // The row is found by comparing with SameText against the database names; the first match wins.
  for (size_t i = 0; i < FDBNames.size(); ++i) {
    if (SameText(FDBNames[i], format)) {
      plan.Index = int(i);
      break;
    }
  }
  // "auto detect" and unknown names stay as they are.
  const std::string_view generic =
      plan.Index >= 0 ? std::string_view(TDateFormatDetector::FormatName(plan.Index)) : format;
  // Serial is tested on the generic name, because a subclass's database names may differ from the
  // names IsSerialFormat knows.
  plan.Serial = IsSerialFormat(generic);
  return plan;
}

const std::string& TDateFormatParser::ConvertDate(std::string_view text, std::string_view format) {
  // A column converts all its values with one format: the name is looked
  // up once, and the next value of the same format skips the search.
  if (!FLastPlanValid || format != FLastPlan.Format) {
    FLastPlan = CompileFormat(format);
    FLastPlanValid = true;
  }
  return ConvertDate(FLastPlan, text);
}

const std::string& TDateFormatParser::ConvertDate(const TDatePlan& plan, std::string_view text) {
  // FValue is reused and returned by reference, so the next call overwrites what the caller holds.
  FValue.assign(text);
  FConverted = false;
  FUnread = false;
  FLastFormat = {};
  // An empty text returns with no format and neither flag set.
  if (FValue.empty()) return FValue;
  int index = plan.Index;
  bool serial = plan.Serial;
  FLastFormat = plan.Format;
  // Per record, the detected name decides the row and whether the value is serial, and it becomes
  // the reported format.
  if (plan.PerRecord) {
    const std::string& detected = FDetector->Detect(text);
    index = TDateFormatDetector::IndexOfFormat(detected);
    serial = IsSerialFormat(detected);
    FLastFormat = detected;
  }
  // Rows the subclass converts go to ConvertValue; otherwise serial formats are read; anything
  // else keeps its text, apart from AfterConvert.
  if (index >= 0 && FConvertibleRows[size_t(index)])
    ConvertValue(index);
  else if (serial)
    ConvertSerialNumber();
  AfterConvert();
  // A notation kept as it is (per record: the value's own) read the value.
  FUnread = !FConverted && Rewrites(plan) && !(index >= 0 && KeepsRow(index)) &&
            !TrimView(text).empty();
  return FValue;
}

bool TDateFormatParser::Rewrites(const TDatePlan& plan) const {
  // "auto detect" has Index -1 and is not serial, so it returns false here.
  if (plan.PerRecord || plan.Serial) return true;
  return plan.Index >= 0 && FConvertibleRows[size_t(plan.Index)] && !KeepsRow(plan.Index);
}

// The day-count algorithms of Howard Hinnant's "chrono-compatible
// low-level date algorithms".
int64_t TDateFormatParser::DaysFromCivil(int year, int month, int day) {
  // Counting years from March puts the leap day last, so doy needs no leap test; 1970-01-01 gives
  // y 1969, era 4, yoe 369, doy 306, and 0 days.
  const int64_t y = int64_t(year) - (month <= 2);
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void TDateFormatParser::CivilFromDays(int64_t days, int& year, int& month, int& day) {
  // The shift makes day 0 fall on 0000-03-01, the start of the first 400-year era.
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Subtracting the leap days at the 4-, 100- and 400-year boundaries of the era gives whole years
  // since March.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next civil year of a year counted from March.
  year = int(yoe + era * 400 + (month <= 2));
}

bool TDateFormatParser::IsSerialFormat(std::string_view format) {
  return SameText(format, "Excel DateTime") || SameText(format, "Excel Date") ||
         SameText(format, "Excel Time");
}

// Reads FValue as days since 1899-12-30 with the time of day as fraction,
// exactly from its digits. Both "." and the regional decimal separator are
// accepted (the serial-number patterns use "."); a text that is no number
// stays as it is instead of becoming a made-up date.
void TDateFormatParser::ConvertSerialNumber() {
  // Example: "45000.5" has intDigits "45000" and fracDigits "5", giving ms 43200000 and then
  // "2023-03-15 12:00:00".
  const std::string text = Trim(FValue);
  const std::string& regional = TRegionalSettings::Current().DecimalSeparator;
  size_t i = 0;
  bool negative = false;
  // At most one sign is read, and "+" is accepted as well.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const size_t intStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  std::string_view intDigits(text.data() + intStart, i - intStart);
  bool hasSeparator = false;
  // "." is tried first, so a regional separator such as "," is accepted in addition to it.
  if (i < text.size() && text[i] == '.') {
    hasSeparator = true;
    ++i;
  } else if (!regional.empty() && text.compare(i, regional.size(), regional) == 0) {
    hasSeparator = true;
    i += regional.size();
  }
  const size_t fracStart = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  std::string_view fracDigits(text.data() + fracStart, i - fracStart);
  // Trailing text such as "12a" or "1.2.3", or no digits at all, as in "." or "-", leaves FValue
  // unchanged.
  if (i != text.size() || (intDigits.empty() && fracDigits.empty())) return;

  while (intDigits.size() > 1 && intDigits.front() == '0') intDigits.remove_prefix(1);
  // Eight or more digits exceed SerialMaxDays in any case, and the test keeps StrToInt64Def within
  // range.
  if (intDigits.size() > 7) RaiseInvalidDateTime(text);
  int64_t days = intDigits.empty() ? 0 : StrToInt64Def(intDigits, 0);
  if (negative ? -days < SerialMinDays : days > SerialMaxDays) RaiseInvalidDateTime(text);

  // The time of day to the millisecond, rounded as the runtime rounds it.
  long double frac = 0;
  long double scale = 0.1L;
  // Digits past the 30th cannot change the result at millisecond precision.
  for (size_t k = 0; k < fracDigits.size() && k < 30; ++k, scale /= 10)
    frac += (fracDigits[k] - '0') * scale;
  // A fraction such as .999999999 rounds up to a whole day, and the carry turns it into the next
  // date at 00:00:00.
  int64_t ms = int64_t(std::llround(frac * MsPerDay));
  if (ms >= MsPerDay) {
    ms -= MsPerDay;
    days += 1;
  }
  if (negative) days = -days;

  std::string out;
  // Negative serials and serials below 1 give only the time of day: "0.25" becomes "06:00:00".
  const bool belowOne = negative || days < 1;
  if (!belowOne) {
    // Tested again because the carry can push the day count one past the limit.
    if (days > SerialMaxDays) RaiseInvalidDateTime(text);
    int y, m, d;
    CivilFromDays(days - 25569, y, m, d);  // 25569 days from 1899-12-30 to 1970-01-01
    AppendPadded(out, y, 4);
    out += '-';
    AppendPadded(out, m, 2);
    out += '-';
    AppendPadded(out, d, 2);
    // A plain integer gives only the date: "45000" becomes "2023-03-15", while "45000.0" also gets
    // " 00:00:00".
    if (!hasSeparator) {
      FValue = out;
      FConverted = true;
      return;
    }
    out += ' ';
  }
  AppendPadded(out, ms / 3600000, 2);
  out += ':';
  AppendPadded(out, ms / 60000 % 60, 2);
  out += ':';
  AppendPadded(out, ms / 1000 % 60, 2);
  // Milliseconds are kept when the serial number has them.
  if (ms % 1000 != 0) {
    out += '.';
    AppendPadded(out, ms % 1000, 3);
  }
  FValue = out;
  FConverted = true;
}

std::unique_ptr<TDateFormatParser> CreateDateFormatParser(std::string_view kind) {
  // The kind is matched with SameText; every other kind, the empty one included, gets the base
  // parser.
  if (SameText(kind, "Sqlite")) return std::make_unique<TSqliteDateFormatParser>();
  return std::make_unique<TDateFormatParser>();
}
