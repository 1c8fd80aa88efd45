#include "UNumberFormatParser.h"

#include <cstdint>

#include "UException.h"
#include "URegionalSettings.h"
#include "UStrUtils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Every separator sits between a digit and a group of exactly three digits
// that ends the text or is followed by a non-digit: the separator groups
// thousands. Texts without the separator pass.
bool SeparatorsGroupThousands(std::string_view text, char sep) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != sep) continue;
    if (i == 0 || !IsDigit(text[i - 1])) return false;
    size_t k = i + 1;
    while (k < text.size() && IsDigit(text[k])) ++k;
    if (k - i - 1 != 3) return false;
  }
  return true;
}

std::string WithoutChar(std::string_view text, char c) {
  std::string r;
  r.reserve(text.size());
  for (char x : text)
    if (x != c) r += x;
  return r;
}

// The text after the first occurrence of marker, or the whole text when the
// marker does not occur (a later value of a column without the wrapper
// keeps its digits).
std::string_view AfterMarker(std::string_view text, std::string_view marker) {
  size_t p = text.find(marker);
  return p == std::string_view::npos ? text : text.substr(p + marker.size());
}

[[noreturn]] void RaiseNotInteger(std::string_view text) {
  throw Exception("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace

TNumberFormatParser::TNumberFormatParser() : TNumberFormatParser(TRegionalSettings::Current()) {}

TNumberFormatParser::TNumberFormatParser(const TRegionalSettings& settings)
    : FDecimalSeparator(settings.DecimalSeparator) {}

bool TNumberFormatParser::IsHexText(std::string_view text) {
  if (text.empty()) return false;
  bool letter = false;
  for (char c : text) {
    if (c >= 'A' && c <= 'F')
      letter = true;
    else if (!IsDigit(c))
      return false;
  }
  return letter;
}

int TNumberFormatParser::BooleanWordValue(std::string_view text) {
  const std::string w = LowerCase(Trim(text));
  for (const char* t : {"true", "y", "yes", "是"})
    if (w == t) return 1;
  for (const char* f : {"false", "n", "no", "否"})
    if (w == f) return 0;
  return -1;
}

TNumberFormat TNumberFormatParser::DetectFormat(std::string_view text) const {
  if (!text.empty() && text.back() == '-') return nfNethedland;
  const size_t comma = text.find(',');
  if (comma != std::string_view::npos) {
    std::string_view before = text.substr(0, comma);
    std::string_view after = text.substr(comma + 1);
    if (!before.empty() && (before.front() == '-' || before.front() == '+'))
      before.remove_prefix(1);
    // A dot after the first comma cannot follow a decimal comma: such a
    // text ("1,234.50") groups thousands with commas.
    if (!after.empty() && after.find('.') == std::string_view::npos) {
      if (after.size() == 3 && (before == "0" || FDecimalSeparator == ",")) return nfNethedland;
      if (after.size() != 3 && after.find(',') == std::string_view::npos) return nfNethedland;
    }
  }
  if (BooleanWordValue(text) >= 0) return nfBoolean;
  if (IsHexText(text)) return nfHex;
  const std::string trimmed = Trim(text);
  if (!trimmed.empty() && trimmed.front() == '$') return nfDollar;
  if (trimmed.rfind("NumberInt", 0) == 0) return nfNumberInt;
  if (trimmed.rfind("NumberLong", 0) == 0) return nfNumberLong;
  return nfNormal;
}

// Dot decimals with comma thousands: the commas go when they group
// thousands; otherwise the text stays as it is (its commas mean something
// else, and the writer refuses it rather than reading other digits).
std::string TNumberFormatParser::NormalRewrite(std::string_view text) const {
  if (!SeparatorsGroupThousands(text, ',')) return std::string(text);
  return WithoutChar(text, ',');
}

// Comma decimals with dot thousands and an optional trailing minus. A text
// whose dots do not group thousands is not in this notation: without a
// comma it is read as a plain dot-decimal number ("2.5" stays 2.5),
// otherwise it stays as it is.
std::string TNumberFormatParser::EuropeanRewrite(std::string_view text) const {
  std::string t(text);
  if (!t.empty() && t.back() == '-') t = "-" + t.substr(0, t.find('-'));
  const size_t comma = t.find(',');
  const std::string_view intPart = std::string_view(t).substr(0, comma);
  if (!SeparatorsGroupThousands(intPart, '.') ||
      (comma != std::string::npos && t.find('.', comma) != std::string::npos)) {
    if (comma == std::string::npos) return NormalRewrite(t);
    return t;
  }
  std::string r = WithoutChar(t, '.');
  for (char& c : r)
    if (c == ',') c = '.';
  return r;
}

std::string TNumberFormatParser::HexToDecimal(std::string_view text) const {
  const std::string t = Trim(text);
  if (t.empty() || t.size() > 16) RaiseNotInteger(text);
  uint64_t v = 0;
  for (char c : t) {
    int d;
    if (IsDigit(c))
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      RaiseNotInteger(text);
    v = v * 16 + uint64_t(d);
  }
  // Beyond the signed range the value would turn negative: refuse it.
  if (v > uint64_t(INT64_MAX)) RaiseNotInteger(text);
  return IntToStr(int64_t(v));
}

std::string TNumberFormatParser::ConvertNumber(std::string_view text, TNumberFormat format,
                                               std::string_view target) const {
  std::string r;
  switch (format) {
    case nfNethedland:
      r = EuropeanRewrite(text);
      break;
    case nfBoolean: {
      const int b = BooleanWordValue(text);
      r = b < 0 ? NormalRewrite(text) : (b ? "1" : "0");
      break;
    }
    case nfHex:
      r = HexToDecimal(text);
      break;
    case nfDollar: {
      // Only the sign is dropped: a minus before it stays.
      std::string t(text);
      const size_t p = t.find('$');
      if (p != std::string::npos) t.erase(p, 1);
      r = NormalRewrite(t);
      break;
    }
    case nfNumberInt:
    case nfNumberLong: {
      std::string_view inner =
          AfterMarker(text, format == nfNumberInt ? "NumberInt(" : "NumberLong(");
      if (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
      r.assign(inner);
      break;
    }
    case nfUndefined:
    case nfNormal:
      r = NormalRewrite(text);
      break;
  }
  // A "DB" result is read with the regional settings.
  const bool blankSeparator = FDecimalSeparator.empty() || FDecimalSeparator == " ";
  if (target == "DB" && !blankSeparator && FDecimalSeparator != ".")
    r = ReplaceAll(r, ".", FDecimalSeparator);
  DequoteInPlace(r, '\'');
  DequoteInPlace(r, '"');
  return Trim(r);
}
