/*
 * Forwards saving, loading, comparison and the description of the one-source set to its single
 * FSourceOptions object.
 */
#include "U1ItemSourceSetOptions.h"

void T1ItemSourceSetOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  FSourceOptions->SaveToFile(fileName, section);
}

void T1ItemSourceSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  FSourceOptions->LoadFromFile(fileName, section);
  FSourceOptions->PrepareConvert();
}

bool T1ItemSourceSetOptions::IsEqual(const TDataConvertModel& other) const {
  // other must be of this class; two sets are equal when their held source options are.
  return FSourceOptions->IsEqual(*SameClass<T1ItemSourceSetOptions>(other).FSourceOptions);
}

std::string T1ItemSourceSetOptions::GetSetDescription() const {
  return FSourceOptions->GetSourceDescription();
}
