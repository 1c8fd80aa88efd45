/*
 * Reads a Boolean entry leniently, giving false when the entry is absent or unreadable.
 */
#include "UTableInfo.h"

#include "UStrUtils.h"

bool TTableInfo::IsTrue(const TStringList& list, std::string_view name) {
  return StrToBoolDef(list.Values(name), false);
}
