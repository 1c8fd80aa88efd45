/*
 * Tests TNumberFormatParser, whose DetectFormat chooses a TNumberFormat from a single text and
 * whose ConvertNumber rewrites a text in a given format for a "DB" or "SQL" target. The DB target
 * writes the decimal separator of the regional settings in force, while SQL output always uses a
 * dot. Conversions are checked digit for digit, including numbers beyond 64 bits and beyond double
 * precision. Hexadecimal values that do not fit or are malformed raise Exception. Other
 * non-numbers come back unchanged for the writer to refuse.
 */
#include <gtest/gtest.h>

#include <string>

#include "RegionalSettingsScope.h"
#include "UException.h"
#include "UNumberFormatParser.h"

namespace {

// One expectation: the text, the format DetectFormat must choose, and the outputs for the DB and
// SQL targets.
struct NumberCase {
  const char* Text;
  TNumberFormat Format;
  const char* Db;
  const char* Sql;
};

// Each text is converted with the format that was detected for it, not with the expected one. A
// wrong detection therefore also shows up as a wrong conversion. SCOPED_TRACE names the text in
// every failure.
void ExpectCases(const TNumberFormatParser& parser, std::initializer_list<NumberCase> cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TNumberFormat f = parser.DetectFormat(c.Text);
    // Formats are compared by name, so a failure prints the enumeration name instead of a bare
    // integer.
    EXPECT_EQ(NumberFormatName(f), NumberFormatName(c.Format));
    EXPECT_EQ(parser.ConvertNumber(c.Text, f, "DB"), c.Db);
    EXPECT_EQ(parser.ConvertNumber(c.Text, f, "SQL"), c.Sql);
  }
}

// "1,234" is read as thousands and stays nfNormal. "0,5" and "1,5" are read as decimal commas
// (nfNethedland). A trailing minus, as in "12,50-", moves to the front, giving -12.50. Quotes
// around a number are dropped, and an empty text stays empty.
TEST(NumberFormatParser, DetectsAndRewritesEachNotationWithDotDecimals) {
  TNumberFormatParser parser(EnglishSettings());
  ExpectCases(parser, {
                          {"1,234", nfNormal, "1234", "1234"},
                          {"2,345,678", nfNormal, "2345678", "2345678"},
                          {"0,5", nfNethedland, "0.5", "0.5"},
                          {"0,500", nfNethedland, "0.500", "0.500"},
                          {"-0,500", nfNethedland, "-0.500", "-0.500"},
                          {"1,5", nfNethedland, "1.5", "1.5"},
                          {"1.234,56", nfNethedland, "1234.56", "1234.56"},
                          {"12,50-", nfNethedland, "-12.50", "-12.50"},
                          {"5-", nfNethedland, "-5", "-5"},
                          {"-5", nfNormal, "-5", "-5"},
                          {"yes", nfBoolean, "1", "1"},
                          {" TRUE ", nfBoolean, "1", "1"},
                          {"N", nfBoolean, "0", "0"},
                          {"是", nfBoolean, "1", "1"},
                          {"否", nfBoolean, "0", "0"},
                          {"FF", nfHex, "255", "255"},
                          {"ABC", nfHex, "2748", "2748"},
                          {"7FFFFFFFFFFFFFFF", nfHex, "9223372036854775807", "9223372036854775807"},
                          {"$12.50", nfDollar, "12.50", "12.50"},
                          {"NumberInt(7)", nfNumberInt, "7", "7"},
                          {"NumberLong(42)", nfNumberLong, "42", "42"},
                          {"NumberLong(\"9223372036854775807\")", nfNumberLong,
                           "9223372036854775807", "9223372036854775807"},
                          {"'3.5'", nfNormal, "3.5", "3.5"},
                          {"\"3.5\"", nfNormal, "3.5", "3.5"},
                          {"", nfNormal, "", ""},
                      });
}

// Digits are carried as text, so 64-bit limits, 30 integer digits and a 34-digit fraction all come
// back exactly. Grouping commas are removed.
TEST(NumberFormatParser, KeepsEveryDigitOfLongNumbers) {
  TNumberFormatParser parser(EnglishSettings());
  ExpectCases(
      parser,
      {
          {"9223372036854775807", nfNormal, "9223372036854775807", "9223372036854775807"},
          {"-9223372036854775808", nfNormal, "-9223372036854775808", "-9223372036854775808"},
          {"123456789012345678901234567890.123456789", nfNormal,
           "123456789012345678901234567890.123456789", "123456789012345678901234567890.123456789"},
          {"1,234,567,890,123,456,789.01", nfNormal, "1234567890123456789.01",
           "1234567890123456789.01"},
          {"0.1000000000000000055511151231257827", nfNormal, "0.1000000000000000055511151231257827",
           "0.1000000000000000055511151231257827"},
      });
}

// Thousands commas before a decimal dot are no decimal comma: the text
// keeps its value instead of becoming 1.2345.
TEST(NumberFormatParser, ReadsCommaThousandsWithDotDecimals) {
  // "-$1,234.50" is detected as nfNormal, not nfDollar. Its commas go but its "-$" stays.
  TNumberFormatParser parser(EnglishSettings());
  ExpectCases(parser, {
                          {"1,234.50", nfNormal, "1234.50", "1234.50"},
                          {"$1,234.50", nfDollar, "1234.50", "1234.50"},
                          {"-$1,234.50", nfNormal, "-$1234.50", "-$1234.50"},
                      });
}

