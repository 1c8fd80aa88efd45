/*
 * Holds the regional AM/PM words and month names, copied from the settings at construction, next
 * to the lower-case English names from default settings. Detection looks for substrings, and
 * translation replaces only the first occurrence of each regional word. MonthNumber maps one word
 * to 1..12 through both name sets. Changing the regional settings later does not change an
 * existing translator.
 */
#include "UDateLocaleTranslator.h"

#include "URegionalSettings.h"
#include "UStrUtils.h"

namespace {

bool Contains(std::string_view text, std::string_view word) {
  // An empty word is rejected here, because finding an empty string would match at position 0 of
  // every text.
  return !word.empty() && text.find(word) != std::string_view::npos;
}

// Replaces the first occurrence of from; true when there was one.
bool ReplaceFirst(std::string& text, std::string_view from, std::string_view to) {
  // An empty from would otherwise insert to at the start of the text.
  if (from.empty()) return false;
  size_t p = text.find(from);
  if (p == std::string::npos) return false;
  text.replace(p, from.size(), to);
  return true;
}

}  // namespace

TDateLocaleTranslator::TDateLocaleTranslator()
    : TDateLocaleTranslator(TRegionalSettings::Current()) {}

TDateLocaleTranslator::TDateLocaleTranslator(const TRegionalSettings& settings) {
  // The default settings carry the English names.
  const TRegionalSettings english;
  FAmPmWords.Add(settings.TimeAMString);
  FAmPmWords.Add(settings.TimePMString);
  for (size_t i = 0; i < 12; ++i) {
    FLocalMonths.Add(settings.ShortMonthNames[i]);
    FLocalLongMonths.Add(settings.LongMonthNames[i]);
    FEnglishMonths.Add(LowerCase(english.ShortMonthNames[i]));
    FEnglishLongMonths.Add(LowerCase(english.LongMonthNames[i]));
  }
}

bool TDateLocaleTranslator::HasLocalAmPm(std::string_view text) const {
  return Contains(text, FAmPmWords[0]) || Contains(text, FAmPmWords[1]);
}

std::string TDateLocaleTranslator::TranslateAmPm(std::string_view text) const {
  std::string r(text);
  // Only the first occurrence of each word is replaced; a second "AM" word in the same text stays
  // regional.
  ReplaceFirst(r, FAmPmWords[0], "AM");
  ReplaceFirst(r, FAmPmWords[1], "PM");
  return r;
}

bool TDateLocaleTranslator::HasLocalMonth(std::string_view text) const {
  for (int i = 0; i < 12; ++i)
    if (Contains(text, FLocalMonths[i])) return true;
  return false;
}

std::string TDateLocaleTranslator::TranslateMonths(std::string_view text) const {
  std::string r(text);
  for (int i = 0; i < 12; ++i) {
    // The full name is tried before the short one, so a short name that starts the full one does
    // not leave the rest of the full name behind.
    if (ReplaceFirst(r, FLocalLongMonths[i], FEnglishLongMonths[i])) continue;
    ReplaceFirst(r, FLocalMonths[i], FEnglishMonths[i]);
  }
  return r;
}

std::string TDateLocaleTranslator::MonthsToNumbers(std::string_view word) const {
  const int month = MonthNumber(word);
  return month > 0 ? IntToStr(month) : std::string();
}

int TDateLocaleTranslator::MonthNumber(std::string_view word) const {
  // Regional names may end in a dot of their own ("janv."); English ones
  // are compared without it.
  std::string_view full = word;
  while (!full.empty() && (unsigned char)full.front() <= ' ') full.remove_prefix(1);
  while (!full.empty() && (unsigned char)full.back() <= ' ') full.remove_suffix(1);
  std::string_view bare = full;
  // Only the bare form is compared with the English names; local names are also compared in full,
  // since they may end in their own dot.
  if (!bare.empty() && bare.back() == '.') bare.remove_suffix(1);
  // Months are tried in order, and English before regional within each month, so the first month
  // whose name matches wins.
  for (int i = 0; i < 12; ++i) {
    if (SameText(bare, FEnglishMonths[i]) || SameText(bare, FEnglishLongMonths[i])) return i + 1;
    for (const std::string* local : {&FLocalMonths[i], &FLocalLongMonths[i]})
      if (!local->empty() && (SameText(full, *local) || SameText(bare, *local))) return i + 1;
  }
  // "sept" is the one common abbreviation of four letters.
  if (SameText(bare, "sept")) return 9;
  return 0;
}
