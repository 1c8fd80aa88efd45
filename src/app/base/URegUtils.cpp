/*
 * Wraps the current user's registry store so that reads and writes never raise, and stores the
 * NotShowLaunch flag as bool text through them.
 */
#include "URegUtils.h"

#include "UException.h"
#include "URegistryStore.h"
#include "UStrUtils.h"

std::string RegReadString(const std::string& key, const std::string& name) {
  try {
    TRegistryStore store = TRegistryStore::CurrentUser();
    std::string value;
    if (store.ReadString(key, name, value)) return value;
    // A missing value is written empty, with its key, so it exists afterwards; the read still
    // returns empty.
    store.WriteString(key, name, "");
  } catch (const Exception&) {
    // Registry failures make reads empty.
  }
  return std::string();
}

void RegWriteString(const std::string& key, const std::string& name, const std::string& text) {
  try {
    TRegistryStore::CurrentUser().WriteString(key, name, text);
  } catch (const Exception&) {
    // Registry failures make writes silent.
  }
}

bool ReadNotShowLaunch() {
  return StrToBoolDef(RegReadString(kTabuloRegKey, "NotShowLaunch"), false);
}

void WriteNotShowLaunch(bool notShow) {
  RegWriteString(kTabuloRegKey, "NotShowLaunch", BoolToStr(notShow));
}
