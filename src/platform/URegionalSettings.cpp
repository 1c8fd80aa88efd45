/*
 * Builds TRegionalSettings values from a C library locale and keeps one process-wide instance.
 * FromLocale reads the separators, month names, AM/PM words and short-date pattern through
 * nl_langinfo_l on a locale object of its own. Anything it cannot get stays at the English "C"
 * values the constructor sets. DateOrderOf turns the date pattern into a day-first or month-first
 * flag. Current creates the shared instance from the user's locale on its first call, and Replace
 * overwrites it.
 */
#include "URegionalSettings.h"

#include <langinfo.h>
#include <locale.h>

#include <memory>

namespace {

const char* const EnglishShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const EnglishLongMonths[12] = {"January",   "February", "March",    "April",
                                           "May",       "June",     "July",     "August",
                                           "September", "October",  "November", "December"};

const nl_item ShortMonthItems[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                     ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
const nl_item LongMonthItems[12] = {MON_1, MON_2, MON_3, MON_4,  MON_5,  MON_6,
                                    MON_7, MON_8, MON_9, MON_10, MON_11, MON_12};

// Holds the process-wide settings; it stays empty until Current or Replace fills it.
std::unique_ptr<TRegionalSettings>& Slot() {
  static std::unique_ptr<TRegionalSettings> settings;
  return settings;
}

}  // namespace

TRegionalSettings::TRegionalSettings() {
  for (int i = 0; i < 12; ++i) {
    ShortMonthNames[size_t(i)] = EnglishShortMonths[i];
    LongMonthNames[size_t(i)] = EnglishLongMonths[i];
  }
}

TRegionalSettings TRegionalSettings::FromLocale(const char* name) {
  TRegionalSettings s;
  // A locale object of our own: setlocale would change how every printf
  // and strtod of the process reads and writes numbers.
  locale_t loc = newlocale(LC_ALL_MASK, name, locale_t(0));
  // Without a locale the constructor's "C" settings are returned, and there is nothing to free.
  if (loc == locale_t(0)) return s;
  // Each answer is copied into a std::string at once, because the text nl_langinfo_l returns
  // belongs to loc and cannot be used after freelocale below.
  auto item = [loc](nl_item it) { return std::string(nl_langinfo_l(it, loc)); };
  std::string radix = item(RADIXCHAR);
  // An empty radix keeps ".". The thousand separator and the AM/PM words below are taken even when
  // empty, as in locales without grouping or without a 12-hour clock.
  if (!radix.empty()) s.DecimalSeparator = radix;
  s.ThousandSeparator = item(THOUSEP);
  for (size_t i = 0; i < 12; ++i) {
    std::string shortName = item(ShortMonthItems[i]);
    std::string longName = item(LongMonthItems[i]);
    // An empty name keeps the English one from the constructor.
    if (!shortName.empty()) s.ShortMonthNames[i] = shortName;
    if (!longName.empty()) s.LongMonthNames[i] = longName;
  }
  s.TimeAMString = item(AM_STR);
  s.TimePMString = item(PM_STR);
  s.DateOrder = DateOrderOf(item(D_FMT));
  freelocale(loc);
  return s;
}

TRegionalSettings::TDateOrder TRegionalSettings::DateOrderOf(std::string_view pattern) {
  size_t day = std::string_view::npos;
  size_t month = std::string_view::npos;
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    size_t k = i + 1;
    // Modifiers ("%Od", "%Ey") and flags ("%-d") stand before the letter.
    while (k < pattern.size() && (pattern[k] == 'E' || pattern[k] == 'O' || pattern[k] == '-' ||
                                  pattern[k] == '_' || pattern[k] == '0' || pattern[k] == '^'))
      ++k;
    if (k >= pattern.size()) break;
    const char c = pattern[k];
    // Only the first day and the first month specifier count. Because i jumps to k, "%%" is
    // consumed as a pair, so in "%%d" the d is not taken as a day.
    if ((c == 'd' || c == 'e') && day == std::string_view::npos) day = i;
    // "%D" is "%m/%d/%y", "%F" "%Y-%m-%d": both month before day.
    if ((c == 'm' || c == 'b' || c == 'B' || c == 'h' || c == 'D' || c == 'F') &&
        month == std::string_view::npos)
      month = i;
    i = k;
  }
  // A pattern with neither specifier gives npos < npos, which is false, so month first; a pattern
  // with only a day gives day first. Trace "%d.%m.%Y": day at 0, month at 3, so DayFirst. For
  // "%Y-%m-%d", month at 3 comes before day at 6, so MonthFirst.
  return day < month ? TDateOrder::DayFirst : TDateOrder::MonthFirst;
}

const TRegionalSettings& TRegionalSettings::Current() {
  auto& slot = Slot();
  // The environment's locale is read on the first call only; later calls return the same object.
  if (!slot) slot = std::make_unique<TRegionalSettings>(FromLocale(""));
  return *slot;
}

void TRegionalSettings::Replace(const TRegionalSettings& settings) {
  // Assign in place: references handed out by Current stay valid.
  auto& slot = Slot();
  if (slot)
    *slot = settings;
  else
    slot = std::make_unique<TRegionalSettings>(settings);
}
