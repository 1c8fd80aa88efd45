#include "UConvertMiscOptions.h"

#include "USessionIniFile.h"

void TConvertMiscOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ini.WriteInteger(section, "ErrorsToAllow", ErrorsToAllow);
  ini.WriteString(section, "LogFile", LogFile);
  ini.WriteBool(section, "Verify", Verify);
}

void TConvertMiscOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ErrorsToAllow = ini.ReadInteger(section, "ErrorsToAllow", kDefaultErrorsToAllow);
  LogFile = ini.ReadPath(section, "LogFile");
  Verify = ini.ReadBool(section, "Verify", false);
}

bool TConvertMiscOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TConvertMiscOptions>(other);
  return ErrorsToAllow == o.ErrorsToAllow && LogFile == o.LogFile && Verify == o.Verify;
}
