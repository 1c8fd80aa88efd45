/*
 * Stores the query text under the "Sql" key with its line breaks encoded onto one line, and
 * compares two query sources by their trimmed texts.
 */
#include "USourceQueryOptions.h"

#include "UOptionListCodec.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"

void TSourceQueryOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile(fileName).WriteString(section, "Sql", TOptionListCodec::EncodeLineBreaks(Sql));
}

void TSourceQueryOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  // A missing key reads as empty text, which leaves no query.
  Sql =
      TOptionListCodec::DecodeLineBreaks(TSessionIniFile(fileName).ReadString(section, "Sql", ""));
}

bool TSourceQueryOptions::IsEqual(const TDataConvertModel& other) const {
  return Trim(Sql) == Trim(SameClass<TSourceQueryOptions>(other).Sql);
}
