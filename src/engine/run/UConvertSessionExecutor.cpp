#include "UConvertSessionExecutor.h"

#include <cstdio>

#include "UAppFolders.h"
#include "UAppStores.h"
#include "UBatchOutputer.h"
#include "UConvertItem.h"
#include "UConvertOutputer.h"
#include "UConvertSession.h"
#include "UConvertStatus.h"
#include "UConvertTypeOptions.h"
#include "UException.h"
#include "UExceptionStat.h"
#include "UFileUtils.h"
#include "UGridDataConverter.h"
#include "ULog.h"
#include "URttiUtil.h"
#include "USessionFile.h"
#include "USourceSetOptions.h"
#include "UStrUtils.h"

namespace {

TLogger& Log() { return TLog::GlobalLogger(); }

void Debug(const std::string& text) {
  if (Log().IsEnabled(llDebug)) Log().Debug(text);
}

// Unbinds the status events from the outputer when a run ends, so that an
// outputer freed before the executor leaves no handler behind.
class TStatusBinding {
 public:
  explicit TStatusBinding(TConvertStatus& status) : FStatus(status) {}
  ~TStatusBinding() {
    FStatus.OnStart = nullptr;
    FStatus.OnEnd = nullptr;
    FStatus.OnError = nullptr;
    FStatus.OnMessage = nullptr;
    FStatus.OnProgress = nullptr;
  }
  TStatusBinding(const TStatusBinding&) = delete;
  TStatusBinding& operator=(const TStatusBinding&) = delete;

 private:
  TConvertStatus& FStatus;
};

}  // namespace

TConvertSessionExecutor::TConvertSessionExecutor()
    : FConverter(std::make_unique<TGridDataConverter>()) {}

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

std::string TConvertSessionExecutor::ItemsWord(const std::string& sourceType) {
  if (sourceType == "TableSet") return "tables";
  if (sourceType == "CollectionSet") return "collections";
  return "files";
}

void TConvertSessionExecutor::SetSession(TTaskSession* session) {
  FConvertSession = TRttiUtil::CheckedCast<TConvertSession>(session);
  TSessionExecutor::SetSession(session);
  FConverter->SetConvertItem(FConvertSession ? &FConvertSession->ConvertItem() : nullptr);
}

void TConvertSessionExecutor::Output(const std::string& text) {
  FOutputer->Output(text);
  Debug(text);
}

bool TConvertSessionExecutor::Execute() {
  FResult = TConvertRunResult();
  DumpRecentSession();
  TStatusBinding binding(FConverter->Status());
  try {
    if (!FConvertSession) throw Exception("TConvertSessionExecutor.Execute: no session");
    FItemCount = FConvertSession->GetItemCount();
    FResult.ItemCount = FItemCount;
    if (FBatchOutputer) {
      FBatchOutputer->ClearResults();
      FBatchOutputer->SetItemCount(FItemCount);
    }
    FConvertOutputer = TRttiUtil::CheckedCast<TConvertOutputer>(FOutputer);
    if (!FConvertOutputer) throw Exception("TConvertSessionExecutor.Execute: no outputer");
    FConvertOutputer->SetStatus(&FConverter->Status());
    FConvertOutputer->Attach();
    Convert();
    FResult.Completed = true;
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    if (FOutputer) FOutputer->Output(e.what());
    Log().Error(std::string("In TConvertSessionExecutor.Execute, ") + e.what());
  }
  TExceptionStat::ShowCollectedErrors("Convert Has Exception.");
  return FResult.AllSucceeded();
}

