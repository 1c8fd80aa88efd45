#include "UConvertSessionExecutor.h"

#include <algorithm>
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
#include "UUniConnection.h"
#include "UUniDBWriter.h"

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
  } catch (const Exception& e) {
    if (FOutputer) FOutputer->Output(e.what());
    Log().Error(std::string("In TConvertSessionExecutor.Execute, ") + e.what());
  }
  RestoreJournalMode();
  TExceptionStat::ShowCollectedErrors("Convert Has Exception.");
  return FResult.AllSucceeded();
}

void TConvertSessionExecutor::RestoreJournalMode() {
  if (!FConvertSession) return;
  const TUniDBWriter* writer = FConvertSession->ConvertItem().DatabaseWriter();
  TUniConnection* connection = writer ? writer->Connection() : nullptr;
  if (!connection || connection->SwitchedFromJournalMode().empty()) return;
  try {
    if (connection->InTransaction()) connection->Rollback();
    connection->RestoreJournalMode();
  } catch (const std::exception& e) {
    Log().Error(std::string("Cannot restore the journal mode: ") + e.what());
  }
}

void TConvertSessionExecutor::Convert() {
  const std::string word = ItemsWord(FConvertSession->ConvertTypeOptions().SourceType);
  FTotal = 0;
  FFailedNames.clear();
  FSucceededNames.clear();
  FCarried.clear();
  FCommitsSeen = -1;
  TConvertItem& item = FConvertSession->ConvertItem();
  // Items of a few rows each share transactions instead of committing one
  // by one; every commit still holds whole items or whole batches.
  item.SetCarryTransaction(FItemCount > 1);
  Output("Start Convert");
  int started = 0;
  for (int i = 0; i < FItemCount && !FStopRequested; ++i) {
    ++started;
    std::string name;
    try {
      FConvertSession->ConfigOne(i);
      name = FConvertSession->SourceSetOptions().SourceOptions().GetSourceDescription();
    } catch (const Exception& e) {
      ReportItemFailure(e, "ConvertSession.ConfigOne(" + IntToStr(i) + ")");
      FFailedNames.emplace_back(i, "Item on index: " + IntToStr(i));
      ++FResult.Failed;
      SettleCarried();
      continue;
    }
    const bool needConvertData = FConvertSession->NeedConvertData();
    if (needConvertData) {
      try {
        FConverter->Execute();
      } catch (const Exception& e) {
        // The item's rows since its start or its last commit are not kept;
        // those of earlier items stay.
        if (TUniDBWriter* writer = item.CarryingWriter()) writer->AbandonRun();
        std::string reason(FConverter->MaybeExceptReason());
        if (reason.empty()) reason = e.what();
        Debug("MaybeExceptReason: " + reason +
              " , DataIndex: " + IntToStr(FConverter->DataIndex()) + ". ");
        ReportItemFailure(e, "GridDataConverter.Execute");
        ReportCommittedRowsOfFailedItem(name);
        FFailedNames.emplace_back(i, name);
        ++FResult.Failed;
        SettleCarried();
        continue;
      }
    }
    try {
      FConvertSession->AfterConvertOne(i);
    } catch (const Exception& e) {
      Debug("ConvertSession.AfterConvertOne(" + IntToStr(i) + "): " + e.what());
    }
    std::string status = "Success";
    TRowCount rows = 0;
    if (needConvertData) {
      const TConvertStatus& s = FConverter->Status();
      rows = s.ConvertedRows;
      FTotal += rows;
      if (FConverter->IsStopped() || s.ErrorCount > 0) status = "Partly";
    }
    if (status == "Partly") {
      FFailedNames.emplace_back(i, name);
      ++FResult.Partly;
    } else {
      FSucceededNames.emplace_back(i, name);
      ++FResult.Succeeded;
    }
    ReportItemStatus(status);
    SettleCarried();
    if (TUniDBWriter* writer = item.CarryingWriter(); writer && writer->LastRunCarried()) {
      const TRowCount committed = writer->CommittedRowsOfRun();
      FCarried.push_back({i, name, FConvertSession->GetCurrentSourceItemName(),
                          FConvertSession->GetCurrentDestItemName(), rows - committed, committed,
                          status == "Partly"});
    }
  }
  CommitCarried();
  FConverter->EndSession();
  item.SetCarryTransaction(false);
  FResult.Stopped = FStopRequested;
  FStopRequested = false;
  FResult.Started = started;
  FResult.TotalRows = FTotal;
  Output("Total Convert Records: " + IntToStr(FTotal));
  Output("End Convert");
  std::sort(FFailedNames.begin(), FFailedNames.end());
  if (FItemCount > 1) {
    const int failed = int(FFailedNames.size());
    Output("Total " + IntToStr(FItemCount) + " " + word);
    Output("Converted " + IntToStr(started) + " " + word);
    Output("Succeeded " + IntToStr(started - failed) + " " + word);
    Output("Failed (partly) " + IntToStr(failed) + " " + word);
    if (failed > 0) {
      Output("Failed (partly) " + word + ":");
      for (const auto& n : FFailedNames) Output(n.second);
    }
  }
  if (FBatchOutputer) FBatchOutputer->Finish(FTotal);
  TStringList succeededNames;
  for (const auto& n : FSucceededNames) succeededNames.Add(n.second);
  FConvertSession->SourceSetOptions().MarkSucceededItems(succeededNames);
}

