// Date detection and conversion on hostile text: the detector, and the
// SQLite date parser converting the text by its detected format, by
// "auto detect", by "detect per record" and by a format of the table that
// the input picks, under English, German and Chinese regional settings
// (month names and morning/afternoon words of several bytes). Every text
// a conversion rewrites must be a date text SQLite reads as the same day:
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.F...]]" or "HH:MM[:SS[.F...]]".
// The input's lines, taken as the sample of one column, must never be read
// in an order of day and month that a line contradicts (a line only the
// other order reads) unless another line contradicts the order taken.
#include <sqlite3.h>

#include <array>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "RegionalSettingsScope.h"
#include "UDateFormatDetector.h"
#include "UException.h"
#include "URegionalSettings.h"
#include "USqliteDateFormatParser.h"
#include "UStrUtils.h"
#include "UStringList.h"

namespace {

// Parsers read the settings when they are made.
std::array<std::unique_ptr<TSqliteDateFormatParser>, 3> MakeParsers() {
  std::array<std::unique_ptr<TSqliteDateFormatParser>, 3> parsers;
  const TRegionalSettings settings[] = {EnglishSettings(), GermanSettings(), ChineseSettings()};
  for (size_t i = 0; i < parsers.size(); ++i) {
    TRegionalSettings::Replace(settings[i]);
    parsers[i] = std::make_unique<TSqliteDateFormatParser>();
  }
  TRegionalSettings::Replace(TRegionalSettings());
  return parsers;
}

bool IsDigits(std::string_view s, size_t from, size_t count) {
  if (from + count > s.size()) return false;
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The text has the shape of a date text SQLite reads: every part at its
// full width.
bool HasDateShape(std::string_view s) {
  size_t pos = 0;
  const bool date = s.size() >= 10 && IsDigits(s, 0, 4) && s[4] == '-' && IsDigits(s, 5, 2) &&
                    s[7] == '-' && IsDigits(s, 8, 2);
  if (date) {
    if (s.size() == 10) return true;
    if (s[10] != ' ') return false;
    pos = 11;
  }
  if (!IsDigits(s, pos, 2) || pos + 5 > s.size() || s[pos + 2] != ':' || !IsDigits(s, pos + 3, 2))
    return false;
  pos += 5;
  if (pos == s.size()) return true;
  if (s[pos] != ':' || !IsDigits(s, pos + 1, 2)) return false;
  pos += 3;
  if (pos == s.size()) return true;
  if (s[pos] != '.' || pos + 1 == s.size()) return false;
  return IsDigits(s, pos + 1, s.size() - pos - 1);
}

// SQLite's date(), and strftime of the instant, of a text; empty for NULL.
class SqliteReader {
 public:
  SqliteReader() {
    sqlite3_open(":memory:", &Db_);
    sqlite3_prepare_v2(Db_, "select date(?1), strftime('%Y-%m-%d %H:%M:%f', ?1)", -1, &Stmt_,
                       nullptr);
  }
  // The day SQLite reads in the text; false when it reads no instant.
  bool Read(const std::string& text, std::string& day) {
    sqlite3_reset(Stmt_);
    sqlite3_bind_text(Stmt_, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(Stmt_) != SQLITE_ROW || sqlite3_column_type(Stmt_, 1) == SQLITE_NULL)
      return false;
    const unsigned char* d = sqlite3_column_text(Stmt_, 0);
    day = d ? reinterpret_cast<const char*>(d) : "";
    return true;
  }

 private:
  sqlite3* Db_ = nullptr;
  sqlite3_stmt* Stmt_ = nullptr;
};

void Convert(TSqliteDateFormatParser& parser, std::string_view text, std::string_view format) {
  static SqliteReader reader;
  std::string converted;
  try {
    converted = parser.ConvertDate(text, format);
  } catch (const Exception&) {
    // a serial number that is no date, or a 12-hour time without its hour
    return;
  }
  if (!parser.LastValueConverted()) return;
  fuzz::Check(HasDateShape(converted), "a converted text has the shape of an SQLite date");
  std::string day;
  fuzz::Check(reader.Read(converted, day), "SQLite reads every converted text");
  // A time of day at 24 o'clock is read as the next day's; a date is read
  // as the day it names.
  if (converted.size() >= 10 && converted[4] == '-')
    fuzz::Check(day == converted.substr(0, 10), "SQLite reads a converted date as its own day");
}

// The lines of text as the sample of one column, weighed for "auto detect".
void WeighSample(TSqliteDateFormatParser& parser, TDateFormatDetector& detector,
                 std::string_view text) {
  std::vector<TStringList> rows;
  int dayOnly = 0;
  int monthOnly = 0;
  size_t from = 0;
  while (from <= text.size() && rows.size() < 64) {
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    const std::string line(text.substr(from, end - from));
    from = end + 1;
    rows.push_back(TStringList{line});
    if (Trim(line).empty() || SameText(line, "N/A")) continue;
    const TDateFormatDetector::TRowSet fits = detector.DetectAll(line);
    bool day = false;
    bool month = false;
    for (int i = 0; i < TDateFormatDetector::Count(); ++i) {
      const int twin = TDateFormatParser::DayMonthTwin(i);
      if (!fits[size_t(i)] || twin < 0 || fits[size_t(twin)]) continue;
      (TDateFormatParser::IsDayFirstRow(i) ? day : month) = true;
    }
    dayOnly += day;
    monthOnly += month;
  }
  const TDateFormatParser::TColumnFormat found = parser.WeighColumnFormat(rows, 0);
  const int row = TDateFormatDetector::IndexOfFormat(found.Format);
  fuzz::Check(row >= 0, "a weighed format is a row of the table");
  if (TDateFormatParser::DayMonthTwin(row) < 0) {
    fuzz::Check(!found.OrderFromRegion, "only a day and month order comes from the region");
    return;
  }
  if (TDateFormatParser::IsDayFirstRow(row))
    fuzz::Check(monthOnly == 0 || dayOnly > 0, "day first only where no line reads month first only");
  else
    fuzz::Check(dayOnly == 0 || monthOnly > 0, "month first only where no line reads day first only");
  if (found.OrderFromRegion)
    fuzz::Check(dayOnly == monthOnly, "the region decides only what the lines leave open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto parsers = MakeParsers();
  static TDateFormatDetector detector;
  if (size < 2) return 0;
  TSqliteDateFormatParser& parser = *parsers[data[0] % parsers.size()];
  // Pivots of two-digit years: the default, and both ends.
  static const int pivots[] = {69, 0, 100, 50};
  parser.SetTwoDigitYearPivot(pivots[(data[0] / parsers.size()) % std::size(pivots)]);
  const int row = data[1] % TDateFormatDetector::Count();
  const std::string_view text = fuzz::AsText(data + 2, size - 2);

  const std::string detected = detector.Detect(text);
  fuzz::Check(detected == TDateFormatDetector::CannotDetect() ||
                  TDateFormatDetector::IndexOfFormat(detected) >= 0,
              "a detected format is a row of the table");
  if (detector.Match(row, text)) {
    std::string_view group;
    for (int g = 1; g <= detector.GroupCount(); ++g) (void)detector.Capture(g, group);
  }

  const std::string format = parser.DetectFormat(text);
  Convert(parser, text, format);
  Convert(parser, text, parser.ToDBFormat(format));
  Convert(parser, text, TDateFormatParser::AutoDetect);
  Convert(parser, text, TDateFormatParser::DetectPerRecord);
  Convert(parser, text, parser.ToDBFormat(TDateFormatDetector::FormatName(row)));

  // Either order of the region.
  TRegionalSettings region;
  region.DateOrder = data[1] & 0x80 ? TRegionalSettings::TDateOrder::DayFirst
                                    : TRegionalSettings::TDateOrder::MonthFirst;
  TRegionalSettings::Replace(region);
  WeighSample(parser, detector, text);
  return 0;
}
