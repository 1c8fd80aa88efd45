// Error settings of a session: "ErrorsToAllow" (row errors allowed per item,
// 50 by default; 0 or less means no limit), "LogFile" (the log of the
// session's runs in the window) and "Verify" (after each item, check that
// the target holds what was sent; off by default, so files without the key
// read as before).
// "TypeMismatch": what becomes of values that their target column's type
// does not fit: "Reject" (to the bad file) or "Keep" (as SQLite stores
// them); empty for the default, Keep into a table the run creates from its
// source's own definition and Reject into an existing table.
// "CopyViewsAndTriggers": after a tables-to-tables run that created every
// table, the source's views and triggers on the copied tables are made in
// the target (off by default).
// "RowsPerCommit": rows written per transaction, a count or "all" (every
// row of a run in one transaction); empty for [DBWrite] RowsPerTransaction
// of config.ini, so files without the key read as before. Written only when
// set.
#pragma once

#include <string>

#include "UDataConvertModel.h"

class TConvertMiscOptions : public TDataConvertModel {
 public:
  static constexpr int kDefaultErrorsToAllow = 50;

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  int ErrorsToAllow = kDefaultErrorsToAllow;
  std::string LogFile;
  bool Verify = false;
  std::string TypeMismatch;
  bool CopyViewsAndTriggers = false;
  // Rows per transaction: kCommitBySetting, kCommitAll or a count from 1.
  int RowsPerCommit = kCommitBySetting;

  static constexpr int kCommitBySetting = 0;
  static constexpr int kCommitAll = -1;
  // "all" in any case gives kCommitAll, a whole number from 1 to
  // 2147483647 itself; false for anything else (rows untouched).
  static bool ParseRowsPerCommit(const std::string& text, int& rows);
  // The key's text: "" for kCommitBySetting, "all", or the count.
  static std::string RowsPerCommitText(int rows);

  static constexpr const char* kReject = "Reject";
  static constexpr const char* kKeep = "Keep";
  // "Reject" or "Keep" for those words in any case; empty for anything else.
  static std::string TypeMismatchWord(const std::string& text);
  // Keep applies to a table: by the choice, or by default when the run
  // created the table from its source's own definition.
  bool KeepsMismatches(bool createdFromDefinition) const;
};
