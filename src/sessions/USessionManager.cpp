/*
 * Implements the save prompts and the save-as flow over the TManagedSession interface. IsChanged
 * treats a session without a file as changed. SaveQuestion builds the question text for both
 * prompts. The question and dialog hooks are tested before each call, so an unset one acts as No
 * or as a cancelled dialog.
 */
#include "USessionManager.h"

#include "UFileUtils.h"
#include "USessionFile.h"
#include "UStrUtils.h"

bool TSessionManager::IsChanged(const TManagedSession& session) {
  return session.GetFileName().empty() || !session.EqualsItsFile();
}

namespace {
std::string SaveQuestion(const TManagedSession& session) {
  std::string name =
      session.GetFileName().empty() ? session.GetDescription() : session.GetFileName();
  return "Save changed session now?\r\n" + name;
}
}  // namespace

bool TSessionManager::AskSaveIfChanged(TManagedSession& session) {
  TSessionSaver saver{&session, false};
  if (saver.Session->IsBlank() || !IsChanged(session)) return false;
  return AskYesNo && AskYesNo(SaveQuestion(session));
}

TSaveAnswer TSessionManager::AskSaveBeforeLoss(TManagedSession& session) {
  // Without the three-way hook the two-way question is asked instead, so the answer can never be
  // Cancel.
  if (!AskYesNoCancel) return AskSaveIfChanged(session) ? TSaveAnswer::Yes : TSaveAnswer::No;
  if (session.IsBlank() || !IsChanged(session)) return TSaveAnswer::No;
  return AskYesNoCancel(SaveQuestion(session));
}

bool TSessionManager::SaveSessionAs(TManagedSession& session) {
  TSessionSaver saver{&session, false};
  TSaveSessionRequest request;
  request.FileName = session.GetFileName();
  request.FileFilter = session.GetFileFilter();
  request.DefaultExt = session.GetDefaultExt();
  std::string name = request.FileName.empty() ? session.GetDescription() : request.FileName;
  request.Description = "Save Session (" + ReplaceAll(name, "\r\n", "  ") + ")";
  // Nothing is written unless the dialog hook exists, returns true and gives a non-empty file. The
  // permissions are narrowed only after the save has written the file.
  if (ShowSaveDialog && ShowSaveDialog(request) && !request.ChosenFileName.empty()) {
    session.SaveToFileWith(request.ChosenFileName, SaveLogonSections);
    TSessionFile::ProtectIfPassword(request.ChosenFileName);
    saver.MakeBatchFile = request.MakeBatchFile;
  }
  // After a cancelled dialog the session's current file decides the result, so a cancel over an
  // already saved session still returns true. The batch dialog can open only after a save, because
  // only a save sets MakeBatchFile.
  std::string file =
      request.ChosenFileName.empty() ? session.GetFileName() : request.ChosenFileName;
  bool exists = !file.empty() && FileExists(file);
  if (exists && saver.MakeBatchFile && ShowBatchFileDialog) ShowBatchFileDialog(file);
  return exists;
}
