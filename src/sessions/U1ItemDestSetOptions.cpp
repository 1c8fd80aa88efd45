/*
 * Forwards saving, loading and comparison of the one-destination set to its single FDestOptions
 * object.
 */
#include "U1ItemDestSetOptions.h"

void T1ItemDestSetOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  FDestOptions->SaveToFile(fileName, section);
}

void T1ItemDestSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  FDestOptions->LoadFromFile(fileName, section);
  FDestOptions->PrepareConvert();
}

bool T1ItemDestSetOptions::IsEqual(const TDataConvertModel& other) const {
  // other must be of this class; equality is that of the two held destination options.
  return FDestOptions->IsEqual(*SameClass<T1ItemDestSetOptions>(other).FDestOptions);
}
