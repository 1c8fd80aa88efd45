/*
 * Opens the copy wizards one at a time, and only through TWizardRegistry. NewSession and
 * OpenSession both pass through Run, which creates the wizard, runs a start step on it, runs Exec
 * and then frees the wizard. FCurrent points at the wizard for the whole of that span and is
 * cleared on every exit, so CloseWizard can reach it. OpenSession first reads the file's own kind
 * with KindOfFile and refuses the file before any wizard is made.
 */
#include "UWizardRunner.h"

#include <QWidget>
#include <filesystem>
#include <system_error>

#include "UConvertSessionObjectFactory.h"
#include "UConvertTypeOptions.h"
#include "UConvertWizard.h"
#include "UException.h"
#include "ULog.h"
#include "UWizardRegistry.h"

namespace fs = std::filesystem;

namespace {
std::string Quoted(const std::string& fileName) { return "\"" + fileName + "\""; }
}  // namespace

TWizardRunner::TWizardRunner(TConvertSessionObjectFactory& names, TSessionManager& manager)
    : FNames(names), FManager(manager) {}

TWizardRunner::~TWizardRunner() = default;

bool TWizardRunner::HasWizard(const std::string& convertType) const {
  return TWizardRegistry::IsRegistered(convertType);
}

void TWizardRunner::NewSession(const std::string& convertType, QWidget* parent) {
  auto kind = TConvertTypeOptions::CreateFromConvertType(convertType);
  // A new session only starts the wizard; no file is loaded.
  Run(*kind, parent, [](TConvertWizard& wizard) { wizard.Start(); });
}

std::unique_ptr<TConvertTypeOptions> TWizardRunner::KindOfFile(const std::string& fileName) const {
  std::error_code ec;
  // The error_code overloads do not throw, so an unreadable path counts as not a regular file.
  // exists then chooses which of the two reasons the message gives.
  if (!fs::is_regular_file(fileName, ec))
    throw Exception("Can not open session file " + Quoted(fileName) + ": " +
                    (fs::exists(fileName, ec) ? "it is not a file" : "the file does not exist") +
                    ". Choose another session file.");
  auto kind = TConvertTypeOptions::CreateFromSessionFile(fileName);
  // A file that has SourceType and DestType but no ConvertType gets its kind from the joined name:
  // "Query" and "Table" give "QueryToTable".
  if (kind && kind->ConvertType.empty())
    kind = TConvertTypeOptions::CreateFromConvertType(kind->SourceType + "To" + kind->DestType);
  if (!kind) {
    // Used only when the content names no kind; an extension the factory does not know gives an
    // empty text, and kind stays null.
    std::string byExtension = FNames.GetKindOfExtension(fs::path(fileName).extension().string());
    if (!byExtension.empty()) kind = TConvertTypeOptions::CreateFromConvertType(byExtension);
  }
  if (!kind)
    throw Exception("Can not open session file " + Quoted(fileName) +
                    ": it names no session kind (no [Load] section with SourceType and "
                    "DestType) and its extension is not one of .uld, .ulq, .ula and .uls. "
                    "Choose a session file saved by Tabulo.");
  return kind;
}

void TWizardRunner::OpenSession(const std::string& convertType, const std::string& fileName,
                                QWidget* parent) {
  auto kind = KindOfFile(fileName);
  // This is checked before Run, so a file of a kind without a wizard never shows a window.
  if (!HasWizard(kind->ConvertType))
    throw Exception("Can not open session file " + Quoted(fileName) + ": it holds a " +
                    kind->ConvertType + " session. " +
                    TWizardRegistry::MissingWizardText(kind->ConvertType));
  // A mismatch is only logged; the file's own kind wins over the kind the user chose.
  if (kind->ConvertType != convertType)
    TLog::GlobalLogger().Info("Session file " + fileName + " holds a " + kind->ConvertType +
                              " session, not " + convertType + "; it opens in its own wizard.");
  try {
    Run(*kind, parent, [&](TConvertWizard& wizard) { wizard.OpenSessionFile(fileName); });
  } catch (const Exception& e) {
    throw Exception("Can not open session file " + Quoted(fileName) + ": " + e.Message() +
                    ". The file was left as it was; correct it or choose another.");
  }
}

void TWizardRunner::Run(const TConvertTypeOptions& kind, QWidget* parent,
                        const std::function<void(TConvertWizard&)>& start) {
  // Only one wizard may be open at a time; FCurrent is set only here, in Run.
  if (FCurrent) throw Exception("A wizard is open already; finish or close it first.");
  std::unique_ptr<TConvertWizard> wizard =
      TWizardRegistry::NewWizard(kind, FNames, FManager, parent);
  // Set before start so that CloseWizard can reach the wizard during both start and Exec.
  FCurrent = wizard.get();
  try {
    start(*wizard);
    wizard->Exec();
  } catch (...) {
    FCurrent = nullptr;
    throw;
  }
  FCurrent = nullptr;
  // The wizard is freed before the parent is raised, so its windows are gone when the main window
  // comes back to the front.
  wizard.reset();
  if (parent) {
    parent->raise();
    parent->activateWindow();
  }
}

bool TWizardRunner::CloseWizard() {
  if (!FCurrent) return true;
  // With a wizard open, closes the step dialog shown now and answers whether the wizard counts as
  // finished; with none open it answers true.
  if (TWizardDlg* shown = FCurrent->CurrentDialog()) shown->close();
  return FCurrent->Finished();
}
