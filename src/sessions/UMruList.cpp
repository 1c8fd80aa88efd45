/*
 * Keeps the recent-files list as numbered registry values under FKey. Add and Remove each read the
 * whole list with Items, change it in memory and write it back with Write, which also deletes
 * values left past the new end. Registry failures are only logged at debug level and never thrown.
 */
#include "UMruList.h"

#include <algorithm>

#include "UException.h"
#include "ULog.h"
#include "URegistryStore.h"
#include "UStrUtils.h"

std::vector<std::string> TMruList::Items() const {
  std::vector<std::string> items;
  if (FKey.empty()) return items;
  try {
    const TRegistryStore store = TRegistryStore::CurrentUser();
    for (int i = 1; i <= kMaxItems; ++i) {
      std::string name;
      // Reading stops at the first missing number, so a gap hides any later values; empty values
      // are skipped but do not stop it.
      if (!store.ReadString(FKey, IntToStr(i), name)) break;
      if (!name.empty()) items.push_back(name);
    }
  } catch (const std::exception& e) {
    TLog::GlobalLogger().Debug("Cannot read recent files " + FKey + ": " + e.what());
  }
  return items;
}

void TMruList::Add(const std::string& fileName) {
  if (FKey.empty() || fileName.empty()) return;
  std::vector<std::string> items = Items();
  // A name already listed is taken out before it goes in front, so it appears once; e.g. [a,b,c]
  // plus b gives [b,a,c].
  items.erase(std::remove(items.begin(), items.end(), fileName), items.end());
  items.insert(items.begin(), fileName);
  // An eleventh name is cut off; with oldCount equal to the new size, Write deletes no values.
  if (int(items.size()) > kMaxItems) items.resize(kMaxItems);
  Write(items, items.size());
}

void TMruList::Remove(const std::string& fileName) {
  if (FKey.empty()) return;
  std::vector<std::string> items = Items();
  const size_t oldCount = items.size();
  items.erase(std::remove(items.begin(), items.end(), fileName), items.end());
  // Only a real change is written; oldCount lets Write delete the last number, e.g. three names
  // minus one rewrites "1" and "2" and deletes "3".
  if (items.size() != oldCount) Write(items, oldCount);
}

// Values past the new end are deleted.
void TMruList::Write(const std::vector<std::string>& items, size_t oldCount) {
  try {
    TRegistryStore store = TRegistryStore::CurrentUser();
    for (size_t i = 0; i < items.size(); ++i)
      store.WriteString(FKey, IntToStr(int(i) + 1), items[i]);
    for (size_t i = items.size(); i < oldCount; ++i) store.DeleteValue(FKey, IntToStr(int(i) + 1));
  } catch (const std::exception& e) {
    TLog::GlobalLogger().Debug("Cannot write recent files " + FKey + ": " + e.what());
  }
}
