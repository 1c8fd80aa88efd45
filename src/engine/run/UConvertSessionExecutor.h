// Runs a copy session: every item in order is configured, copied by the
// record loop and given a status word ("Success", "Partly", "Failed"); a
// failing item never stops the run. Messages go to the convert outputer,
// per-item results to the optional batch outputer; the end gives the total
// rows and, for several items, the summary lines.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "UConvertRunResult.h"
#include "USessionExecutor.h"
#include "UStringList.h"

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;
class TGridDataConverter;

class TConvertSessionExecutor : public TSessionExecutor {
 public:
  TConvertSessionExecutor();
  ~TConvertSessionExecutor() override;

  // The session must be a TConvertSession; its convert item goes to the
  // record loop.
  void SetSession(TTaskSession* session) override;
  // Optional; not owned.
  void SetBatchOutputer(TBatchOutputer* batchOutputer) { FBatchOutputer = batchOutputer; }

  // Runs the session. In window mode the session's options are first
  // written to "recent." + its extension in the per-user data folder. The
  // result is true only when the run completed and every item is
  // "Success"; LastResult tells the counts either way.
  bool Execute() override;
  // The item in progress ends after its current record; no further item
  // starts.
  void Stop() override;

  const TConvertRunResult& LastResult() const { return FResult; }
  TGridDataConverter& Converter() { return *FConverter; }

  // "tables" for a table-set source, "collections" for a collection set,
  // "files" otherwise.
  static std::string ItemsWord(const std::string& sourceType);

 private:
  void Convert();
  void Output(const std::string& text);
  void ReportItemFailure(const std::exception& e, const std::string& where);
  void ReportItemStatus(const std::string& word);
  void DumpRecentSession();

  int FItemCount = 0;
  long long FTotal = 0;
  bool FStopRequested = false;
  TConvertSession* FConvertSession = nullptr;
  std::unique_ptr<TGridDataConverter> FConverter;
  TConvertOutputer* FConvertOutputer = nullptr;
  TBatchOutputer* FBatchOutputer = nullptr;
  TConvertRunResult FResult;
};
