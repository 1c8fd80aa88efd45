#include "UConvertMiscOptions.h"

#include "USessionIniFile.h"
#include "UStrUtils.h"

void TConvertMiscOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ini.WriteInteger(section, "ErrorsToAllow", ErrorsToAllow);
  ini.WriteString(section, "LogFile", LogFile);
  ini.WriteBool(section, "Verify", Verify);
  ini.WriteString(section, "TypeMismatch", TypeMismatch);
  ini.WriteBool(section, "CopyViewsAndTriggers", CopyViewsAndTriggers);
}

void TConvertMiscOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ErrorsToAllow = ini.ReadInteger(section, "ErrorsToAllow", kDefaultErrorsToAllow);
  LogFile = ini.ReadPath(section, "LogFile");
  Verify = ini.ReadBool(section, "Verify", false);
  TypeMismatch = TypeMismatchWord(ini.ReadString(section, "TypeMismatch", ""));
  CopyViewsAndTriggers = ini.ReadBool(section, "CopyViewsAndTriggers", false);
}

std::string TConvertMiscOptions::TypeMismatchWord(const std::string& text) {
  for (const char* word : {kReject, kKeep})
    if (SameText(Trim(text), word)) return word;
  return std::string();
}

bool TConvertMiscOptions::KeepsMismatches(bool createdFromDefinition) const {
  if (TypeMismatch.empty()) return createdFromDefinition;
  return TypeMismatch == kKeep;
}

bool TConvertMiscOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TConvertMiscOptions>(other);
  return ErrorsToAllow == o.ErrorsToAllow && LogFile == o.LogFile && Verify == o.Verify &&
         TypeMismatch == o.TypeMismatch && CopyViewsAndTriggers == o.CopyViewsAndTriggers;
}
