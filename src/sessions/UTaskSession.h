// The base of every session: the file it was saved to or loaded from, the
// file settings of its kind and its kind's recent-files list. What a
// session holds and how it runs belongs to the derived classes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UMruList.h"
#include "UObject.h"
#include "USessionFileSetting.h"
#include "USessionManager.h"

class TTaskSession : public TObject, public TManagedSession {
 public:
  TTaskSession();
  ~TTaskSession() override;

  // When the file exists it is first copied to the same name + ".bak"
  // (replacing an older backup; a failed copy is logged and does not stop
  // the save); then the options (SaveOptions) and what more writes go into
  // a copy of the file that replaces it in one go (AtomicRewriteFile); then
  // the file name is kept and goes into the recent files.
  void SaveToFile(const std::string& fileName) override;
  void SaveToFileWith(const std::string& fileName,
                      const std::function<void(const std::string& file)>& more) override;
  // Keeps the file name and adds it to the recent files.
  virtual void LoadFromFile(const std::string& fileName);
  virtual bool IsEqual(const TTaskSession& other) const = 0;
  // Writes the session's options into the file: no backup, no recent-files
  // entry.
  virtual void SaveOptions(const std::string& fileName) = 0;
  // True for a session nobody has filled in or saved yet.
  bool IsBlank() const override = 0;
  // A new, empty session of the same kind.
  virtual std::unique_ptr<TTaskSession> CreateNewSession() const = 0;
  std::string GetDescription() const override = 0;

  // Points the recent-files list at "Software\Korvane\Tabulo\" +
  // RegistryListName and takes the filter, extension and section.
  void ApplyFileSetting(const TSessionFileSetting& setting);

  // What the session manager asks of a session.
  std::string GetFileName() const override { return FFileName; }
  std::string GetFileFilter() const override { return FFileFilter; }
  std::string GetDefaultExt() const override { return FDefaultExt; }
  // A new session of the kind loaded from the session's file equals this
  // one; false without a file or when the file cannot be loaded.
  bool EqualsItsFile() const override;

  const std::string& FileName() const { return FFileName; }
  const std::string& FileFilter() const { return FFileFilter; }
  const std::string& DefaultExt() const { return FDefaultExt; }
  const std::string& SectionName() const { return FSectionName; }
  const TMruList& MruList() const { return *FMruList; }

 protected:
  std::unique_ptr<TMruList> FMruList;
  std::string FFileFilter;
  std::string FDefaultExt;
  std::string FSectionName;
  std::string FFileName;
};
