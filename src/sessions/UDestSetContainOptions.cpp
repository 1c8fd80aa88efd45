/*
 * Supplies the default name cleaning and a table check that refreshes through PrepareConvert
 * before asking TableMissing.
 */
#include "UDestSetContainOptions.h"

#include "UStrUtils.h"

std::string TDestSetContainOptions::SafeItemName(const std::string& name) const {
  return ReplaceAll(ReplaceAll(name, "\\", "_"), "/", "_");
}

bool TDestSetContainOptions::TableMissingNow(const std::string& name) {
  PrepareConvert();
  return TableMissing(name);
}
