/*
 * Holds what every session kind shares: the file name, the recent-files list and the file
 * settings. Saving backs up the file, writes the derived SaveOptions through an atomic rewrite,
 * then records the name. EqualsItsFile builds a fresh session of the same kind, loads the file
 * into it and compares the two with the derived IsEqual.
 */
#include "UTaskSession.h"

#include <filesystem>
#include <system_error>

#include "UFileUtils.h"
#include "ULog.h"
#include "URegUtils.h"

namespace {

// The previous content of a session file survives one save as ".bak".
void BackUp(const std::string& fileName) {
  std::error_code ec;
  // With no regular file there is nothing to back up. Errors go into ec rather than being thrown.
  if (!std::filesystem::is_regular_file(fileName, ec)) return;
  const std::string backup = fileName + ".bak";
  std::filesystem::copy_file(fileName, backup, std::filesystem::copy_options::overwrite_existing,
                             ec);
  if (ec)
    TLog::GlobalLogger().Debug("Cannot back up " + fileName + " to " + backup + ": " +
                               ec.message());
}

}  // namespace

TTaskSession::TTaskSession() : FMruList(std::make_unique<TMruList>()) {}

TTaskSession::~TTaskSession() = default;

void TTaskSession::ApplyFileSetting(const TSessionFileSetting& setting) {
  // An empty RegistryListName gives the list an empty key.
  FMruList->SetKey(setting.RegistryListName.empty()
                       ? std::string()
                       : std::string(kTabuloRegKey) + "\\" + setting.RegistryListName);
  FFileFilter = setting.FileFilter;
  FDefaultExt = setting.DefaultExt;
  FSectionName = setting.SectionName;
}

void TTaskSession::SaveToFile(const std::string& fileName) { SaveToFileWith(fileName, nullptr); }

void TTaskSession::SaveToFileWith(const std::string& fileName,
                                  const std::function<void(const std::string& file)>& more) {
  BackUp(fileName);
  // A command-line run started meanwhile, or a crash, never finds the file
  // half written.
  AtomicRewriteFile(fileName, [&](const std::string& copy) {
    SaveOptions(copy);
    if (more) more(copy);
  });
  // The name and the recent-files entry are updated only after the rewrite returns, so a save that
  // throws leaves both unchanged.
  FFileName = fileName;
  FMruList->Add(fileName);
}

void TTaskSession::LoadFromFile(const std::string& fileName) {
  FFileName = fileName;
  FMruList->Add(fileName);
}

bool TTaskSession::EqualsItsFile() const {
  if (FFileName.empty()) return false;
  try {
    std::unique_ptr<TTaskSession> saved = CreateNewSession();
    saved->LoadFromFile(FFileName);
    // The loaded copy is compared against this session, so the derived IsEqual sees the file's
    // content as its receiver.
    return saved->IsEqual(*this);
  } catch (const std::exception& e) {
    // A file that no longer loads differs from the session in memory.
    TLog::GlobalLogger().Debug("Cannot compare session with " + FFileName + ": " + e.what());
    return false;
  }
}
