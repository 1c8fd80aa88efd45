// The main window's way to the copy wizards: creates the wizard of a
// session kind through the wizard registry, runs it until it ends and frees
// it. Opening a session file finds the file's real kind first, so that a
// file chosen under another kind still opens in its own wizard, and refuses
// with a message, before any wizard shows, a file that is missing, names no
// kind or a kind without a wizard; a file that fails to load closes the
// wizard again and says why.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UWizardStarter.h"

class TConvertSessionObjectFactory;
class TConvertTypeOptions;
class TConvertWizard;
class TSessionManager;

class TWizardRunner : public TWizardStarter {
 public:
  // names and manager not owned; both outlive the runner.
  TWizardRunner(TConvertSessionObjectFactory& names, TSessionManager& manager);
  ~TWizardRunner() override;

  bool HasWizard(const std::string& convertType) const override;
  void NewSession(const std::string& convertType, QWidget* parent) override;
  void OpenSession(const std::string& convertType, const std::string& fileName,
                   QWidget* parent) override;
  bool CloseWizard() override;

  // The wizard shown now (null when none is open).
  TConvertWizard* Current() const { return FCurrent; }
  // The kind a session file holds: from its content, else from its
  // extension. Raises the message of a file that is missing or names no
  // kind.
  std::unique_ptr<TConvertTypeOptions> KindOfFile(const std::string& fileName) const;

 private:
  // Creates the wizard, lets start show it, runs it and frees it.
  void Run(const TConvertTypeOptions& kind, QWidget* parent,
           const std::function<void(TConvertWizard&)>& start);

  TConvertSessionObjectFactory& FNames;
  TSessionManager& FManager;
  TConvertWizard* FCurrent = nullptr;
};
