/*
 * Stores the conversion's miscellaneous settings in a session ini section and reads them back.
 * RowsPerCommit takes one of three kinds of value: a row count, kCommitAll written as "all", or
 * kCommitBySetting, shown by the key being absent. ParseRowsPerCommit and RowsPerCommitText
 * convert between the text and the number. TypeMismatch holds kReject, kKeep or empty.
 */
#include "UConvertMiscOptions.h"

#include <cstdint>

#include "UException.h"

#include "USessionIniFile.h"
#include "UStrUtils.h"

void TConvertMiscOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ini.WriteInteger(section, "ErrorsToAllow", ErrorsToAllow);
  ini.WriteString(section, "LogFile", LogFile);
  ini.WriteBool(section, "Verify", Verify);
  ini.WriteString(section, "TypeMismatch", TypeMismatch);
  ini.WriteBool(section, "CopyViewsAndTriggers", CopyViewsAndTriggers);
  // An absent key is how the by-setting choice is stored; the load reads it back as
  // kCommitBySetting.
  if (RowsPerCommit == kCommitBySetting)
    ini.DeleteKey(section, "RowsPerCommit");
  else
    ini.WriteString(section, "RowsPerCommit", RowsPerCommitText(RowsPerCommit));
}

void TConvertMiscOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ErrorsToAllow = ini.ReadInteger(section, "ErrorsToAllow", kDefaultErrorsToAllow);
  LogFile = ini.ReadPath(section, "LogFile");
  Verify = ini.ReadBool(section, "Verify", false);
  // Unknown or missing text becomes empty, which KeepsMismatches treats as undecided.
  TypeMismatch = TypeMismatchWord(ini.ReadString(section, "TypeMismatch", ""));
  CopyViewsAndTriggers = ini.ReadBool(section, "CopyViewsAndTriggers", false);
  RowsPerCommit = kCommitBySetting;
  // A key that is missing, or blank after trimming, keeps the by-setting value set above; text
  // that does not parse raises.
  if (const std::string rows = Trim(ini.ReadString(section, "RowsPerCommit", ""));
      !rows.empty() && !ParseRowsPerCommit(rows, RowsPerCommit))
    throw Exception("RowsPerCommit=" + rows + " in " + fileName +
                    ": give a count of rows per transaction from 1 to 2147483647, or all "
                    "(or remove the key for the setting in config.ini).");
}

bool TConvertMiscOptions::ParseRowsPerCommit(const std::string& text, int& rows) {
  const std::string t = Trim(text);
  if (SameText(t, "all")) {
    rows = kCommitAll;
    return true;
  }
  int64_t n = 0;
  // Example: "500" gives 500, while "0", "-3" and "2147483648" are refused.
  if (!TryStrToInt64(t, n) || n < 1 || n > INT32_MAX) return false;
  rows = int(n);
  return true;
}

std::string TConvertMiscOptions::RowsPerCommitText(int rows) {
  if (rows == kCommitBySetting) return std::string();
  return rows == kCommitAll ? "all" : IntToStr(rows);
}

std::string TConvertMiscOptions::TypeMismatchWord(const std::string& text) {
  // Case and surrounding blanks are ignored, and the constant's own spelling is returned.
  for (const char* word : {kReject, kKeep})
    if (SameText(Trim(text), word)) return word;
  return std::string();
}

bool TConvertMiscOptions::KeepsMismatches(bool createdFromDefinition) const {
  // An empty TypeMismatch leaves the choice to the caller's createdFromDefinition.
  if (TypeMismatch.empty()) return createdFromDefinition;
  return TypeMismatch == kKeep;
}

bool TConvertMiscOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TConvertMiscOptions>(other);
  return ErrorsToAllow == o.ErrorsToAllow && LogFile == o.LogFile && Verify == o.Verify &&
         TypeMismatch == o.TypeMismatch && CopyViewsAndTriggers == o.CopyViewsAndTriggers &&
         RowsPerCommit == o.RowsPerCommit;
}
