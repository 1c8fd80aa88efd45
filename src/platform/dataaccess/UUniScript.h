// Runs a text of several SQL statements: the data-access layer's script
// component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class TUniConnection;
class TUniQuery;

// What the script does after a statement failed.
enum class TErrorAction {
  eaFail,     // stop and raise the statement's error (the default)
  eaAbort,    // stop without raising
  eaContinue  // go on with the next statement
};

// Execute splits the SQL text into statements (SplitSqlScript) and runs them
// in order, each on its own (outside a transaction unless the text opens
// one), so the statements before a failing one stay applied and the ones
// after it do not run.
//
// A statement that returns rows opens in DataSet (when one is set) and
// stays open there, replacing the result of an earlier statement: after
// Execute, DataSet holds the result of the last statement that returned
// rows. Without a DataSet such rows are skipped.
class TUniScript {
 public:
  // Called when a statement fails, with the statement's text and the error
  // message; action starts as eaFail and may be changed.
  using TErrorEvent = std::function<void(const std::string& statement, const std::string& message,
                                         TErrorAction& action)>;
  // Called after each statement that ran without rows, with the rows it
  // changed.
  using TAfterExecuteEvent =
      std::function<void(const std::string& statement, int64_t rowsAffected)>;

  explicit TUniScript(TUniConnection* connection = nullptr);
  ~TUniScript();
  TUniScript(const TUniScript&) = delete;
  TUniScript& operator=(const TUniScript&) = delete;

  TUniConnection* Connection() const { return Connection_; }
  void SetConnection(TUniConnection* connection);
  const std::string& SQL() const { return Sql_; }
  void SetSQL(std::string_view sql) { Sql_.assign(sql); }
  // The query that receives row results; not owned.
  TUniQuery* DataSet() const { return DataSet_; }
  void SetDataSet(TUniQuery* query) { DataSet_ = query; }

  TErrorEvent OnError;
  TAfterExecuteEvent AfterExecute;

  // Runs the statements; raises the failing statement's message unless the
  // error event chose otherwise. Returns normally after eaAbort.
  void Execute();

 private:
  TUniConnection* Connection_ = nullptr;
  std::string Sql_;
  TUniQuery* DataSet_ = nullptr;
  // Runs the statements that do not open in DataSet.
  std::unique_ptr<TUniQuery> Runner_;
};
