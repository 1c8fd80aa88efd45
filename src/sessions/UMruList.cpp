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
  items.erase(std::remove(items.begin(), items.end(), fileName), items.end());
  items.insert(items.begin(), fileName);
  if (int(items.size()) > kMaxItems) items.resize(kMaxItems);
  try {
    TRegistryStore store = TRegistryStore::CurrentUser();
    for (int i = 0; i < int(items.size()); ++i)
      store.WriteString(FKey, IntToStr(i + 1), items[size_t(i)]);
  } catch (const std::exception& e) {
    TLog::GlobalLogger().Debug("Cannot write recent files " + FKey + ": " + e.what());
  }
}
