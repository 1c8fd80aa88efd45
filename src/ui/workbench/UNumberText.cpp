/*
 * Formats counts with the current locale's digit grouping forced on.
 */
#include "UNumberText.h"

#include <QLocale>

QString TNumberText::Grouped(int64_t n) {
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return locale.toString(qlonglong(n));
}
