#include "ULogonBatchOptions.h"

#include "UFileUtils.h"
#include "ULogonOption.h"

bool TLogonBatchOptions::Validate() {
  for (TLogonOption* option : {SourceLogonOption, TargetLogonOption}) {
    if (option && !option->Validate()) {
      ErrorMessage = option->GetErrorMessage();
      return false;
    }
  }
  return TBatchOptions::Validate();
}

void TLogonBatchOptions::CreateBatchFile() {
  SaveLogonSections();
  WriteScript();
}

void TLogonBatchOptions::SaveLogonSections() {
  // The sections name the databases (and may hold a password): the session
  // file is the owner's alone before anything is written to it.
  if (SourceLogonOption || TargetLogonOption) RestrictToOwner(SessionFile);
  // The script runs unattended (cron), where the desktop keyring cannot be
  // reached: its passwords go to the key file.
  constexpr auto kReader = TPasswordStore::TReader::Unattended;
  if (SourceLogonOption) SourceLogonOption->SaveToIni(SessionFile, "SourceDB", kReader);
  if (TargetLogonOption) TargetLogonOption->SaveToIni(SessionFile, "TargetDB", kReader);
}

std::string TLogonBatchOptions::HidePassword(const std::string& params) {
  static const std::string kMark = "password=\"";
  const size_t at = params.find(kMark);
  if (at == std::string::npos) return params;
  const size_t close = params.find('"', at + kMark.size());
  const std::string after = close == std::string::npos ? std::string() : params.substr(close + 1);
  return params.substr(0, at) + kMark + "******\"" + after;
}

std::string TLogonBatchOptions::HidePassword(const std::string& params,
                                             const std::string& password) {
  const std::string whole = "password=\"" + password + "\"";
  const size_t at = params.find(whole);
  if (at == std::string::npos) return HidePassword(params);
  if (password.empty()) {
    // The whole parameter goes, from the blank before its name.
    const size_t blank = params.rfind(' ', at);
    const size_t from = blank == std::string::npos ? 0 : blank;
    return params.substr(0, from) + params.substr(at + whole.size());
  }
  return params.substr(0, at) + "password=\"******\"" + params.substr(at + whole.size());
}
