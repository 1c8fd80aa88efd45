/*
 * Stores a session section's row window in three keys and turns them into what a run uses: whether
 * a window applies, how many rows to skip and how many to deliver. Paths go through
 * TSessionIniFile::AbsoluteFileName before TIniFile opens them.
 */
#include "UConvertRowsSelectOptions.h"

#include "UIniFile.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"

void TConvertRowsSelectOptions::SaveToFile(const std::string& fileName,
                                           const std::string& section) {
  TIniFile ini(TSessionIniFile::AbsoluteFileName(fileName));
  ini.WriteString(section, "LoadRowsType", LoadRowsType);
  ini.WriteInteger(section, "LoadRows", LoadRows);
  ini.WriteInteger(section, "SkipRows", SkipRows);
}

void TConvertRowsSelectOptions::LoadFromFile(const std::string& fileName,
                                             const std::string& section) {
  TIniFile ini(TSessionIniFile::AbsoluteFileName(fileName));
  LoadRowsType = ini.ReadString(section, "LoadRowsType", "");
  LoadRows = ini.ReadInteger(section, "LoadRows", 0);
  // Missing keys read as "" and 0, so a section without them gives IsPart false, RowsToSkip 0 and
  // RowLimit -1.
  SkipRows = ini.ReadInteger(section, "SkipRows", 0);
}

bool TConvertRowsSelectOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TConvertRowsSelectOptions>(other);
  return LoadRowsType == o.LoadRowsType && LoadRows == o.LoadRows && SkipRows == o.SkipRows;
}

bool TConvertRowsSelectOptions::IsPart() const { return LowerCase(LoadRowsType) == "part"; }

int TConvertRowsSelectOptions::RowsToSkip() const { return SkipRows > 0 ? SkipRows : 0; }

int TConvertRowsSelectOptions::RowLimit() const { return LoadRows > 0 ? LoadRows : -1; }
