// Batch options that also store the logon settings of both databases in
// the session file, so that the script logs on unattended. The password
// goes only into the session file (enciphered, the file made readable by
// its owner only), never into the script.
#pragma once

#include <string>

#include "UBatchOptions.h"

class TLogonOption;

class TLogonBatchOptions : public TBatchOptions {
 public:
  // Not owned; either may be missing.
  TLogonOption* SourceLogonOption = nullptr;
  TLogonOption* TargetLogonOption = nullptr;

  // The source's, then the target's own Validate (their message into
  // ErrorMessage), then TBatchOptions::Validate.
  bool Validate() override;
  // SaveLogonSections, then the script.
  void CreateBatchFile() override;
  // Writes the source settings into section "SourceDB" and the target's
  // into "TargetDB" of SessionFile, the file made readable by its owner
  // only first (the sections name the databases and may hold a password).
  void SaveLogonSections();

  // A logon parameter text with its password shown as six asterisks:
  // 'password="secret" x' becomes 'password="******" x'. A text without
  // 'password="' is returned unchanged.
  static std::string HidePassword(const std::string& params);
  // The same, knowing the password: 'password="' + password + '"' is
  // masked as a whole, also when the password holds a double quote (which
  // would end the one-argument form early and show the rest). Without a
  // password the parameter is left out (' sqlite_password=""' goes): six
  // asterisks would suggest one.
  static std::string HidePassword(const std::string& params, const std::string& password);
};
