/*
 * Runs one text against the connection and gathers everything the window needs into a TResult. Run
 * closes the query and chooses RunQuery or RunScript. It then records a stop as an error and reads
 * the open result's field kinds on the same thread. Cancel sets an atomic flag that both paths
 * check and interrupts SQLite. The script's callbacks capture the result by reference and are
 * cleared before Run returns.
 */
#include "USqlRunTask.h"

#include "UException.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniQuery.h"
#include "UUniScript.h"

namespace {
// SQLite's own message for a stopped statement; also used when the stop
// comes between two statements.
constexpr const char* kInterrupted = "interrupted";
}  // namespace

TSqlRunTask::TSqlRunTask(TUniConnection* connection, TUniQuery* query, TUniScript* script)
    : Connection_(connection), Query_(query), Script_(script) {
  // The script opens its select rows in the same query, so Run sees them through Query_->Active().
  Script_->SetConnection(connection);
  Script_->SetDataSet(query);
  Query_->SetConnection(connection);
}

bool TSqlRunTask::IsQueryText(const std::string& text) {
  std::string lower = LowerCase(Trim(text));
  return lower.starts_with("select") || lower.starts_with("pragma");
}

void TSqlRunTask::Cancel() {
  Cancel_ = true;
  InterruptAgain();
}

void TSqlRunTask::InterruptAgain() {
  if (Connection_) Connection_->Interrupt();
}

void TSqlRunTask::Fail(const std::string& message, TResult& result) {
  result.Lines.push_back(message);
  result.Lines.push_back("");
  result.Error = true;
}

TSqlRunTask::TResult TSqlRunTask::Run(const std::string& text, bool countRecords, bool asScript) {
  TResult result;
  // Closing first keeps a result left from an earlier run from counting as open when this run
  // opens nothing.
  Query_->Close();
  if (!asScript && IsQueryText(text))
    RunQuery(text, countRecords, result);
  else
    RunScript(text, result);
  if (Cancel_ && Query_->Active()) Query_->Close();
  if (Cancel_ && !result.Error) Fail(kInterrupted, result);
  result.DataSetOpen = Query_->Active();
  if (result.DataSetOpen) {
    try {
      for (int i = 0; i < Query_->FieldCount(); ++i)
        result.FieldKinds.push_back(Query_->FieldKind(i));
    } catch (const Exception&) {
      result.FieldKinds.assign(size_t(Query_->FieldCount()), ftUnknown);
    }
  }
  return result;
}

void TSqlRunTask::RunScript(const std::string& text, TResult& result) {
  Script_->SetSQL(text);
  Script_->AfterExecute = [&](const std::string&, int64_t rows) {
    if (rows > 0) {
      int64_t before = result.TotalAffected;
      result.TotalAffected += rows;
      // Progress fires only when the new total is an exact multiple of 1000 in a new thousand: 500
      // plus 500 gives 1000 and fires, while 1000 plus 500 gives 1500 and does not.
      if (OnProgress && result.TotalAffected / 1000 != before / 1000 &&
          result.TotalAffected % 1000 == 0)
        OnProgress(result.TotalAffected);
    }
    // Raised here, the stop reaches the error event like a failed statement.
    if (Cancel_) throw Exception(kInterrupted);
  };
  Script_->OnError = [&](const std::string&, const std::string& message, TErrorAction& action) {
    Fail(message, result);
    // eaAbort stops the remaining statements after the first failure or stop.
    action = TErrorAction::eaAbort;
  };
  try {
    Script_->Execute();
  } catch (const std::exception& e) {
    Fail(e.what(), result);
  }
  // The callbacks refer to Run's local result, so they are removed before it goes out of scope.
  Script_->AfterExecute = nullptr;
  Script_->OnError = nullptr;
}

void TSqlRunTask::RunQuery(const std::string& text, bool countRecords, TResult& result) {
  if (LowerCase(Trim(text)).starts_with("pragma")) countRecords = false;
  try {
    Query_->SetSQL(text);
    Query_->Open();
    if (!Query_->Active() && Query_->RowsAffected() > 0)
      result.Lines.push_back(IntToStr(Query_->RowsAffected()) + " Affected");
  } catch (const std::exception& e) {
    Fail(e.what(), result);
    return;
  }
  if (!countRecords || !Query_->Active() || Cancel_) return;
  try {
    result.RecordCount = Query_->RecordCount();
    result.Counted = true;
  } catch (const std::exception&) {
    // A failed count is dropped: the rows are shown without it.
    result.Counted = false;
  }
}