void TConvertSessionExecutor::ReportCommittedRowsOfFailedItem(const std::string& name) {
  const TUniDBWriter* writer = FConvertSession->ConvertItem().DatabaseWriter();
  const TRowCount kept = writer ? writer->CommittedRowsOfRun() : 0;
  if (kept <= 0) return;
  // Batches committed before the failure are in the target: telling the
  // item as "0 rows" would invite a rerun that appends them a second time.
  const std::string text = name + ": " + IntToStr(kept) +
                           " rows committed before the failure stay in the target; rerun with "
                           "load type Replace or Upsert to complete it.";
  FOutputer->Output(text);
  Log().Error(text);
  FTotal += kept;
  if (FBatchOutputer) FBatchOutputer->SetItemRows(kept);
}

void TConvertSessionExecutor::SettleCarried() {
  TUniDBWriter* writer = FConvertSession->ConvertItem().CarryingWriter();
  if (!writer) {
    FCarried.clear();
    return;
  }
  if (writer->Commits() != FCommitsSeen) {
    // A commit stores everything the transaction held.
    FCommitsSeen = writer->Commits();
    FCarried.clear();
  }
  if (!FCarried.empty() && !writer->HasCarriedRows())
    ReportCarriedLoss("The transaction that held their rows was rolled back.");
}

void TConvertSessionExecutor::CommitCarried() {
  TUniDBWriter* writer = FConvertSession->ConvertItem().CarryingWriter();
  if (!writer) return;
  try {
    writer->CommitCarried();
  } catch (const Exception& e) {
    ReportCarriedLoss(e.what());
  }
  SettleCarried();
  FCarried.clear();
}

void TConvertSessionExecutor::ReportCarriedLoss(const std::string& message) {
  std::vector<TCarriedItem> lost;
  lost.swap(FCarried);
  if (lost.empty()) return;
  FOutputer->Output("Convert Failed");
  FOutputer->Output("ConvertSessionExecutor.Convert DataWriter.Commit Exception");
  FOutputer->Output(message);
  Log().Error("In DataWriter.Commit, " + message);
  for (const TCarriedItem& c : lost) {
    if (c.Committed > 0)
      FOutputer->Output(c.Name + ": " + IntToStr(c.Rows) + " rows are not stored; " +
                        IntToStr(c.Committed) +
                        " rows committed before stay in the target. Copy this item again with "
                        "load type Replace or Upsert.");
    else
      FOutputer->Output(c.Name + ": " + IntToStr(c.Rows) +
                        " rows are not stored. Copy this item again.");
    FTotal -= c.Rows;
    if (c.Partly) {
      --FResult.Partly;
    } else {
      --FResult.Succeeded;
      auto it = std::find(FSucceededNames.begin(), FSucceededNames.end(),
                          std::make_pair(c.Index, c.Name));
      if (it != FSucceededNames.end()) FSucceededNames.erase(it);
      FFailedNames.emplace_back(c.Index, c.Name);
    }
    ++FResult.Failed;
    if (FBatchOutputer) {
      FBatchOutputer->SelectItem(c.SourceItem);
      FBatchOutputer->SetItemStatus("Failed");
      FBatchOutputer->SetItemDest(c.DestItem);
    }
  }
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
