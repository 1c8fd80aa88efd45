/*
 * Checks that a date plan compiled once by TSqliteDateFormatParser converts each text exactly as a
 * conversion by the format's name does, and that the parser's hand-written scanners accept the
 * same texts as the TDateFormatDetector patterns and capture the same groups. Sample texts run
 * under English, German and Chinese regional settings, each set through a RegionalSettingsScope. A
 * failed conversion becomes a "raised: " text, so an error on one path can be compared with the
 * error on the other. The scanner tests also try every text one character away from a base text,
 * which probes the edges of each pattern.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RegionalSettingsScope.h"
#include "UDateFormatDetector.h"
#include "UDateFormatParser.h"
#include "UException.h"
#include "USqliteDateFormatParser.h"

namespace {

// Texts in every notation of the format table, and texts that fit none.
const char* const SampleValues[] = {
    "2023-01-05",
    " 2023-01-05 ",
    "2024-02-29",
    "2023-02-29",
    "01/02/2023",
    "13/02/2023",
    "12/31/2023",
    "05.01.2023",
    "31.04.2023",
    "2023.1.5",
    "20230105",
    "20230105143000",
    "202301",
    "2023-01",
    "5 Jan 2023",
    "5 Sept 2023",
    "5 Foo 2023",
    "Jan 5, 23",
    "Dec 24 2023 11:05PM",
    "Dec 24 2023 12:05AM",
    "Dec 24 2023 11:05XM",
    "1/5/23 2:30:00 PM",
    "1/5/23 12:30:00 AM",
    "1/5/23 12:30:00 PM",
    "2023-01-05 14:30:00",
    "2023-1-5 4:3:2",
    "2023-01-05 14:30:00.1",
    "2023-01-05 14:30:00.12",
    "2023-01-05 14:30:00.123456789",
    "2023-01-05T14:30:00.123Z",
    "2023-01-05 14:30:00+01:00",
    "2023-01-05 14:30:00.1234567 +01:00",
    "05/Jan/2023:14:30:00 +0100",
    "Thu, 05 Jan 2023 14:30:00 +0100",
    "Thu Jan 05 2023 14:30:00 GMT+0100",
    "2023/01/05 PM 2:30:05",
    "14:30:05",
    "2:30:05 pm",
    "ISODate(\"2023-01-05\")",
    "45000",
    "45000.75",
    "0.5",
    "-1",
    "hello",
    "",
    "2023-13-05",
};

// Turns an Exception into "raised: " plus its message, so EXPECT_EQ compares failures as well as
// results and a throw does not end the test.
std::string Converted(TDateFormatParser& parser, const TDateFormatParser::TDatePlan& plan,
                      const std::string& text) {
  try {
    return parser.ConvertDate(plan, text);
  } catch (const Exception& e) {
    return std::string("raised: ") + e.what();
  }
}

// The by-name counterpart of Converted. The caller gives each format its own parser, so no other
// column's values pass through it.
std::string ConvertedByName(TDateFormatParser& parser, const std::string& text,
                            const std::string& format) {
  try {
    return parser.ConvertDate(text, format);
  } catch (const Exception& e) {
    return std::string("raised: ") + e.what();
  }
}

// Columns of different formats take turns on one parser, as the writer
// converts a row; every value must come out as a parser that serves only
// its own column converts it by the format's name.
void ExpectPlansMatchFreshParsers(const TRegionalSettings& settings,
                                  const std::vector<std::string>& extraValues) {
  // The scope holds the settings for the whole function, so the shared parser, every plan and
  // every fresh parser all see the same regional words.
  RegionalSettingsScope scope(settings);
  TSqliteDateFormatParser parser;
  // The named formats are copied from the parser's own list. DetectPerRecord and an unknown name
  // are then appended, so the plan of a name outside the list is compared too.
  std::vector<std::string> formats(parser.FormatList().Items().begin(),
                                   parser.FormatList().Items().end());
  formats.emplace_back(TDateFormatParser::DetectPerRecord);
  formats.emplace_back("no such format");
  std::vector<TDateFormatParser::TDatePlan> plans;
  // One parser per format: each sees only the values of its own column.
  std::vector<std::unique_ptr<TSqliteDateFormatParser>> byName;
  for (const auto& f : formats) {
    // Every plan is compiled on the one shared parser before any value is converted. Each
    // conversion below then reuses a plan that other formats' conversions have run beside.
    plans.push_back(parser.CompileFormat(f));
    byName.push_back(std::make_unique<TSqliteDateFormatParser>());
  }

  // SampleValues always runs; extraValues adds the regional spellings a given language needs.
  std::vector<std::string> values(std::begin(SampleValues), std::end(SampleValues));
  values.insert(values.end(), extraValues.begin(), extraValues.end());
  // Values are the outer loop and formats the inner one, so the shared parser switches format on
  // every call, as columns do within one row. The by-name parsers each see only their own format.
  for (const auto& v : values)
    for (size_t f = 0; f < formats.size(); ++f)
      EXPECT_EQ(Converted(parser, plans[f], v), ConvertedByName(*byName[f], v, formats[f]))
          << "'" << v << "' as " << formats[f];
}

TEST(DateFormatPlan, InterleavedColumnsConvertAsParsersOfTheirOwn) {
  // English needs no extra texts, because its month and day-half words are already in
  // SampleValues.
  ExpectPlansMatchFreshParsers(EnglishSettings(), {});
}

TEST(DateFormatPlan, InterleavedColumnsKeepRegionalTranslationsApart) {
  // German month names and Chinese day-half words only match under their own settings. Running
  // both languages in one test shows that one language's translations do not leak into plans
  // compiled under the other.
  ExpectPlansMatchFreshParsers(GermanSettings(), {"5 Mär 2023", "24 Dezember 2023", "1 Okt 23"});
  ExpectPlansMatchFreshParsers(ChineseSettings(),
                               {"1/5/23 2:30:00 下午", "2023-01-05 上午 12:30:05"});
}

// A plan for which Rewrites is false must return every text with only its leading and trailing
// spaces removed. For example " 2023-01-05 " becomes "2023-01-05".
TEST(DateFormatPlan, APlanThatRewritesNothingGivesEveryTextBackTrimmedAtMost) {
  RegionalSettingsScope scope(EnglishSettings());
  TSqliteDateFormatParser parser;
  std::vector<std::string> formats(parser.FormatList().Items().begin(),
                                   parser.FormatList().Items().end());
  formats.emplace_back(TDateFormatParser::DetectPerRecord);
  formats.emplace_back("no such format");
  // Plans that rewrite are counted and skipped; only the non-rewriting ones are checked for plain
  // trimming.
  int rewriting = 0;
  for (const auto& f : formats) {
    const auto plan = parser.CompileFormat(f);
    if (parser.Rewrites(plan)) {
      ++rewriting;
      continue;
    }
    for (const char* v : SampleValues) {
      // Only the space character is trimmed here; tabs and other whitespace stay part of the
      // expected text.
      std::string_view trimmed(v);
      while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
      EXPECT_EQ(parser.ConvertDate(plan, v), trimmed) << "'" << v << "' as " << f;
    }
  }
  // The named notations and the detection per record do rewrite.
  EXPECT_GT(rewriting, 10);
  EXPECT_TRUE(parser.Rewrites(parser.CompileFormat(TDateFormatParser::DetectPerRecord)));
  EXPECT_TRUE(parser.Rewrites(parser.CompileFormat("dd.mm.yyyy")));
  // AutoDetect is expected not to rewrite, unlike DetectPerRecord, which does.
  EXPECT_FALSE(parser.Rewrites(parser.CompileFormat(TDateFormatParser::AutoDetect)));
}

// Each row is text, format and expected output. A day that does not exist, such as 29.02.2023, and
// an unknown month word are returned unchanged. Two-digit years 99 and 00 map to 1999 and 2000.
// 12:30 AM becomes 00:30 and 12:30 PM stays 12:30. An offset of +01:00 is subtracted, so 14:30
// becomes 13:30. Excel serial 45000.5 gives 2023-03-15 12:00:00, the half being noon.
TEST(DateFormatPlan, ConvertsEdgeCasesOfEachRule) {
  RegionalSettingsScope scope(EnglishSettings());
  TSqliteDateFormatParser parser;
  const struct {
    const char* Text;
    const char* Format;
    const char* Expected;
  } cases[] = {
      {"29.02.2024", "dd.mm.yyyy", "2024-02-29"},
      {"29.02.2023", "dd.mm.yyyy", "29.02.2023"},  // no such day: unchanged
      {"31/04/2023", "dd/mm/yyyy", "31/04/2023"},
      {"1/2/99", "mm/dd/yy", "1999-01-02"},
      {"29.02.00", "dd.mm.yy", "2000-02-29"},
      {"5 SEPT 2023", "dd mon yyyy", "2023-09-05"},
      {"5 Sep. 2023", "dd mon yyyy", "2023-09-05"},
      {"5 Xyz 2023", "dd mon yyyy", "5 Xyz 2023"},
      {"1/5/23 12:30:00 AM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 00:30:00"},
      {"1/5/23 1:30:00 AM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 01:30:00"},
      {"1/5/23 11:30:00 p.m.", "mm/dd/yy hh:mi:ss AM", "2023-01-05 23:30:00"},
      {"1/5/23 12:30:00 PM", "mm/dd/yy hh:mi:ss AM", "2023-01-05 12:30:00"},
      {"1/5/23 2:30:00 XM", "mm/dd/yy hh:mi:ss AM", "1/5/23 2:30:00 XM"},
      {"2023-01-05 14:30:00.1", "yyyy-mm-dd hh24:mi:ss.f", "2023-01-05 14:30:00.1"},
      {"2023-01-05 14:30:00.1234567 +01:00", "yyyy-mm-dd hh24:mi:ss.fffffff TZR",
       "2023-01-05 13:30:00.1234567"},
      {"  2023-01-05 14:30:00  ", "yyyy-mm-dd hh24:mi:ss", "2023-01-05 14:30:00"},
      {"2023-01-05", "yyyy-mm-dd hh24:mi:ss", "2023-01-05"},
      {"", "yyyy-mm-dd", ""},
      {"45000.5", "Excel DateTime", "2023-03-15 12:00:00"},
      {"2023-1-5", "auto detect", "2023-1-5"},
  };
  for (const auto& c : cases) {
    const auto plan = parser.CompileFormat(c.Format);
    EXPECT_EQ(parser.ConvertDate(plan, c.Text), c.Expected) << c.Text << " as " << c.Format;
  }
  // A serial this large raises an Exception instead of coming back unchanged like the unmatched
  // texts above.
  EXPECT_THROW(parser.ConvertDate(parser.CompileFormat("Excel Date"), "9999999"), Exception);
}

}  // namespace

namespace {

// Texts of every notation that the scanners read.
const char* const ScannerBases[] = {
    "12/31/2023",
    "2023.12.31",
    "31/12/2023",
    "31.12.2023",
    "31-12-2023",
    "23:59:59",
    "12-31-2023",
    "2023/12/31",
    "23:59:59:999",
    "2023-12-31 23:59:59",
    "2023-12-31 23:59",
    "2023-12-31 23:59:59.9",
    "2023-12-31 23:59:59.99",
    "2023-12-31 23:59:59.999",
    "2023-12-31T23:59:59.999",
    "2023 12 31 23:59:59",
    "12/31/23",
    "23.12.31",
    "31/12/23",
    "31.12.23",
    "31-12-23",
    "12-31-23",
    "23/12/31",
    "2023-12",
    "2023-12-31",
    "31/12/2023 23:59:59",
    "12/31/2023 23:59:59",
    "12.31.2023 23.59.59",
    "2023/12/31 23:59",
    "31/12/2023 23:59",
    "12/31/2023 23:59",
    "2023-12-31-23.59.59.999999",
    "2023-12-31 23:59:59.999999",
    "2023-12-31 23:59:59.9999999",
    "2023-12-31 23:59:59.999999999",
    "2023-12-31 23:59:59Z",
    "2023-12-31T23:59:59Z",
    "2023-12-31T23:59:59.999Z",
    "2023-12-31T23:59:59.999999Z",
    "2023-12-31T23:59:59.999999",
    "2023-12-31T23:59:59",
    "31.12.2023.",
    "31.12.2023. 23:59:59",
    "31.12.2023 23:59:59",
    "2023/12/31 23:59:59",
    "12/31/23 23:59:59",
    "23-12-31 23:59",
    "31/12/2023 23.59",
    "2023_12_31_23:59:59",
    "2023_12_31 23:59:59",
    "2023_12_31 23_59_59",
    "2023:12:31",
    "2023:12:31 23:59:59",
};

// Every text one character away from text: replaced, removed or added.
std::vector<std::string> Neighbours(const std::string& text) {
  // The characters that may be inserted or substituted are digits, the separators the notations
  // use, T and Z in both cases, and whitespace including tab and newline.
  static const std::string chars = "0123456789|-/:._,tTzZ \t\n\xc3";
  std::vector<std::string> out;
  // i runs up to and including text.size(), so an insertion at the very end is produced.
  // Replacement and removal skip that last position. For a two-character text with n characters
  // this yields 3n insertions, 2n replacements and 2 removals.
  for (size_t i = 0; i <= text.size(); ++i) {
    for (char c : chars) {
      std::string added = text;
      added.insert(added.begin() + long(i), c);
      out.push_back(added);
      if (i == text.size()) continue;
      std::string replaced = text;
      replaced[i] = c;
      out.push_back(replaced);
    }
    if (i < text.size()) out.push_back(text.substr(0, i) + text.substr(i + 1));
  }
  return out;
}

// For each row that has a scanner, Scan must agree with the detector's regular expression on every
// base text and every neighbour, and must fill the groups the expression captured.
TEST(DateFormatScanner, ReadsExactlyWhatItsPatternReads) {
  RegionalSettingsScope scope(EnglishSettings());
  TSqliteDateFormatParser parser;
  TDateFormatDetector detector;
  TSqliteDateFormatParser::TGroups groups;
  // covered records, per detector row, whether some base text matched it unchanged, so every
  // scanner is exercised by at least one exact notation.
  std::vector<bool> covered(size_t(TDateFormatDetector::Count()), false);
  for (const char* base : ScannerBases) {
    std::vector<std::string> texts = Neighbours(base);
    texts.emplace_back(base);
    for (int row = 0; row < TDateFormatDetector::Count(); ++row) {
      // Rows without a scanner stay with the regular expressions and are not compared.
      if (!parser.HasScanner(row)) continue;
      for (const auto& text : texts) {
        // Match is called before Capture, so the captures read below belong to this text and row.
        // groups is reused between calls, but it is compared only when a match was expected.
        const bool expected = detector.Match(row, text);
        ASSERT_EQ(parser.Scan(row, text, groups), expected)
            << "'" << text << "' by " << TDateFormatDetector::FormatName(row);
        if (!expected) continue;
        if (text == base) covered[size_t(row)] = true;
        // Detector groups are numbered from 1, while the scanner's groups array starts at 0, hence
        // g - 1.
        for (int g = 1; g <= detector.GroupCount(); ++g) {
          std::string_view capture;
          ASSERT_TRUE(detector.Capture(g, capture));
          EXPECT_EQ(groups[size_t(g - 1)], capture) << "'" << text << "' group " << g;
        }
      }
    }
  }
  // A scanner row that no base text matched exactly fails here, naming its format.
  for (int row = 0; row < TDateFormatDetector::Count(); ++row) {
    if (!parser.HasScanner(row)) continue;
    EXPECT_TRUE(covered[size_t(row)]) << TDateFormatDetector::FormatName(row) << " has no base";
  }
}

// The scanners cover only fixed-separator numeric notations. Formats with month words, optional
// groups or unseparated digits must report no scanner.
TEST(DateFormatScanner, TakesTheFormatsOfPlainNumericNotations) {
  TSqliteDateFormatParser parser;
  for (const char* format : {"yyyy-mm-dd", "dd.mm.yyyy", "mm/dd/yyyy", "yyyy-mm-dd hh24:mi:ss"})
    EXPECT_TRUE(parser.HasScanner(TDateFormatDetector::IndexOfFormat(format))) << format;
  // Month words, optional groups and digits without separators stay with
  // the regular expressions.
  for (const char* format : {"dd mon yyyy", "yyyy-mm-dd hh24:mi:ssTZR", "yyyymmdd", "Excel Date"})
    EXPECT_FALSE(parser.HasScanner(TDateFormatDetector::IndexOfFormat(format))) << format;
}

}  // namespace
