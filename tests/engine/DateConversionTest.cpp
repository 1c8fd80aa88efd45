// What the SQLite date parser stores is a text SQLite's own date functions
// read as the instant the source meant: every notation of the format
// table, reached by its name, by "auto detect" and by "detect per record".
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "DateNotationCases.h"
#include "RegionalSettingsScope.h"
#include "UAppConfig.h"
#include "UDateFormatDetector.h"
#include "USqliteDateFormatParser.h"

namespace {

// SQLite's reading of a text as an instant, to the millisecond (a time
// without a date falls on 2000-01-01, the hour 24 on the next day);
// "NULL" when SQLite reads no date.
class SqliteClock {
 public:
  SqliteClock() {
    sqlite3_open(":memory:", &Db_);
    sqlite3_prepare_v2(Db_, "select strftime('%Y-%m-%d %H:%M:%f', julianday(?1))", -1, &Stmt_,
                       nullptr);
  }
  ~SqliteClock() {
    sqlite3_finalize(Stmt_);
    sqlite3_close(Db_);
  }
  SqliteClock(const SqliteClock&) = delete;
  SqliteClock& operator=(const SqliteClock&) = delete;

  std::string Instant(const std::string& text) {
    sqlite3_reset(Stmt_);
    sqlite3_bind_text(Stmt_, 1, text.data(), int(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(Stmt_) != SQLITE_ROW || sqlite3_column_type(Stmt_, 0) == SQLITE_NULL)
      return "NULL";
    return reinterpret_cast<const char*>(sqlite3_column_text(Stmt_, 0));
  }

 private:
  sqlite3* Db_ = nullptr;
  sqlite3_stmt* Stmt_ = nullptr;
};

class SqliteDateConversion : public ::testing::Test {
 protected:
  RegionalSettingsScope Settings_{EnglishSettings()};
  TSqliteDateFormatParser Parser_;
  SqliteClock Clock_;
};

TEST_F(SqliteDateConversion, EveryNotationIsStoredAsTheInstantSqliteReads) {
  ASSERT_EQ(std::size(NotationCases), size_t(TDateFormatDetector::Count()));
  for (int row = 0; row < TDateFormatDetector::Count(); ++row) {
    const TNotationCase& c = NotationCases[row];
    SCOPED_TRACE(std::string(c.Format) + ": " + c.Text);
    ASSERT_EQ(TDateFormatDetector::FormatName(row), c.Format);
    EXPECT_EQ(Parser_.DetectFormat(c.Text), c.Format);

    const std::vector<TStringList> sample = {TStringList{c.Text}};
    const std::string autoDetected = Parser_.DetectColumnFormat(sample, 0);
    const struct {
      const char* Way;
      std::string Format;
    } ways[] = {{"named", c.Format},
                {"auto detect", autoDetected},
                {"detect per record", std::string(TDateFormatParser::DetectPerRecord)}};
    for (const auto& way : ways) {
      const std::string stored = Parser_.ConvertDate(c.Text, way.Format);
      EXPECT_EQ(stored, c.Stored) << way.Way;
      EXPECT_EQ(Clock_.Instant(stored), c.Instant) << way.Way;
    }
  }
}

TEST_F(SqliteDateConversion, TheIssuesOwnExamplesBecomeDatesSqliteReads) {
  const struct {
    const char* Text;
    const char* Stored;
  } cases[] = {
      {"Apr 1, 2023", "2023-04-01"},
      {"1 Apr 2023", "2023-04-01"},
      {"4/1/2023", "2023-04-01"},
      {"2023-4-1", "2023-04-01"},
      {"Jan 5 2023 2:30PM", "2023-01-05 14:30"},
      {"2023-04-01 9:05:03", "2023-04-01 09:05:03"},
      {"05-Jan-23", "2023-01-05"},
      {"01/02/85", "1985-01-02"},
      {"12/31/99", "1999-12-31"},
      {"2023-01-05 14:30:00+01:00", "2023-01-05 13:30:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parser_.ConvertDate(c.Text, TDateFormatParser::DetectPerRecord), c.Stored) << c.Text;
    EXPECT_NE(Clock_.Instant(c.Stored), "NULL") << c.Text;
  }
}

TEST_F(SqliteDateConversion, TwoDigitYearsFollowThePivot) {
  const struct {
    int Pivot;
    const char* Text;
    const char* Stored;
  } cases[] = {
      {69, "12/31/68", "2068-12-31"},
      {69, "1/1/69", "1969-01-01"},
      {69, "1/1/00", "2000-01-01"},
      {69, "1/1/99", "1999-01-01"},
      {50, "1/1/49", "2049-01-01"},
      {50, "1/1/50", "1950-01-01"},
      {0, "1/1/00", "1900-01-01"},
      {100, "1/1/99", "2099-01-01"},
      // Whether the year is a leap year depends on its century.
      {69, "2/29/00", "2000-02-29"},
      {0, "2/29/00", "2/29/00"},
  };
  for (const auto& c : cases) {
    Parser_.SetTwoDigitYearPivot(c.Pivot);
    EXPECT_EQ(Parser_.ConvertDate(c.Text, "mm/dd/yy"), c.Stored) << c.Text << " pivot " << c.Pivot;
  }
}

TEST(SqliteDateConversionConfig, ThePivotComesFromConfigIni) {
  const TAppConfig saved = TAppConfig::Current();
  TAppConfig config = saved;
  config.TwoDigitYearPivot = 30;
  TAppConfig::SetCurrent(config);
  TSqliteDateFormatParser parser;
  TAppConfig::SetCurrent(saved);
  EXPECT_EQ(parser.TwoDigitYearPivot(), 30);
  EXPECT_EQ(parser.ConvertDate("1/2/29", "mm/dd/yy"), "2029-01-02");
  EXPECT_EQ(parser.ConvertDate("1/2/30", "mm/dd/yy"), "1930-01-02");
  EXPECT_EQ(TSqliteDateFormatParser().TwoDigitYearPivot(), saved.TwoDigitYearPivot);
}

TEST_F(SqliteDateConversion, OffsetsAreWrittenAsTheSameInstantInUtc) {
  const struct {
    const char* Text;
    const char* Format;
    const char* Stored;
  } cases[] = {
      {"2023-01-05 14:30:00+01:00", "yyyy-mm-dd hh24:mi:ssTZR", "2023-01-05 13:30:00"},
      {"2023-01-05 14:30:00-05:30", "yyyy-mm-dd hh24:mi:ssTZR", "2023-01-05 20:00:00"},
      {"2023-01-05 14:30:00+0530", "yyyy-mm-dd hh24:mi:ssTZR", "2023-01-05 09:00:00"},
      {"2023-01-05 14:30:00+1", "yyyy-mm-dd hh24:mi:ssTZR", "2023-01-05 13:30:00"},
      {"2023-01-05 14:30:00+00:00", "yyyy-mm-dd hh24:mi:ssTZR", "2023-01-05 14:30:00"},
      {"2023-01-05 14:30:00-00:00", "yyyy-mm-dd hh24:mi:ssTZR", "2023-01-05 14:30:00"},
      // Across the end of February, of a leap year and of another.
      {"2024-02-28 23:30:00-01:00", "yyyy-mm-dd hh24:mi:ssTZR", "2024-02-29 00:30:00"},
      {"2023-02-28 23:30:00-01:00", "yyyy-mm-dd hh24:mi:ssTZR", "2023-03-01 00:30:00"},
      {"2024-03-01 00:30:00+01:00", "yyyy-mm-dd hh24:mi:ssTZR", "2024-02-29 23:30:00"},
      {"2023-01-01 00:10:00+14:00", "yyyy-mm-dd hh24:mi:ssTZR", "2022-12-31 10:10:00"},
      // A time-zone word without a sign: east, as SQLite reads "+".
      {"05/Jan/2023:14:30:00 0100", "dd/mon/yyyy:hh24:mi:ss TZR", "2023-01-05 13:30:00"},
      {"Thu Jan 05 2023 14:30:00 GMT-0800", "dy mon dd yyyy hh24:mi:ss GMTTZR",
       "2023-01-05 22:30:00"},
      // The hour 24 of a date is the next day's first hour.
      {"2023-12-31 24:00:00", "yyyy-mm-dd hh24:mi:ss", "2024-01-01 00:00:00"},
      {"24:00:00", "hh24:mi:ss", "24:00:00"},
      // An instant outside the years 0000 to 9999 stays as it was.
      {"9999-12-31 23:30:00-01:00", "yyyy-mm-dd hh24:mi:ssTZR", "9999-12-31 23:30:00-01:00"},
      {"0000-01-01 00:30:00+01:00", "yyyy-mm-dd hh24:mi:ssTZR", "0000-01-01 00:30:00+01:00"},
  };
  for (const auto& c : cases) {
    const std::string stored = Parser_.ConvertDate(c.Text, c.Format);
    EXPECT_EQ(stored, c.Stored) << c.Text;
    // Where SQLite reads the source text itself, it reads the same instant.
    const std::string source = Clock_.Instant(c.Text);
    if (stored != c.Text && source != "NULL") {
      EXPECT_EQ(Clock_.Instant(stored), source) << c.Text;
    }
  }
}

}  // namespace