void TConvertSessionExecutor::Convert() {
  const std::string word = ItemsWord(FConvertSession->ConvertTypeOptions().SourceType);
  FTotal = 0;
  TStringList failedNames;
  TStringList succeededNames;
  Output("Start Convert");
  int started = 0;
  for (int i = 0; i < FItemCount && !FStopRequested; ++i) {
    ++started;
    std::string name;
    try {
      FConvertSession->ConfigOne(i);
      name = FConvertSession->SourceSetOptions().SourceOptions().GetSourceDescription();
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      ReportItemFailure(e, "ConvertSession.ConfigOne(" + IntToStr(i) + ")");
      failedNames.Add("Item on index: " + IntToStr(i));
      ++FResult.Failed;
      continue;
    }
    const bool needConvertData = FConvertSession->NeedConvertData();
    if (needConvertData) {
      try {
        FConverter->Execute();
      } catch (const EAbort&) {
        throw;
      } catch (const std::exception& e) {
        std::string reason(FConverter->MaybeExceptReason());
        if (reason.empty()) reason = e.what();
        Debug("MaybeExceptReason: " + reason + " , DataIndex: " + IntToStr(FConverter->DataIndex()) +
              ". ");
        ReportItemFailure(e, "GridDataConverter.Execute");
        failedNames.Add(name);
        ++FResult.Failed;
        continue;
      }
    }
    try {
      FConvertSession->AfterConvertOne(i);
    } catch (const EAbort&) {
      throw;
    } catch (const std::exception& e) {
      Debug("ConvertSession.AfterConvertOne(" + IntToStr(i) + "): " + e.what());
    }
    std::string status = "Success";
    if (needConvertData) {
      const TConvertStatus& s = FConverter->Status();
      FTotal += s.ConvertedRows;
      if (FConverter->IsStopped() || s.ErrorCount > 0) status = "Partly";
    }
    if (status == "Partly") {
      failedNames.Add(name);
      ++FResult.Partly;
    } else {
      succeededNames.Add(name);
      ++FResult.Succeeded;
    }
    ReportItemStatus(status);
  }
  FResult.Stopped = FStopRequested;
  FStopRequested = false;
  FResult.Started = started;
  FResult.TotalRows = FTotal;
  Output("Total Convert Records: " + IntToStr(FTotal));
  Output("End Convert");
  if (FItemCount > 1) {
    const int failed = failedNames.Count();
    Output("Total " + IntToStr(FItemCount) + " " + word);
    Output("Converted " + IntToStr(started) + " " + word);
    Output("Succeeded " + IntToStr(started - failed) + " " + word);
    Output("Failed (partly) " + IntToStr(failed) + " " + word);
    if (failed > 0) {
      Output("Failed (partly) " + word + ":");
      for (const std::string& n : failedNames.Items()) Output(n);
    }
  }
  if (FBatchOutputer) FBatchOutputer->Finish(FTotal);
  FConvertSession->SourceSetOptions().MarkSucceededItems(succeededNames);
}

void TConvertSessionExecutor::ReportItemFailure(const std::exception& e, const std::string& where) {
  const std::string message = e.what();
  FOutputer->Output("Convert Failed");
  FOutputer->Output("ConvertSessionExecutor.Convert " + where + " Exception");
  FOutputer->Output(message);
  if (Trim(message) == "I/O error 32")
    FOutputer->Output("Please close data file if it is opened in other application.");
  ReportItemStatus("Failed");
  Log().Error("In " + where + ", " + message);
}

void TConvertSessionExecutor::ReportItemStatus(const std::string& word) {
  if (!FBatchOutputer) return;
  FBatchOutputer->SelectItem(FConvertSession->GetCurrentSourceItemName());
  FBatchOutputer->SetItemStatus(word);
  if (word != "Failed") FBatchOutputer->SetItemRows(FConverter->Status().ConvertedRows);
  FBatchOutputer->SetItemDest(FConvertSession->GetCurrentDestItemName());
}

void TConvertSessionExecutor::Stop() {
  FStopRequested = true;
  FConverter->Stop();
  if (FOutputer) FOutputer->Output("Stopped");
}

void TConvertSessionExecutor::DumpRecentSession() {
  if (!IsGUIMode() || !FConvertSession) return;
  std::string path;
  try {
    path = GetAppDataFolder("Tabulo") + "recent." + FConvertSession->DefaultExt();
  } catch (const std::exception& e) {
    Debug(std::string("Cannot create template session file: ") + e.what());
    return;
  }
  // The copy may hold logon settings: it is the owner's alone before
  // anything is written to it, and its text reaches the log with every
  // password masked.
  std::string error;
  try {
    RestrictToOwner(path);
  } catch (const Exception& e) {
    error = e.Message();
  }
  if (error.empty()) error = TryCreateFile(path);
  if (!error.empty()) {
    Debug("Cannot create template session file \"" + path + "\": " + error);
    return;
  }
  try {
    FConvertSession->SaveOptions(path);
    Debug(TSessionFile::MaskPasswords(ReadTextFile(path)));
  } catch (const std::exception& e) {
    Debug(std::string("Cannot dump session file: ") + e.what());
  }
}