// Under German settings the DB target writes a decimal comma and SQL a dot. "1,234" is detected
// nfNethedland, so its value is one point two three four in both outputs, just written with
// different separators.
TEST(NumberFormatParser, UsesTheRegionalDecimalCommaForDbTargets) {
  TNumberFormatParser parser(GermanSettings());
  ExpectCases(parser, {
                          {"1,234", nfNethedland, "1,234", "1.234"},
                          {"1,5", nfNethedland, "1,5", "1.5"},
                          {"1.234,56", nfNethedland, "1234,56", "1234.56"},
                          {"2.5", nfNormal, "2,5", "2.5"},
                          {"1,234.5", nfNormal, "1234,5", "1234.5"},
                          {"$12.50", nfDollar, "12,50", "12.50"},
                          {"FF", nfHex, "255", "255"},
                      });
}

// A column's notation is fixed by its first value; later values that are
// not written in it keep their digits and are never emptied.
TEST(NumberFormatParser, LaterValuesOutsideTheColumnNotationKeepTheirValue) {
  // Here the format is fixed as if the column's first value had set it, instead of being detected
  // from each text.
  TNumberFormatParser parser(EnglishSettings());
  const struct {
    TNumberFormat Format;
    const char* Text;
    const char* Sql;
  } cases[] = {
      {nfNethedland, "2.5", "2.5"},
      {nfNethedland, "2.500", "2500"},
      {nfNethedland, "1.234.567,8", "1234567.8"},
      {nfDollar, "12.5", "12.5"},
      {nfDollar, "-$12.50", "-12.50"},
      {nfNumberInt, "12", "12"},
      {nfNumberLong, "-7", "-7"},
      {nfBoolean, "1", "1"},
      {nfBoolean, "maybe", "maybe"},
      {nfHex, "10", "16"},
      {nfHex, "ff", "255"},
      // Commas that do not group thousands are left for the writer to refuse.
      {nfNormal, "1,5", "1,5"},
      {nfNormal, "1,2,3", "1,2,3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parser.ConvertNumber(c.Text, c.Format, "SQL"), c.Sql)
        << c.Text << " as " << NumberFormatName(c.Format);
}

TEST(NumberFormatParser, RefusesHexadecimalBeyondSixtyFourBits) {
  TNumberFormatParser parser(EnglishSettings());
  // 8000000000000000 is one above the largest value accepted in the earlier tests
  // (7FFFFFFFFFFFFFFF), so 64-bit signed range is the limit. A dot is refused as well.
  EXPECT_THROW(parser.ConvertNumber("8000000000000000", nfHex, "DB"), Exception);
  EXPECT_THROW(parser.ConvertNumber("1FFFFFFFFFFFFFFFF", nfHex, "SQL"), Exception);
  EXPECT_THROW(parser.ConvertNumber("12.5", nfHex, "SQL"), Exception);
  try {
    parser.ConvertNumber("XYZ", nfHex, "DB");
    FAIL();
  } catch (const Exception& e) {
    // The message quotes the offending text.
    EXPECT_STREQ(e.what(), "'XYZ' is not a valid integer value");
  }
}

TEST(NumberFormatParser, PassesTextsThatAreNoNumbersThroughForTheWriterToRefuse) {
  TNumberFormatParser parser(EnglishSettings());
  // "1E5" is detected as hexadecimal, not as an exponent, and converts to 1*256 + 14*16 + 5 = 485.
  ExpectCases(parser, {
                          {"1e99999", nfNormal, "1e99999", "1e99999"},
                          {"--5", nfNormal, "--5", "--5"},
                          {"1.2.3", nfNormal, "1.2.3", "1.2.3"},
                          {"abc", nfNormal, "abc", "abc"},
                          {"1E5", nfHex, "485", "485"},
                      });
  // A 100 KiB run of nines is still detected as nfNormal and returned whole.
  const std::string longText(100 * 1024, '9');
  EXPECT_EQ(parser.DetectFormat(longText), nfNormal);
  EXPECT_EQ(parser.ConvertNumber(longText, nfNormal, "DB"), longText);
}

// Per these cases, hex text needs uppercase digits with at least one letter: "123" and "ff" are
// refused, but "1E5" and "0A" pass. An empty string and embedded spaces are refused.
TEST(NumberFormatParser, HexTextNeedsUpperCaseDigitsAndALetter) {
  const struct {
    const char* Text;
    bool Hex;
  } cases[] = {{"FF", true},   {"0A", true}, {"123", false}, {"ff", false},
               {"F F", false}, {"", false},  {"G1", false},  {"1E5", true}};
  for (const auto& c : cases) EXPECT_EQ(TNumberFormatParser::IsHexText(c.Text), c.Hex) << c.Text;
}

// The default constructor reads the separator from the settings in force at that moment. Replacing
// the settings afterwards leaves the parser's comma in place.
TEST(NumberFormatParser, ReadsTheDecimalSeparatorOnceFromTheRegionalSettings) {
  RegionalSettingsScope scope(GermanSettings());
  TNumberFormatParser parser;
  TRegionalSettings::Replace(EnglishSettings());
  EXPECT_EQ(parser.DecimalSeparator(), ",");
  EXPECT_EQ(parser.ConvertNumber("2.5", nfNormal, "DB"), "2,5");
}

TEST(NumberFormat, NamesAreTheEnumerationNames) {
  EXPECT_EQ(NumberFormatName(nfUndefined), "nfUndefined");
  EXPECT_EQ(NumberFormatName(nfNethedland), "nfNethedland");
  EXPECT_EQ(NumberFormatName(nfNormal), "nfNormal");
  // The ordinal of nfNormal is pinned, so reordering the enumeration fails here.
  EXPECT_EQ(int(nfNormal), 7);
}

}  // namespace
