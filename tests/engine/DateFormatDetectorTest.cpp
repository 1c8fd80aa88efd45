/*
 * Checks TDateFormatDetector's table against one sample per row. Detect gives the name of the
 * first matching row, and DetectAll gives the set of every matching row. The fixture holds an
 * English RegionalSettingsScope, and each test builds its own detector and parser inside it.
 * RowCases feeds the checks on names, detection and SQLite conversion, and it feeds the
 * comparisons of DetectAll with Match run row by row on normalised text. Other tests cover case
 * and quote handling, the month-first rule, input that must fail in linear time, and the parser's
 * format lists.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RegionalSettingsScope.h"
#include "UDateFormatDetector.h"
#include "UDateFormatParser.h"
#include "USqliteDateFormatParser.h"

namespace {

// One row of the detector's table as this file expects it: its position, a sample, the row's
// format name and the text TSqliteDateFormatParser makes of the sample.
struct RowCase {
  int Row;  // 1-based row of the table
  // Given to Detect and ConvertDate as written, in its own case and without quotes.
  const char* Text;
  // Both the expected FormatName of the row and the name Detect must return for Text.
  const char* Format;
  const char* Sqlite;  // the SQLite parser's conversion by that format
};

// One sample per row of the table: each is detected by its own row (no
// earlier row takes it) and converted by the SQLite parser.
const RowCase RowCases[] = {
    {1, "05/Jan/2023:14:30:00 +0100", "dd/mon/yyyy:hh24:mi:ss TZR", "2023-01-05 13:30:00"},
    {2, "Jan 5 2023 2:30PM", "mon dd yyyy hh:miAM", "2023-01-05 14:30"},
    {3, "01/02/2023", "mm/dd/yyyy", "2023-01-02"},
    {4, "2023.01.05", "yyyy.mm.dd", "2023-01-05"},
    {5, "13/02/2023", "dd/mm/yyyy", "2023-02-13"},
    {6, "05.01.2023", "dd.mm.yyyy", "2023-01-05"},
    {7, "05-01-2023", "dd-mm-yyyy", "2023-01-05"},
    {8, "5 Jan 2023", "dd mon yyyy", "2023-01-05"},
    {9, "Jan 5, 2023", "mon dd, yyyy", "2023-01-05"},
    {10, "14:30:05", "hh24:mi:ss", "14:30:05"},
    {11, "Jan 5 2023 2:30:05:123PM", "mon dd yyyy hh:mi:ss:fffAM", "2023-01-05 14:30:05.123"},
    {12, "12-31-2023", "mm-dd-yyyy", "2023-12-31"},
    {13, "2023/01/05", "yyyy/mm/dd", "2023-01-05"},
    {14, "20230105", "yyyymmdd", "2023-01-05"},
    {15, "20230105143005", "yyyymmddhh24miss", "2023-01-05 14:30:05"},
    {16, "05 Jan 2023 14:30:05:123", "dd mon yyyy hh24:mi:ss:fff", "2023-01-05 14:30:05.123"},
    {17, "14:30:05:123", "hh24:mi:ss:fff", "14:30:05.123"},
    {18, "02:30:05 PM", "hh24:mi:ss AM", "14:30:05"},
    {19, "2023-01-05 14:30:05", "yyyy-mm-dd hh24:mi:ss", "2023-01-05 14:30:05"},
    {20, "2023-01-05 14:30", "yyyy-mm-dd hh24:mi", "2023-01-05 14:30"},
    {21, "20230105 14:30:05", "yyyymmdd hh24:mi:ss", "2023-01-05 14:30:05"},
    {22, "2023-01-05 14:30:05.1", "yyyy-mm-dd hh24:mi:ss.f", "2023-01-05 14:30:05.1"},
    {23, "2023-01-05 14:30:05.12", "yyyy-mm-dd hh24:mi:ss.ff", "2023-01-05 14:30:05.12"},
    {24, "2023-01-05 14:30:05.123", "yyyy-mm-dd hh24:mi:ss.fff", "2023-01-05 14:30:05.123"},
    {25, "2023-01-05T14:30:05.123", "yyyy-mm-ddThh24:mi:ss.fff", "2023-01-05 14:30:05.123"},
    {26, "2023.01.05 14:30:05.123", "yyyy.mm.dd hh24:mi:ss.fff", "2023-01-05 14:30:05.123"},
    {27, "2023 01 05 14:30:05", "yyyy mm dd hh24:mi:ss", "2023-01-05 14:30:05"},
    {28, "01/05/23", "mm/dd/yy", "2023-01-05"},
    {29, "23.01.05", "yy.mm.dd", "2023-01-05"},
    {30, "13/01/23", "dd/mm/yy", "2023-01-13"},
    {31, "31.01.45", "dd.mm.yy", "2045-01-31"},
    {32, "05-01-23", "dd-mm-yy", "2023-01-05"},
    {33, "5 Jan 23", "dd mon yy", "2023-01-05"},
    {34, "Jan 5, 23", "mon dd, yy", "2023-01-05"},
    {35, "12-31-23", "mm-dd-yy", "2023-12-31"},
    {36, "45/01/05", "yy/mm/dd", "2045-01-05"},
    {37, "230105", "yymmdd", "2023-01-05"},
    {38, "202301", "yyyymm", "202301"},
    {39, "2023-01", "yyyy-mm", "2023-01-01"},
    {40, "1/5/23 2:30:00 PM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 14:30:00"},
    {41, "2023-01-05", "yyyy-mm-dd", "2023-01-05"},
    {42, "13/01/2023 14:30:05", "dd/mm/yyyy hh24:mi:ss", "2023-01-13 14:30:05"},
    {43, "01/13/2023 14:30:05", "mm/dd/yyyy hh24:mi:ss", "2023-01-13 14:30:05"},
    {44, "01.05.2023 14.30.05", "mm.dd.yyyy hh24.mi.ss", "2023-01-05 14:30:05"},
    {45, "2023/01/05 14:30", "yyyy/mm/dd hh24:mi", "2023-01-05 14:30"},
    {46, "13/01/2023 14:30", "dd/mm/yyyy hh24:mi", "2023-01-13 14:30"},
    {47, "12/31/2023 14:05", "mm/dd/yyyy hh24:mi", "2023-12-31 14:05"},
    {48, "05-Jan-23", "dd-mon-yy", "2023-01-05"},
    {49, "2023/01/05 PM 2:30:05", "yyyy/mm/dd AM hh:mi:ss", "2023-01-05 14:30:05"},
    {50, "2023-01-05 PM 2:30:05", "yyyy-mm-dd AM hh:mi:ss", "2023-01-05 14:30:05"},
    {51, "2023-01-05-14.30.05.123456", "yyyy-mm-dd-hh24.mi.ss.ffffff",
     "2023-01-05 14:30:05.123456"},
    {52, "2023-01-05 14:30:05.123456", "yyyy-mm-dd hh24:mi:ss.ffffff",
     "2023-01-05 14:30:05.123456"},
    {53, "2023-01-05 14:30:05.1234567", "yyyy-mm-dd hh24:mi:ss.fffffff",
     "2023-01-05 14:30:05.1234567"},
    {54, "2023-01-05 14:30:05.123456789", "yyyy-mm-dd hh24:mi:ss.fffffffff",
     "2023-01-05 14:30:05.123456789"},
    {55, "2023-01-05 14:30:05.1234567 +01:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR",
     "2023-01-05 13:30:05.1234567"},
    {56, "2023-01-05 14:30:05.123456+01:00", "yyyy-mm-dd hh24:mi:ss.ffffffTZR",
     "2023-01-05 13:30:05.123456"},
    {57, "Thu, 05 Jan 2023", "dy, dd mon yyyy", "2023-01-05"},
    {58, "Thu, 05 Jan 2023 14:30:05 +0100", "dy, dd mon yyyy hh24:mi:ss TZR",
     "2023-01-05 13:30:05"},
    {59, "Thu Jan 05 2023 14:30:05 GMT+0100", "dy mon dd yyyy hh24:mi:ss GMTTZR",
     "2023-01-05 13:30:05"},
    {60, "Thu Jan 05 14:30:05 +0100 2023", "dy mon dd hh24:mi:ss TZR yyyy", "2023-01-05 13:30:05"},
    {61, "ISODate(\"2023-01-05T14:30:05Z\")", "ISODate", "ISODate(\"2023-01-05T14:30:05Z\")"},
    {62, "2023-01-05 14:30:00+01:00", "yyyy-mm-dd hh24:mi:ssTZR", "2023-01-05 13:30:00"},
    {63, "2023-01-05 14:30:05Z", "yyyy-mm-dd hh24:mi:ssZ", "2023-01-05 14:30:05"},
    {64, "2023-01-05T14:30:05Z", "yyyy-mm-ddThh24:mi:ssZ", "2023-01-05 14:30:05"},
    {65, "2023-01-05T14:30:05.123Z", "yyyy-mm-ddThh24:mi:ss.fffZ", "2023-01-05 14:30:05.123"},
    {66, "2023-01-05T14:30:05.123456Z", "yyyy-mm-ddThh24:mi:ss.ffffffZ",
     "2023-01-05 14:30:05.123456"},
    {67, "2023-01-05T14:30:05.123456", "yyyy-mm-ddThh24:mi:ss.ffffff",
     "2023-01-05 14:30:05.123456"},
    {68, "2023-01-05T14:30:05", "yyyy-mm-ddThh24:mi:ss", "2023-01-05 14:30:05"},
    {69, "2023-01-05T14:30:05+01:00", "yyyy-mm-ddThh24:mi:ssTZR", "2023-01-05 13:30:05"},
    {70, "2023-01-05T14:30:05.123+01:00", "yyyy-mm-ddThh24:mi:ss.fffTZR",
     "2023-01-05 13:30:05.123"},
    {71, "05.01.2023.", "dd.mm.yyyy.", "2023-01-05"},
    {72, "05.01.2023. 14:30:05", "dd.mm.yyyy. hh24:mi:ss", "2023-01-05 14:30:05"},
    {73, "05.01.2023 14:30:05", "dd.mm.yyyy hh24:mi:ss", "2023-01-05 14:30:05"},
    {74, "2023/01/05 14:30:05", "yyyy/mm/dd hh24:mi:ss", "2023-01-05 14:30:05"},
    {75, "01/05/23 14:30:05", "mm/dd/yy hh24:mi:ss", "2023-01-05 14:30:05"},
    // The pattern of this row reads year, month, day whatever its name says.
    {76, "23-01-05 14:30", "dd-mm-yy hh24:mi", "2023-01-05 14:30"},
    {77, "01/05/2023 02:30:05 PM", "mm/dd/yyyy hh:mi:ss AM", "2023-01-05 14:30:05"},
    {78, "13/01/2023 02:30:05 PM", "dd/mm/yyyy hh:mi:ss AM", "2023-01-13 14:30:05"},
    {79, "01/05/23 02:30 PM", "mm/dd/yy hh:mi AM", "2023-01-05 14:30"},
    {80, "13/01/2023 14.30", "dd/mm/yyyy hh24.mi", "2023-01-13 14:30"},
    {81, "2023_01_05_14:30:05", "yyyy_mm_dd_hh24:mi:ss", "2023-01-05 14:30:05"},
    {82, "2023_01_05 14:30:05", "yyyy_mm_dd hh24:mi:ss", "2023-01-05 14:30:05"},
    {83, "2023_01_05 14_30_05", "yyyy_mm_dd hh24_mi_ss", "2023-01-05 14:30:05"},
    {84, "2023:01:05", "yyyy:mm:dd", "2023-01-05"},
    {85, "2023:01:05 14:30:05", "yyyy:mm:dd hh24:mi:ss", "2023-01-05 14:30:05"},
    {86, "2023:01:05 14:30:05+01:00", "yyyy:mm:dd hh24:mi:ssTZR", "2023-01-05 13:30:05"},
    {87, "2023-01-05 14:30:05 UTC", "yyyy-mm-dd hh24:mi:ss UTC", "2023-01-05 14:30:05"},
    {88, "0.5", "Excel Time", "12:00:00"},
    {89, "45000", "Excel Date", "2023-03-15"},
    {90, "45000.5", "Excel DateTime", "2023-03-15 12:00:00"},
};

// Fixture whose only member holds the regional settings for each test of the table.
class DateFormatTable : public ::testing::Test {
 protected:
  // Members are initialised before the test body runs, so the settings are in place before any
  // detector or parser is built.
  RegionalSettingsScope Settings_{EnglishSettings()};
};

// Each row ties four things together: the table name at index Row - 1, the name Detect picks for
// the sample, and the two conversions by that name and by "detect per record". For example,
// "13/02/2023" cannot be month first, so Detect gives "dd/mm/yyyy" and both conversions give
// "2023-02-13".
TEST_F(DateFormatTable, EveryRowIsDetectedByItsOwnSampleAndConverted) {
  // Both counts are asserted first, so a table that grew or shrank stops the test before the loop
  // pairs samples with the wrong rows.
  ASSERT_EQ(TDateFormatDetector::Count(), 90);
  ASSERT_EQ(std::size(RowCases), 90u);
  TDateFormatDetector detector;
  TSqliteDateFormatParser parser;
  for (const auto& c : RowCases) {
    SCOPED_TRACE(c.Text);
    // Row is 1-based while FormatName takes a 0-based index.
    EXPECT_EQ(TDateFormatDetector::FormatName(c.Row - 1), c.Format);
    EXPECT_EQ(detector.Detect(c.Text), c.Format);
    EXPECT_EQ(parser.ConvertDate(c.Text, c.Format), c.Sqlite);
    // Per-record detection must land on the same row as the explicit name, or the two conversions
    // would differ.
    EXPECT_EQ(parser.ConvertDate(c.Text, "detect per record"), c.Sqlite);
  }
}

// Detect trims blanks, ignores case and strips enclosing quotes, even a single-quoted text inside
// double quotes. A quote without its partner, an empty text, month 13 and nine bare digits all
// give "Cannot Detect".
TEST_F(DateFormatTable, DetectionIgnoresCaseBlanksAndOneLevelOfQuotes) {
  TDateFormatDetector detector;
  const struct {
    const char* Text;
    const char* Format;
  } cases[] = {
      {"  2023-01-05  ", "yyyy-mm-dd"},
      {"\"2023-01-05\"", "yyyy-mm-dd"},
      {"'2023-01-05'", "yyyy-mm-dd"},
      {"\"'2023-01-05'\"", "yyyy-mm-dd"},
      {"5 jan 2023", "dd mon yyyy"},
      {"2023-01-05t14:30:05z", "yyyy-mm-ddThh24:mi:ssZ"},
      {"isodate(\"x\")", "ISODate"},
      {"'2023-01-05", "Cannot Detect"},
      {"", "Cannot Detect"},
      {"hello", "Cannot Detect"},
      {"2023-13-05", "Cannot Detect"},
      {"123456789", "Cannot Detect"},
  };
  // No SCOPED_TRACE is set here, so the text is streamed into each failure message.
  for (const auto& c : cases) EXPECT_EQ(detector.Detect(c.Text), c.Format) << c.Text;
}

// DetectAll skips the rows whose pattern cannot match a text (a character
// the pattern never takes, a text too short): it finds the very rows that
// running every pattern on the normalised text finds.
TEST_F(DateFormatTable, DetectAllFindsEveryRowThatMatchesTheNormalisedText) {
  // Both detector calls used below, DetectAll and Detect, go through this one instance.
  TDateFormatDetector detector;
  // Each text as DetectAll takes it, and normalised (trimmed, upper case,
  // unquoted), as every pattern is run on it here.
  std::vector<std::pair<std::string, std::string>> texts;
  // Five variants per sample: as is, single-quoted, double-quoted with a newline before the
  // closing quote, followed by '#', and followed by two non-ASCII bytes. Trimming comes before
  // unquoting, so the newline inside the quotes stays in the normalised side.
  for (const auto& c : RowCases) {
    std::string upper = c.Text;
    // The cast to unsigned char keeps std::toupper defined for bytes above 127, which the
    // non-ASCII variants contain.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    texts.emplace_back(c.Text, upper);
    texts.emplace_back("'" + std::string(c.Text) + "'", upper);
    // "$" matches before a newline that ends the text.
    texts.emplace_back("\"" + std::string(c.Text) + "\n\"", upper + "\n");
    texts.emplace_back(std::string(c.Text) + "#", upper + "#");
    texts.emplace_back(std::string(c.Text) + "\xc3\xa9", upper + "\xc3\xa9");
  }
  // Texts with no blanks or quotes at their ends, close to rows but broken in one place. Examples
  // are a year cut to two digits, a month word swapped for non-ASCII bytes and an offset missing
  // its minutes.
  for (const char* t : {"01/02/2023", "1/2/23", "12", "0.", "1.5", "2023_01_05", "JAN 5 2023 2:30",
                        "Thu, 05 Jan 2023", "\xc3\xa9 5 2023", "2023-01-05 14:30:05.1234567 +01",
                        "05/\xc3\xa9/2023:14:30:00 +0100", "ISODATE(1)", "isodate", "2023-01-\xff"})
    texts.emplace_back(t, t);
  // Only upper-casing is left to do on the normalised side, since none of these texts has blanks
  // or quotes at its ends.
  for (auto& [input, normalised] : texts)
    for (char& ch : normalised) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  for (const auto& [input, normalised] : texts) {
    SCOPED_TRACE(input);
    // DetectAll normalises for itself, so it gets the raw input, while Match is handed the
    // already-normalised text.
    const TDateFormatDetector::TRowSet found = detector.DetectAll(input);
    TDateFormatDetector::TRowSet each;
    // The reference set tries every row's pattern with no pre-check, so a row that DetectAll
    // skipped wrongly shows as a missing bit.
    for (int i = 0; i < TDateFormatDetector::Count(); ++i)
      if (detector.Match(i, normalised)) each.set(size_t(i));
    EXPECT_EQ(found, each);
    // Detect must agree with the lowest set bit, because the first matching row in table order
    // wins.
    const std::string& first = detector.Detect(input);
    if (each.none())
      EXPECT_EQ(first, TDateFormatDetector::CannotDetect());
    else
      for (int i = 0; i < TDateFormatDetector::Count(); ++i)
        if (each[size_t(i)]) {
          EXPECT_EQ(first, TDateFormatDetector::FormatName(i));
          break;
        }
  }
}

// The rows skipped for how often a text holds a character (more digits or
// hyphens than a pattern takes, fewer letters than it needs) are only rows
// that cannot match: each row's sample with a character added, dropped or
// changed, and texts of date characters at random, find the very rows that
// running every pattern finds.
TEST_F(DateFormatTable, DetectAllSkipsNoRowThatMatchesAnEditedOrRandomText) {
  // Shared by every edited and random text below.
  TDateFormatDetector detector;
  // Digits, separators, a newline and a few upper-case letters, so random texts stay close to the
  // notations.
  const std::string alphabet = "0123456789-/.: ,_+TZAMPGJNOV\n";
  std::vector<std::string> texts;
  for (const auto& c : RowCases) {
    std::string base = c.Text;
    // Upper case up front, because Match below gets the text only trimmed while DetectAll folds
    // case before matching.
    for (char& ch : base) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // At every position, end included, the sample loses a character, gains each of eight
    // characters, or has its character replaced by each of them. For the 26-character first sample
    // that is 26 + 27 × 8 + 26 × 8 = 450 texts.
    for (size_t at = 0; at <= base.size(); ++at) {
      if (at < base.size()) texts.push_back(base.substr(0, at) + base.substr(at + 1));
      for (char ch : {'0', '1', '9', '-', ':', ' ', 'A', 'T'}) {
        texts.push_back(base.substr(0, at) + ch + base.substr(at));
        if (at < base.size()) texts.push_back(base.substr(0, at) + ch + base.substr(at + 1));
      }
    }
  }
  // A fixed seed and an inline generator give the same 20000 random texts on every run, so a
  // failure can be reproduced.
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // Keeps bits 16 to 30 of the state, a value from 0 to 32767.
    return (seed >> 16) & 0x7fff;
  };
  for (int k = 0; k < 20000; ++k) {
    std::string text;
    // Lengths from 1 to 26 characters.
    const int length = 1 + int(next() % 26);
    // Mostly digits, so that the numbers of digits vary around the notations'.
    for (int i = 0; i < length; ++i)
      text += next() % 2 ? char('0' + next() % 10) : alphabet[next() % alphabet.size()];
    texts.push_back(text);
  }
  // None of these texts is quoted or lower case, so trimming is the only normalisation the
  // reference needs.
  for (const std::string& text : texts) {
    const TDateFormatDetector::TRowSet found = detector.DetectAll(text);
    // Normalised as DetectAll takes it: trimmed (the texts have no quotes).
    size_t from = 0;
    // Every byte at or below the space counts as a blank, so a newline that the random alphabet
    // puts at either end is trimmed too.
    size_t to = text.size();
    while (from < to && static_cast<unsigned char>(text[from]) <= ' ') ++from;
    while (to > from && static_cast<unsigned char>(text[to - 1]) <= ' ') --to;
    const std::string trimmed = text.substr(from, to - from);
    TDateFormatDetector::TRowSet each;
    for (int i = 0; i < TDateFormatDetector::Count(); ++i)
      if (detector.Match(i, trimmed)) each.set(size_t(i));
    // ASSERT stops at the first mismatch instead of reporting thousands of the same fault.
    ASSERT_EQ(found, each) << text;
  }
}

// Slash notations try month first and fall back to day first only when the first number is above
// 12. "02/13/2023" stays month first, and "32/01/2023" fits neither order. With hyphens,
// dd-mm-yyyy (row 7) comes before mm-dd-yyyy (row 12), so "01-02-2023" reads day first and
// "12-13-2023" reads month first.
TEST_F(DateFormatTable, DetectsMonthFirstUnlessTheFirstNumberExceedsTwelve) {
  TDateFormatDetector detector;
  const struct {
    const char* Text;
    const char* Format;
  } cases[] = {
      {"01/02/2023", "mm/dd/yyyy"},    {"12/12/2023", "mm/dd/yyyy"}, {"13/02/2023", "dd/mm/yyyy"},
      {"31/12/2023", "dd/mm/yyyy"},    {"02/13/2023", "mm/dd/yyyy"}, {"01-02-2023", "dd-mm-yyyy"},
      {"12-13-2023", "mm-dd-yyyy"},    {"01/02/23", "mm/dd/yy"},     {"13/02/23", "dd/mm/yy"},
      {"32/01/2023", "Cannot Detect"},
  };
  for (const auto& c : cases) EXPECT_EQ(detector.Detect(c.Text), c.Format) << c.Text;
}

TEST_F(DateFormatTable, BadInputIsCannotDetectWithoutCrash) {
  TDateFormatDetector detector;
  // The last text is built with length 11 because the const char* constructor would stop at the
  // NUL and leave only "2023-01".
  const std::string invalidUtf8[] = {"2023-01-\xff", "\xc3\x28", "\xed\xa0\x80 Jan 2023",
                                     std::string("2023-01\0-05", 11)};
  for (const auto& t : invalidUtf8) EXPECT_EQ(detector.Detect(t), "Cannot Detect");

  // Long texts that keep the repeats of several rows busy: every row must
  // give up in time linear in the text.
  for (size_t size : {size_t(10 * 1024), size_t(100 * 1024)}) {
    // Each text runs long before failing. Examples are a fraction of seconds of endless nines,
    // decimals ending in x, and blanks where one space is expected.
    const std::string texts[] = {
        std::string(size, 'a'),
        std::string(size, '/'),
        std::string(size, '1'),
        "1/" + std::string(size, 'x') + "/2023",
        "Jan " + std::string(size, ' ') + "5 2023",
        std::string(size, ' ') + "x",
        "2023-01-05 14:30:05." + std::string(size, '9'),
        "0." + std::string(size, '5') + "x",
        "Thu Jan 05 14:30:05 +0100" + std::string(size, ' ') + "x",
    };
    for (const auto& t : texts) EXPECT_EQ(detector.Detect(t), "Cannot Detect");
  }
}

// FormatList puts "Auto Detect" ahead of the 90 table names, so entry i + 1 holds FormatName(i).
// ConvertibleFormats keeps 86 of the 90. "ISODate" stays in although its conversion returns the
// text unchanged.
TEST_F(DateFormatTable, FormatListOffersAutoDetectThenEveryFormatInTableOrder) {
  TSqliteDateFormatParser parser;
  const TStringList& list = parser.FormatList();
  ASSERT_EQ(list.Count(), 91);
  EXPECT_EQ(list[0], "Auto Detect");
  for (int i = 0; i < 90; ++i) EXPECT_EQ(list[i + 1], TDateFormatDetector::FormatName(i));
  // Everything but the serial numbers and "yyyymm" is converted.
  const TStringList& convertible = parser.ConvertibleFormats();
  EXPECT_EQ(convertible.Count(), 86);
  EXPECT_LT(convertible.IndexOf("yyyymm"), 0);
  EXPECT_LT(convertible.IndexOf("Excel Date"), 0);
  EXPECT_GE(convertible.IndexOf("ISODate"), 0);
}

}  // namespace
