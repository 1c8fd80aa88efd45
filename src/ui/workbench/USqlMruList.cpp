#include "USqlMruList.h"

#include <algorithm>

#include "URegUtils.h"
#include "URegistryStore.h"

// Values are kept oldest first, in creation order, named "File0", "File1",
// ...: the order the registry store lists them in.
std::string TSqlMruList::RegistryKey() { return std::string(kTabuloRegKey) + "\\SqlFileList"; }

std::vector<std::string> TSqlMruList::Files() const {
  std::vector<std::string> files;
  try {
    TRegistryStore store = TRegistryStore::CurrentUser();
    for (const std::string& name : store.GetValueNames(RegistryKey())) {
      std::string value;
      if (store.ReadString(RegistryKey(), name, value) && !value.empty())
        files.insert(files.begin(), value);
    }
  } catch (const std::exception&) {
    // An unreadable store lists nothing.
  }
  return files;
}

void TSqlMruList::Add(const std::string& fileName) {
  if (fileName.empty()) return;
  std::vector<std::string> files = Files();
  files.erase(std::remove(files.begin(), files.end(), fileName), files.end());
  files.insert(files.begin(), fileName);
  if (files.size() > size_t(kCapacity)) files.resize(size_t(kCapacity));
  try {
    TRegistryStore store = TRegistryStore::CurrentUser();
    store.DeleteKey(RegistryKey());
    int n = 0;
    for (auto it = files.rbegin(); it != files.rend(); ++it)
      store.WriteString(RegistryKey(), "File" + std::to_string(n++), *it);
  } catch (const std::exception&) {
    // The list is a convenience: a store that cannot be written keeps it.
  }
}
