#include "UDestBatchDBOptions.h"

#include "USessionIniFile.h"
#include "UStrUtils.h"

void TDestBatchDBOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile(fileName).WriteString(section, "LoadType", LoadType);
}

void TDestBatchDBOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  std::string text = Trim(TSessionIniFile(fileName).ReadString(section, "LoadType", ""));
  LoadType.clear();
  if (text == "0") LoadType = "Replace";
  if (text == "1") LoadType = "Append";
  for (const char* word : {"Replace", "Append", "Struct Only"})
    if (SameText(text, word)) LoadType = word;
}

bool TDestBatchDBOptions::IsEqual(const TDataConvertModel& other) const {
  return LoadType == SameClass<TDestBatchDBOptions>(other).LoadType;
}
