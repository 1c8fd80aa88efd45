/*
 * Runs each statement of Sql_ on the connection through the owned Runner_ query, in text order. A
 * statement that returns rows is handed to DataSet_ instead of being executed. A failure goes to
 * OnError, whose chosen action decides whether to skip it, stop quietly or rethrow.
 */
#include "UUniScript.h"

#include "UException.h"
#include "USqlScriptSplitter.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

TUniScript::TUniScript(TUniConnection* connection) : Runner_(std::make_unique<TUniQuery>()) {
  SetConnection(connection);
}

TUniScript::~TUniScript() = default;

void TUniScript::SetConnection(TUniConnection* connection) {
  Connection_ = connection;
  Runner_->SetConnection(connection);
}

void TUniScript::Execute() {
  if (!Connection_) throw Exception("The script has no connection.");
  // Closing first keeps an earlier result from staying open when this run opens none.
  if (DataSet_) DataSet_->Close();
  for (std::string_view piece : SplitSqlScript(Sql_)) {
    const std::string statement(piece);
    try {
      Runner_->SetSQL(statement);
      Runner_->Prepare();
      if (Runner_->ReturnsRows() && DataSet_) {
        if (DataSet_->Connection() != Connection_) DataSet_->SetConnection(Connection_);
        DataSet_->SetSQL(statement);
        DataSet_->TakeStatementOf(*Runner_);
        DataSet_->Open();
        continue;
      }
      Runner_->ExecSQL();
      if (AfterExecute) AfterExecute(statement, Runner_->RowsAffected());
    } catch (const Exception& e) {
      // Unprepared before OnError, so a failed statement does not stay prepared when the run
      // continues or ends.
      Runner_->Unprepare();
      TErrorAction action = TErrorAction::eaFail;
      if (OnError) OnError(statement, e.Message(), action);
      if (action == TErrorAction::eaContinue) continue;
      if (action == TErrorAction::eaAbort) return;
      throw;
    }
  }
  Runner_->Unprepare();
}
