// Date detection and conversion on hostile text: the detector, and the
// SQLite date parser converting the text by its detected format, by
// "auto detect", by "detect per record" and by a format of the table that
// the input picks, under English, German and Chinese regional settings
// (month names and morning/afternoon words of several bytes).
#include <array>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "RegionalSettingsScope.h"
#include "UDateFormatDetector.h"
#include "UException.h"
#include "URegionalSettings.h"
#include "USqliteDateFormatParser.h"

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

void Convert(TSqliteDateFormatParser& parser, std::string_view text, std::string_view format) {
  try {
    (void)parser.ConvertDate(text, format);
  } catch (const Exception&) {
    // a serial number that is no date, or a 12-hour time without its hour
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static auto parsers = MakeParsers();
  static TDateFormatDetector detector;
  if (size < 2) return 0;
  TSqliteDateFormatParser& parser = *parsers[data[0] % parsers.size()];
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
  return 0;
}
