// Number and Boolean parsing on hostile text: the notation is detected and
// the text rewritten by it and by every other notation, for both targets,
// with "." and with "," as the regional decimal separator.
#include <string>

#include "FuzzSupport.h"
#include "UException.h"
#include "UNumberFormatParser.h"
#include "URegionalSettings.h"

namespace {

TRegionalSettings CommaDecimals() {
  TRegionalSettings s;
  s.DecimalSeparator = ",";
  s.ThousandSeparator = ".";
  return s;
}

void Convert(const TNumberFormatParser& parser, std::string_view text, TNumberFormat format) {
  for (const char* target : {"DB", "SQL"}) {
    try {
      (void)parser.ConvertNumber(text, format, target);
    } catch (const Exception&) {
      // a hexadecimal text beyond the signed 64-bit range
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TNumberFormatParser dot{TRegionalSettings()};
  static const TNumberFormatParser comma{CommaDecimals()};
  const std::string_view text = fuzz::AsText(data, size);

  const int boolean = TNumberFormatParser::BooleanWordValue(text);
  fuzz::Check(boolean >= -1 && boolean <= 1, "a Boolean word is -1, 0 or 1");
  (void)TNumberFormatParser::IsHexText(text);
  for (const TNumberFormatParser* parser : {&dot, &comma}) {
    const TNumberFormat detected = parser->DetectFormat(text);
    fuzz::Check(detected != nfUndefined, "a notation is always detected");
    (void)NumberFormatName(detected);
    for (int f = nfNethedland; f <= nfNormal; ++f) Convert(*parser, text, TNumberFormat(f));
  }
  return 0;
}
