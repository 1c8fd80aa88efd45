#include "USessionManager.h"

#include "UFileUtils.h"
#include "USessionFile.h"
#include "UStrUtils.h"

bool TSessionManager::IsChanged(const TManagedSession& session) {
  return session.GetFileName().empty() || !session.EqualsItsFile();
}

bool TSessionManager::AskSaveIfChanged(TManagedSession& session) {
  TSessionSaver saver{&session, false};
  if (saver.Session->IsBlank() || !IsChanged(session)) return false;
  std::string name =
      session.GetFileName().empty() ? session.GetDescription() : session.GetFileName();
  return AskYesNo && AskYesNo("Save changed session now?\r\n" + name);
}

bool TSessionManager::SaveSessionAs(TManagedSession& session) {
  TSessionSaver saver{&session, false};
  TSaveSessionRequest request;
  request.FileName = session.GetFileName();
  request.FileFilter = session.GetFileFilter();
  request.DefaultExt = session.GetDefaultExt();
  std::string name = request.FileName.empty() ? session.GetDescription() : request.FileName;
  request.Description = "Save Session (" + ReplaceAll(name, "\r\n", "  ") + ")";
  if (ShowSaveDialog && ShowSaveDialog(request) && !request.ChosenFileName.empty()) {
    session.SaveToFile(request.ChosenFileName);
    TSessionFile::ProtectIfPassword(request.ChosenFileName);
    saver.MakeBatchFile = request.MakeBatchFile;
  }
  std::string file =
      request.ChosenFileName.empty() ? session.GetFileName() : request.ChosenFileName;
  bool exists = !file.empty() && FileExists(file);
  if (exists && saver.MakeBatchFile && ShowBatchFileDialog) ShowBatchFileDialog(file);
  return exists;
}
