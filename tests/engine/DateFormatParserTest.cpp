/*
 * Tests TSqliteDateFormatParser end to end. It covers detection for one value and for a column,
 * and conversion by a named format into text such as "2023-01-05 14:30:00". A value its format
 * rejects comes back unchanged, and LastValueUnread tells that case apart from values the format
 * keeps as written. Serial numbers past the last supported day throw Exception. Regional settings,
 * installed through RegionalSettingsScope, decide the date order of ambiguous columns, the decimal
 * separator, and the month and morning/afternoon words translated to English. Later tests cover
 * TDateLocaleTranslator, the serial-only base TDateFormatParser, the date-field matcher and
 * creation of a parser by kind name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "RegionalSettingsScope.h"
#include "UDateFormatMatcher.h"
#include "UDateFormatParser.h"
#include "UException.h"
#include "USqliteDateFormatParser.h"
#include "UDBConvertObjectFactory.h"
#include "UEngineRegistration.h"

namespace {

// One conversion: the value, the format name passed to ConvertDate, and the text expected back.
struct ConvertCase {
  const char* Text;
  const char* Format;
  const char* Expected;
};

class SqliteDateParser : public ::testing::Test {
 protected:
  // Declared before Parser_, and members are built in declaration order, so the parser is
  // constructed under these settings.
  RegionalSettingsScope Settings_{EnglishSettings()};
  TSqliteDateFormatParser Parser_;

  // One call checks many cases, so each failure names its text and format.
  void ExpectConversions(const std::vector<ConvertCase>& cases) {
    for (const auto& c : cases)
      EXPECT_EQ(Parser_.ConvertDate(c.Text, c.Format), c.Expected) << c.Text << " as " << c.Format;
  }
};

// Rows of two fields with the value second, so the column tests read it at index 1, and index 2 is
// a column no row has.
std::vector<TStringList> Column(std::initializer_list<std::string> values) {
  std::vector<TStringList> rows;
  for (const auto& v : values) rows.push_back(TStringList{"1", v});
  return rows;
}

// Chains DetectFormat into ConvertDate. "202301" is detected as yyyymm yet kept as written, and
// "hello" gets "Cannot Detect", a name that converts it to itself.
TEST_F(SqliteDateParser, DetectsAndConvertsTheDocumentedExamples) {
  const struct {
    const char* Text;
    const char* Format;
    const char* Converted;
  } cases[] = {
      {"2023-01-05", "yyyy-mm-dd", "2023-01-05"},
      {"01/02/2023", "mm/dd/yyyy", "2023-01-02"},
      {"13/02/2023", "dd/mm/yyyy", "2023-02-13"},
      {"05.01.2023", "dd.mm.yyyy", "2023-01-05"},
      {"20230105", "yyyymmdd", "2023-01-05"},
      {"202301", "yyyymm", "202301"},
      {"5 Jan 2023", "dd mon yyyy", "2023-01-05"},
      {"1/5/23 2:30:00 PM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 14:30:00"},
      {"2023-01-05T14:30:00.123Z", "yyyy-mm-ddThh24:mi:ss.fffZ", "2023-01-05 14:30:00.123"},
      {"2023-01-05 14:30:00+01:00", "yyyy-mm-dd hh24:mi:ssTZR", "2023-01-05 13:30:00"},
      {"14:30:05", "hh24:mi:ss", "14:30:05"},
      {"45000", "Excel Date", "2023-03-15"},
      {"0.5", "Excel Time", "12:00:00"},
      {"hello", "Cannot Detect", "hello"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::string format = Parser_.DetectFormat(c.Text);
    EXPECT_EQ(format, c.Format);
    EXPECT_EQ(Parser_.ConvertDate(c.Text, format), c.Converted);
  }
}

// DetectColumnFormat weighs every readable value and falls back to the default notation. In these
// cases the raw call gives the answer for the last value that is neither empty nor blank. So
// "13/02/2023" then "01/02/2023" weighs to dd/mm/yyyy but is mm/dd/yyyy raw.
TEST_F(SqliteDateParser, ColumnFormatWeighsEveryUsableValue) {
  const std::string def = "yyyy-mm-dd hh24:mi:ss";
  const struct {
    std::vector<TStringList> Rows;
    int Column;
    const char* Format;
    const char* Raw;
  } cases[] = {
      {Column({"01/02/2023", "13/02/2023"}), 1, "dd/mm/yyyy", "dd/mm/yyyy"},
      // A value that only day first reads decides, wherever it stands.
      {Column({"13/02/2023", "01/02/2023"}), 1, "dd/mm/yyyy", "mm/dd/yyyy"},
      {Column({"13/02/2023", "", "N/A", "n/a"}), 1, "dd/mm/yyyy", "n/a"},
      {Column({"2023-01-05", "  "}), 1, "yyyy-mm-dd", "yyyy-mm-dd"},
      {Column({"hello", "world"}), 1, def.c_str(), "Cannot Detect"},
      {Column({"", ""}), 1, def.c_str(), "CANNOT DETECT"},
      {Column({"2023-01-05"}), 2, def.c_str(), "CANNOT DETECT"},
      {{}, 0, def.c_str(), "CANNOT DETECT"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parser_.DetectColumnFormat(c.Rows, c.Column), c.Format);
    // The raw detection skips empty texts only, with no default.
    std::string raw = Parser_.DetectColumnFormatRaw(c.Rows, c.Column);
    // The marker "n/a" expects the mixed-case "Cannot Detect". The upper-case spelling comes back
    // where every value is empty, there are no rows, or the column is past the fields.
    EXPECT_EQ(raw, std::string(c.Raw) == "n/a" ? "Cannot Detect" : c.Raw);
  }
  // DetectDBFormat gives the default notation for a value nothing reads and the row's name
  // otherwise.
  EXPECT_EQ(Parser_.DetectDBFormat("nonsense"), def);
  EXPECT_EQ(Parser_.DetectDBFormat("05.01.2023"), "dd.mm.yyyy");
}

// Dates of February 2023 written with the day first (month first when
// monthFirst), from day 1 to day last, each followed by suffix.
std::vector<std::string> February(int last, bool monthFirst, const std::string& suffix = "") {
  std::vector<std::string> days;
  for (int d = 1; d <= last; ++d) {
    // Zero-pads to two digits, so day 5 becomes "05" and fits the two-digit notations.
    const std::string day = (d < 10 ? "0" : "") + std::to_string(d);
    // Day 13 gives "13/02/2023" day first or "02/13/2023" month first. Days 1 to 12 read both
    // ways, which is why February(12, ...) stays ambiguous.
    days.push_back((monthFirst ? "02/" + day : day + "/02") + "/2023" + suffix);
  }
  return days;
}

// Taken by value, so the caller's list keeps its order.
std::vector<std::string> Reversed(std::vector<std::string> values) {
  std::reverse(values.begin(), values.end());
  return values;
}

// Same two-field rows as Column, built from a vector so the February helpers can feed it.
std::vector<TStringList> ColumnOf(const std::vector<std::string>& values) {
  std::vector<TStringList> rows;
  for (const auto& v : values) rows.push_back(TStringList{"1", v});
  return rows;
}

// WeighColumnFormat returns the chosen Format and sets OrderFromRegion when only the region's
// order decided. Other then holds the twin notation of the other order. One value only one order
// reads decides the column wherever it stands, and February(20, ...) reaches such days while
// February(12, ...) never does.
TEST_F(SqliteDateParser, ColumnOrderIsDecidedByAnyValueOnlyOneOrderReads) {
  using TOrder = TRegionalSettings::TDateOrder;
  const struct {
    const char* Name;
    std::vector<std::string> Values;
    TOrder Region;
    const char* Format;
    bool FromRegion;
    const char* Other;
  } cases[] = {
      // Sorted by date: the first twelve days read both ways.
      {"day first, ambiguous start", February(20, false), TOrder::MonthFirst, "dd/mm/yyyy",
       false, ""},
      {"month first, ambiguous start", February(20, true), TOrder::DayFirst, "mm/dd/yyyy", false,
       ""},
      {"day first, sorted down to ambiguous days", Reversed(February(20, false)),
       TOrder::MonthFirst, "dd/mm/yyyy", false, ""},
      {"month first 24-hour date-times", February(28, true, " 14:05"), TOrder::DayFirst,
       "mm/dd/yyyy hh24:mi", false, ""},
      {"month first 24-hour date-times with seconds", February(13, true, " 09:05:03"),
       TOrder::DayFirst, "mm/dd/yyyy hh24:mi:ss", false, ""},
      {"day first 24-hour date-times", February(13, false, " 23:59"), TOrder::MonthFirst,
       "dd/mm/yyyy hh24:mi", false, ""},
      {"ambiguous throughout, month-first region", February(12, false), TOrder::MonthFirst,
       "mm/dd/yyyy", true, "dd/mm/yyyy"},
      {"ambiguous throughout, day-first region", February(12, true), TOrder::DayFirst,
       "dd/mm/yyyy", true, "mm/dd/yyyy"},
      {"ambiguous date-times, day-first region", February(12, true, " 12:20"), TOrder::DayFirst,
       "dd/mm/yyyy hh24:mi", true, "mm/dd/yyyy hh24:mi"},
      {"dashes, month first", {"01-02-2023", "02-13-2023", "03-01-2023"}, TOrder::DayFirst,
       "mm-dd-yyyy", false, ""},
      // A date alone that only day first reads decides for date-times too.
      {"order told by another notation", {"01/02/2023 10:00", "02/03/2023 11:00", "13/02/2023"},
       TOrder::MonthFirst, "dd/mm/yyyy hh24:mi", false, ""},
      // The notation of every value beats that of the last value.
      {"most values win", {"2023-01-05", "2023-01-06", "13/02/2023"}, TOrder::MonthFirst,
       "yyyy-mm-dd", false, ""},
      {"junk does not count", {"2023-01-05", "n/a", "", "hello"}, TOrder::MonthFirst,
       "yyyy-mm-dd", false, ""},
      // Notations without a twin of the other order are as they were.
      {"ISO date-times", {"2023-01-05 10:00:00", "2023-02-05 10:00:00"}, TOrder::DayFirst,
       "yyyy-mm-dd hh24:mi:ss", false, ""},
      {"dotted day first", {"01.02.2023", "02.03.2023"}, TOrder::MonthFirst, "dd.mm.yyyy", false,
       ""},
      {"serial dates", {"45000", "45001"}, TOrder::DayFirst, "Excel Date", false, ""},
      {"nothing readable", {"hello", "world"}, TOrder::DayFirst, "yyyy-mm-dd hh24:mi:ss", false,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Only the date order changes from the English settings, so words and separators stay alike
    // across cases.
    TRegionalSettings region = EnglishSettings();
    region.DateOrder = c.Region;
    // Scoped to one iteration, so each case weighs its column under its own date order.
    RegionalSettingsScope scope(region);
    const auto found = Parser_.WeighColumnFormat(ColumnOf(c.Values), 1);
    EXPECT_EQ(found.Format, c.Format);
    EXPECT_EQ(found.OrderFromRegion, c.FromRegion);
    EXPECT_EQ(found.Other, c.Other);
  }
}

// The flag is set when a format was asked for and could not read the value, even an impossible 30
// February. It stays clear for empty or blank values, for "auto detect" and for "yyyymm", whose
// values are kept as written.
TEST_F(SqliteDateParser, TellsATextItsFormatCannotReadFromOneItKeeps) {
  const struct {
    const char* Text;
    const char* Format;
    bool Unread;
  } cases[] = {
      {"14/02/2023", "mm/dd/yyyy", true},
      {"02/14/2023", "mm/dd/yyyy", false},
      {"02/30/2023", "mm/dd/yyyy", true},  // no such day
      {"12/31/2023 14:05", "mm/dd/yyyy hh24:mi", false},
      {"hello", "detect per record", true},
      {"ISODate(\"2023-01-05\")", "detect per record", false},
      {"abc", "Excel Date", true},
      {"", "mm/dd/yyyy", false},
      {"   ", "mm/dd/yyyy", false},
      {"hello", "auto detect", false},  // no format: nothing was asked
      {"hello", "yyyymm", false},       // a format kept as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " as " + c.Format);
    // The result is ignored, and each call overwrites the flag of the one before, as the
    // alternating cases show.
    Parser_.ConvertDate(c.Text, c.Format);
    EXPECT_EQ(Parser_.LastValueUnread(), c.Unread);
  }
}

// Day first wherever the day field comes before the month field, as in "%d/%m/%Y", "%e %b %Y" and
// "%Od/%Om/%Y". Year-first, "%D" and the empty pattern are month first, as is a
// default-constructed TRegionalSettings.
TEST(RegionalDateOrder, ComesFromTheShortDatePattern) {
  using TOrder = TRegionalSettings::TDateOrder;
  const struct {
    const char* Pattern;
    TOrder Order;
  } cases[] = {{"%m/%d/%y", TOrder::MonthFirst}, {"%d/%m/%Y", TOrder::DayFirst},
               {"%d.%m.%Y", TOrder::DayFirst},   {"%Y-%m-%d", TOrder::MonthFirst},
               {"%D", TOrder::MonthFirst},       {"%e %b %Y", TOrder::DayFirst},
               {"%Od/%Om/%Y", TOrder::DayFirst}, {"", TOrder::MonthFirst}};
  for (const auto& c : cases)
    EXPECT_EQ(TRegionalSettings::DateOrderOf(c.Pattern), c.Order) << c.Pattern;
  EXPECT_EQ(TRegionalSettings().DateOrder, TOrder::MonthFirst);
}

// Letter case of the name does not matter. "13/02/2023" goes day first and "02/13/2023" month
// first, to the same date, blanks are trimmed, and unreadable text comes back as given.
TEST_F(SqliteDateParser, DetectPerRecordDetectsEveryValueByItself) {
  ExpectConversions({
      {"13/02/2023", "detect per record", "2023-02-13"},
      {"02/13/2023", "Detect Per Record", "2023-02-13"},
      {"2023-02-13 08:00:00.5", "detect per record", "2023-02-13 08:00:00.5"},
      {"  20230213  ", "detect per record", "2023-02-13"},
      {"not a date", "detect per record", "not a date"},
  });
}

// A value its format rejects comes back trimmed but otherwise unchanged, as "  13/02/2023 " under
// mm/dd/yyyy shows. An unknown name such as "dd/mm/yyyy hh" converts nothing.
TEST_F(SqliteDateParser, ValueThatDoesNotMatchItsFormatStaysUnchanged) {
  ExpectConversions({
      {"2023-01-05", "dd/mm/yyyy", "2023-01-05"},
      {"  13/02/2023 ", "mm/dd/yyyy", "13/02/2023"},
      {"tomorrow", "yyyy-mm-dd", "tomorrow"},
      // Names of the table match without regard to case.
      {"13/02/2023", "DD/MM/YYYY", "2023-02-13"},
      // "auto detect" and unknown names convert nothing.
      {"13/02/2023", "auto detect", "13/02/2023"},
      {"13/02/2023", "dd/mm/yyyy hh", "13/02/2023"},
      {"", "dd/mm/yyyy", ""},
  });
}

// The fraction is copied digit for digit, leading and trailing zeros included, from one to nine
// digits.
TEST_F(SqliteDateParser, KeepsEveryFractionOfASecond) {
  ExpectConversions({
      {"2023-01-05 14:30:05.1", "yyyy-mm-dd hh24:mi:ss.f", "2023-01-05 14:30:05.1"},
      {"2023-01-05 14:30:05.12", "yyyy-mm-dd hh24:mi:ss.ff", "2023-01-05 14:30:05.12"},
      {"2023-01-05 14:30:05.120", "yyyy-mm-dd hh24:mi:ss.fff", "2023-01-05 14:30:05.120"},
      {"2023-01-05 14:30:05.000001", "yyyy-mm-dd hh24:mi:ss.ffffff", "2023-01-05 14:30:05.000001"},
      {"2023-01-05 14:30:05.123456789", "yyyy-mm-dd hh24:mi:ss.fffffffff",
       "2023-01-05 14:30:05.123456789"},
  });
}

// 12 AM becomes hour 0, 12 PM stays 12 and 1 PM becomes 13. The word is read in any case and with
// dots. An hour above 12 keeps its value, and a missing word leaves the hour as written. An
// unknown word makes the whole value fail.
TEST_F(SqliteDateParser, ReadsTwelveHourClockAsUsersExpect) {
  ExpectConversions({
      {"1/5/23 12:00:00 PM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 12:00:00"},
      {"1/5/23 12:30:00 AM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 00:30:00"},
      {"1/5/23 12:30:00 am", "mm/dd/yy hh:mi:ss AM", "2023-01-05 00:30:00"},
      {"1/5/23 1:00:00 AM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 01:00:00"},
      {"1/5/23 11:59:59 PM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 23:59:59"},
      {"1/5/23 1:00:00 pm", "mm/dd/yy hh:mi:ss AM", "2023-01-05 13:00:00"},
      {"1/5/23 1:00:00 P.M.", "mm/dd/yy hh:mi:ss AM", "2023-01-05 13:00:00"},
      // A 24-hour time with a redundant word keeps its hour.
      {"1/5/23 13:00:00 PM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 13:00:00"},
      {"12:15:00 AM", "hh24:mi:ss AM", "00:15:00"},
      {"Jan 5 2023 12:05AM", "mon dd yyyy hh:miAM", "2023-01-05 00:05"},
      // No word at all: the hour stands as written.
      {"Jan 5 2023 12:05", "mon dd yyyy hh:miAM", "2023-01-05 12:05"},
      // A word that is no morning/afternoon word is no time of this format.
      {"1/5/23 2:30:00 XY", "mm/dd/yy hh:mi:ss AM", "1/5/23 2:30:00 XY"},
  });
}

// Month words match in any case, short with or without a dot, in full, or as "Sept". The two-digit
// year 99 becomes 1999.
TEST_F(SqliteDateParser, ReadsEnglishMonthWordsShortOrFull) {
  ExpectConversions({
      {"5 Jan 2023", "dd mon yyyy", "2023-01-05"},
      {"5 JAN 2023", "dd mon yyyy", "2023-01-05"},
      {"5 jan. 2023", "dd mon yyyy", "2023-01-05"},
      {"5 January 2023", "dd mon yyyy", "2023-01-05"},
      {"5 Sept 2023", "dd mon yyyy", "2023-09-05"},
      {"December 31, 2023", "mon dd, yyyy", "2023-12-31"},
      {"31-May-99", "dd-mon-yy", "1999-05-31"},
      // A word that names no month leaves the value as it is.
      {"5 Foo 2023", "dd mon yyyy", "5 Foo 2023"},
  });
}

// A day is kept only if its month has it: 29 February stands in 2024 and 2000 but is refused in
// 2023. 31 April, month 0 and day 0 are refused too and come back unchanged.
TEST_F(SqliteDateParser, KeepsLeapDaysAndRefusesDaysThatDoNotExist) {
  ExpectConversions({
      {"29/02/2024", "dd/mm/yyyy", "2024-02-29"},
      {"2000-02-29", "yyyy-mm-dd", "2000-02-29"},
      {"29/02/2023", "dd/mm/yyyy", "29/02/2023"},
      {"1900-02-29", "yyyy-mm-dd", "1900-02-29"},
      {"31/04/2023", "dd/mm/yyyy", "31/04/2023"},
      {"2023-00-10", "yyyy-mm-dd", "2023-00-10"},
      {"2023-01-00", "yyyy-mm-dd", "2023-01-00"},
      {"30 Feb 2024", "dd mon yyyy", "30 Feb 2024"},
      {"29/02/24", "dd/mm/yy", "2024-02-29"},
  });
}

TEST_F(SqliteDateParser, ConvertsSpreadsheetSerialNumbers) {
  ExpectConversions({
      {"1", "Excel Date", "1899-12-31"},
      {"60", "Excel Date", "1900-02-28"},
      {"45000", "Excel Date", "2023-03-15"},
      {"45000.75", "Excel DateTime", "2023-03-15 18:00:00"},
      {"45000.0", "Excel DateTime", "2023-03-15 00:00:00"},
      {"0.5", "Excel Time", "12:00:00"},
      {"0.25", "Excel Time", "06:00:00"},
      {"0.999999999", "Excel Time", "1899-12-31 00:00:00"},
      {"0.1", "Excel Time", "02:24:00"},
      // Milliseconds that the serial number holds are kept.
      {"0.00001", "Excel Time", "00:00:00.864"},
      {"2958465", "Excel Date", "9999-12-31"},
      // A text that is no number is no serial number.
      {"abc", "Excel Date", "abc"},
      {"45000,5", "Excel DateTime", "45000,5"},
  });
  // One day past 2958465, which gives 9999-12-31, throws rather than coming back unchanged, and so
  // does a 20-digit number.
  EXPECT_THROW(Parser_.ConvertDate("2958466", "Excel Date"), Exception);
  EXPECT_THROW(Parser_.ConvertDate("99999999999999999999", "Excel Date"), Exception);
}

// Under German settings the comma is read as the decimal separator and the dot is still accepted.
// Both texts give 45000 days and half a day, 12:00:00.
TEST(DateFormatParserRegional, SerialNumbersReadTheRegionalDecimalSeparatorToo) {
  RegionalSettingsScope settings(GermanSettings());
  TSqliteDateFormatParser parser;
  EXPECT_EQ(parser.ConvertDate("45000,5", "Excel DateTime"), "2023-03-15 12:00:00");
  EXPECT_EQ(parser.ConvertDate("45000.5", "Excel DateTime"), "2023-03-15 12:00:00");
}

// Regional month names, short and full, are read as months, and English names still work under the
// same settings.
TEST(DateFormatParserRegional, TranslatesRegionalMonthNames) {
  RegionalSettingsScope settings(GermanSettings());
  TSqliteDateFormatParser parser;
  const ConvertCase cases[] = {
      {"5 Mär 2023", "dd mon yyyy", "2023-03-05"},
      {"5 März 2023", "dd mon yyyy", "2023-03-05"},
      {"24 Dez 2023", "dd mon yyyy", "2023-12-24"},
      {"1 Okt 23", "dd mon yy", "2023-10-01"},
      {"5 Mai 2023", "dd mon yyyy", "2023-05-05"},
      // English names are still understood.
      {"5 Mar 2023", "dd mon yyyy", "2023-03-05"},
      {"5 October 2023", "dd mon yyyy", "2023-10-05"},
  };
  for (const auto& c : cases) EXPECT_EQ(parser.ConvertDate(c.Text, c.Format), c.Expected) << c.Text;
}

// The regional words stand for AM and PM after the time or before it. They also let DetectFormat
// find the 12-hour notation.
TEST(DateFormatParserRegional, TranslatesRegionalMorningAndAfternoonWords) {
  RegionalSettingsScope settings(ChineseSettings());
  TSqliteDateFormatParser parser;
  const ConvertCase cases[] = {
      {"1/5/23 2:30:00 下午", "mm/dd/yy hh:mi:ss AM", "2023-01-05 14:30:00"},
      {"1/5/23 12:30:00 上午", "mm/dd/yy hh:mi:ss AM", "2023-01-05 00:30:00"},
      {"2023-01-05 下午 2:30:05", "yyyy-mm-dd AM hh:mi:ss", "2023-01-05 14:30:05"},
      {"1/5/23 2:30:00 PM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 14:30:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(parser.ConvertDate(c.Text, c.Format), c.Expected) << c.Text;
  EXPECT_EQ(parser.DetectFormat("1/5/23 2:30:00 下午"), "mm/dd/yy hh:mi:ss AM");
}

TEST(DateLocaleTranslator, FindsAndTranslatesOnlyNonEmptyRegionalWords) {
  TDateLocaleTranslator german(GermanSettings());
  EXPECT_FALSE(german.HasLocalAmPm("2:30 PM"));  // empty words never occur
  EXPECT_TRUE(german.HasLocalMonth("5 Dez 2023"));
  EXPECT_FALSE(german.HasLocalMonth("5 dez 2023"));  // case-sensitive
  // Regional months become lower-case English words, short for short and full for full.
  EXPECT_EQ(german.TranslateMonths("5 Dez 2023"), "5 dec 2023");
  EXPECT_EQ(german.TranslateMonths("5 Dezember 2023"), "5 december 2023");
  EXPECT_EQ(german.MonthsToNumbers("Okt"), "10");
  // An unknown word gives an empty string rather than a number.
  EXPECT_EQ(german.MonthsToNumbers("nope"), "");

  TDateLocaleTranslator chinese(ChineseSettings());
  EXPECT_TRUE(chinese.HasLocalAmPm("2:30 下午"));
  // Only the first occurrence is replaced; the second regional word stays.
  EXPECT_EQ(chinese.TranslateAmPm("上午 2:30 上午"), "AM 2:30 上午");
  EXPECT_EQ(chinese.MonthsToNumbers("11月"), "11");
  EXPECT_EQ(chinese.AmPmWords().Count(), 2);
  // EnglishMonths is 0-based, so index 11 is the twelfth month.
  EXPECT_EQ(chinese.EnglishMonths()[11], "dec");
}

// The base parser lists no convertible formats and returns other values untouched, blanks
// included. It still converts serial numbers, both by name and per record.
TEST(DateFormatParserBase, ConvertsSerialNumbersOnlyAndKeepsOtherValues) {
  RegionalSettingsScope settings(EnglishSettings());
  TDateFormatParser parser;
  EXPECT_EQ(parser.ConvertibleFormats().Count(), 0);
  EXPECT_EQ(parser.ConvertDate(" 2023-01-05 ", "yyyy-mm-dd"), " 2023-01-05 ");
  EXPECT_EQ(parser.ConvertDate("45000", "Excel Date"), "2023-03-15");
  EXPECT_EQ(parser.ConvertDate("45000", "detect per record"), "2023-03-15");
  EXPECT_EQ(parser.GetDefaultFormat(), "yyyy-mm-dd hh24:mi:ss");
}

// The kind "Sqlite" yields a TSqliteDateFormatParser; an empty kind still yields a parser, just
// not of that class.
TEST(DateFormatParserFactory, CreatesTheParserOfTheKind) {
  auto sqlite = CreateDateFormatParser("Sqlite");
  EXPECT_NE(dynamic_cast<TSqliteDateFormatParser*>(sqlite.get()), nullptr);
  auto none = CreateDateFormatParser("");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(dynamic_cast<TSqliteDateFormatParser*>(none.get()), nullptr);
}

// Enabled matcher that owns a SQLite parser and treats only the field "born" as a date.
class DateFieldMatcher : public TDateFormatMatcher {
 public:
  TSqliteDateFormatParser Parser;
  // Returns a member, so the parser lives exactly as long as the matcher.
  TDateFormatParser* GetParser() override { return &Parser; }
  bool IsEnabled() override { return true; }
  bool IsDateField(std::string_view field) override { return field == "born"; }
};

// MatchColumn returns "" unless the matcher is enabled and the field is a date field. The enabled
// matcher lists its parser's 91 entries, while a plain TDateFormatMatcher lists none and detects
// nothing.
TEST(DateFormatMatcher, DetectsOnlyForDateFieldsOfAnEnabledMatcher) {
  RegionalSettingsScope settings(EnglishSettings());
  const auto rows = Column({"01/02/2023", "13/02/2023"});
  DateFieldMatcher matcher;
  EXPECT_EQ(matcher.MatchColumn("born", 1, rows), "dd/mm/yyyy");
  EXPECT_EQ(matcher.MatchColumn("id", 1, rows), "");
  EXPECT_EQ(matcher.GetFormatList().Count(), 91);
  TDateFormatMatcher disabled;
  EXPECT_EQ(disabled.MatchColumn("born", 1, rows), "");
  EXPECT_EQ(disabled.GetFormatList().Count(), 0);
}

}  // namespace

// Outside the anonymous namespace. The engine classes are registered first, then the factory hands
// back the "Sqlite" kind as the base type. It keeps its class name and converts day-first dates.
TEST(DateFormatParserRegistry, KindParserIsFoundByNameThroughTheConvertFactory) {
  RegisterEngineClasses();
  std::unique_ptr<TDateFormatParser> parser =
      TDBConvertObjectFactory::CreateDateFormatParserAs<TDateFormatParser>("Sqlite");
  ASSERT_NE(parser, nullptr);
  EXPECT_EQ(parser->ClassName(), "TSqliteDateFormatParser");
  EXPECT_EQ(parser->ConvertDate("31/12/2023", "dd/mm/yyyy"), "2023-12-31");
}
