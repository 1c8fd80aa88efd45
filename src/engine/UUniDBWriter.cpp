#include "UUniDBWriter.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "UDBHelper.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "ULog.h"
#include "UStrUtils.h"
#include "UTableStruct.h"
#include "UUniConnection.h"
#include "UUniParam.h"
#include "UUniQuery.h"

const char* const TUniDBWriter::kNotStored =
    "The target table did not store the row: a constraint with ON CONFLICT IGNORE or a "
    "trigger that raised IGNORE dropped it. Check the target table's constraints and triggers.";

TUniDBWriter::TUniDBWriter()
    : FQuery(std::make_unique<TUniQuery>()), FInsertIfNoUpdate(std::make_unique<TUniQuery>()) {}

TUniDBWriter::~TUniDBWriter() = default;

void TUniDBWriter::SetConnection(TUniConnection* connection) {
  FConnection = connection;
  FQuery->SetConnection(connection);
  FInsertIfNoUpdate->SetConnection(connection);
  FTransaction.SetConnection(connection);
  const std::string kind =
      connection && !connection->ProviderName().empty() ? connection->ProviderName() : "Sqlite";
  FDBHelper = TDBObjectFactory::CreateDBHelper(kind);
}

std::string TUniDBWriter::GetDesc() const {
  return "To Table: " + FSqlCreator->GetQualifiedTableName();
}

const std::string& TUniDBWriter::Sql() const { return FQuery->SQL(); }

void TUniDBWriter::RaiseStatementError(const Exception& e) const {
  if (dynamic_cast<const EOperationInterrupted*>(&e)) throw EOperationInterrupted(e.Message());
  if (dynamic_cast<const EDatabaseStorageError*>(&e))
    throw EDatabaseStorageError(FQuery->SQL() + "\r\n" + e.what());
  throw Exception(FQuery->SQL() + "\r\n" + e.what());
}

void TUniDBWriter::AbandonRun() {
  if (!FTransaction.InRun()) return;
  FQuery->Unprepare();
  FTransaction.AbandonRun();
}

void TUniDBWriter::CommitCarried() {
  AbandonRun();
  FTransaction.CommitCarried();
}

void TUniDBWriter::BeforeWork() {
  if (!FConnection || !FDBHelper) throw Exception("TUniDBWriter: no connection");
  FTransaction.SetInterval(FRowsPerCommit > 0 ? FRowsPerCommit : FDBHelper->GetCommitInterval());
  FTransaction.SetUseTransactions(FDBHelper->UseTransactions());
  if (GetFieldCount() == 0) throw Exception("FieldNames is not init.");
  SetJournalModeOutsideTransaction();
  if (FTransaction.InRun()) FQuery->Unprepare();
  try {
    FTransaction.BeginRun();
  } catch (const EDatabaseStorageError&) {
    throw;
  } catch (const Exception& e) {
    RaiseStatementError(e);
  }
  FEarlyTransaction = false;
  FDeleteInTransaction = false;
  if (LowerCase(FTableStruct->LoadType()) == "replace") EmptyTable();
  PrepareStatement();
}

void TUniDBWriter::SetJournalModeOutsideTransaction() {
  if (FConnection->InTransaction()) return;
  try {
    FConnection->SetWriteJournalMode(FDBHelper->GetJournalMode());
  } catch (const Exception& e) {
    throw Exception("[DBWrite] JournalMode: " + std::string(e.what()));
  }
}

void TUniDBWriter::StartTransactionEarly() {
  if (!FConnection || !FDBHelper) throw Exception("TUniDBWriter: no connection");
  if (!FDBHelper->UseTransactions()) return;
  SetJournalModeOutsideTransaction();
  FEarlyTransaction = FTransaction.Start();
}

void TUniDBWriter::ReleaseEarlyTransaction() {
  if (!std::exchange(FEarlyTransaction, false) || FTransaction.InRun()) return;
  FTransaction.RollbackAll();
}

void TUniDBWriter::EmptyTable() {
  ReleaseStatement();
  FQuery->SetSQL(FSqlCreator->GetDeleteSql());
  try {
    // The old rows go in the same transaction as the first batch: a copy
    // that fails before its first commit leaves the table as it was.
    FDeleteInTransaction = FTransaction.Start();
    const std::string rowid = FTransaction.OpenRows() > 0 ? RowidToDeleteBy() : std::string();
    if (!rowid.empty()) {
      DeleteInSteps(rowid);
    } else {
      // A stop may end a long delete (triggers, foreign keys) when the
      // transaction holds nothing else: the table then stays as it was.
      FConnection->SetStopInterruptsWrites(FTransaction.OpenRows() == 0);
      FQuery->ExecSQL();
      FConnection->SetStopInterruptsWrites(false);
    }
  } catch (const Exception& e) {
    FConnection->SetStopInterruptsWrites(false);
    if (FDeleteInTransaction) FTransaction.RollbackAll();
    FDeleteInTransaction = false;
    RaiseStatementError(e);
  }
}

std::string TUniDBWriter::RowidToDeleteBy() {
  const std::string table = Trim(FTableStruct->TableName());
  TUniQuery q(FConnection);
  // A trigger of the table, or (with foreign keys enforced) a table whose
  // key refers to it; and a rowid to step by.
  q.SetSQL(
      "select exists (select 1 from pragma_table_list(:t) where type = 'table' and not wr "
      "and schema in ('main', 'temp')) and (exists (select 1 from sqlite_schema where "
      "type = 'trigger' and tbl_name = :t collate nocase union all select 1 from "
      "sqlite_temp_schema where type = 'trigger' and tbl_name = :t collate nocase) or "
      "((select foreign_keys from pragma_foreign_keys) and exists (select 1 from "
      "sqlite_schema m, pragma_foreign_key_list(m.name) f where m.type = 'table' and "
      "f.\"table\" = :t collate nocase)))");
  q.ParamByName("t").SetText(table);
  q.Open();
  if (q.Eof() || q.AsInt64(0) == 0) return {};
  q.Close();
  // A column may take the name of the rowid: another of its names is used.
  TUniQuery columns(FConnection);
  columns.SetSQL("select * from " + FSqlCreator->GetQualifiedTableName() + " limit 0");
  columns.Open();
  const std::vector<std::string> names = columns.FieldNames();
  for (const char* alias : {"rowid", "_rowid_", "oid"}) {
    bool taken = false;
    for (const std::string& name : names) taken = taken || SameText(name, alias);
    if (!taken) return alias;
  }
  return {};
}

void TUniDBWriter::DeleteInSteps(const std::string& rowid) {
  // The rows of earlier items wait in the open transaction: an interrupted
  // write would take them back too. The delete goes in steps of rowid
  // ranges instead, a stop is seen between them, and the run's savepoint
  // takes back the rows already deleted. As one delete does, it takes the
  // rows there at its start: a row a trigger adds on the way (above the
  // greatest rowid, or again in a range already passed) stays.
  const std::string table = FSqlCreator->GetQualifiedTableName();
  TUniQuery greatest(FConnection);
  greatest.SetSQL("select max(" + rowid + ") from " + table);
  greatest.Open();
  if (greatest.IsNull(0)) return;
  const int64_t last = greatest.AsInt64(0);
  greatest.Close();
  TUniQuery bound(FConnection);
  bound.SetSQL("select " + rowid + " from " + table + " where " + rowid + " > :after and " +
               rowid + " <= :last order by " + rowid + " limit 1 offset " +
               IntToStr(kDeleteStepRows - 1));
  TUniQuery step(FConnection);
  step.SetSQL("delete from " + table + " where " + rowid + " > :after and " + rowid +
              " <= :upto");
  int64_t after = INT64_MIN;
  for (;;) {
    bound.ParamByName("after").SetInt64(after);
    bound.ParamByName("last").SetInt64(last);
    bound.Open();
    const bool more = !bound.Eof();
    const int64_t upto = more ? bound.AsInt64(0) : last;
    bound.Close();
    step.ParamByName("after").SetInt64(after);
    step.ParamByName("upto").SetInt64(upto);
    step.ExecSQL();
    if (!more || upto == last) return;
    after = upto;
    if (FConnection->StopRequested()) throw EOperationInterrupted("The delete was stopped.");
  }
}

void TUniDBWriter::ReleaseStatement() {
  // A carried transaction holds the rows of finished runs: it stays open.
  if (FConnection && FConnection->Connected() && FConnection->InTransaction() &&
      !FTransaction.HasCarriedRows())
    FTransaction.RollbackAll();
  FQuery->Unprepare();
  FInsertIfNoUpdate->Unprepare();
  FInsertIfNoUpdate->SetSQL("");
}

bool TUniDBWriter::TargetIsStrict(const std::string& table) {
  // Asked by name: the list of every table of every schema (the attached
  // source's too) grows with the tables.
  TUniQuery strict(FConnection);
  strict.SetKeepStatement(true);
  strict.SetSQL("select 1 from pragma_table_list(:t) where strict and schema in ('main', 'temp')");
  strict.ParamByName("t").SetText(table);
  strict.Open();
  return !strict.Eof();
}

void TUniDBWriter::ReadTarget(bool& isTable, bool& keyIsUnique) {
  const std::string table = Trim(FTableStruct->TableName());
  isTable = FConnection->HasTable("main", table) || FConnection->HasTable("temp", table);
  keyIsUnique = false;
  if (LowerCase(FTableStruct->LoadType()) != "upsert") return;
  TUniQuery q(FConnection);
  q.SetSQL(
      "select (select count(*) = 1 and sum(name = :k collate nocase) = 1 "
      "from pragma_table_info(:t) where pk > 0) or exists (select 1 from pragma_index_list(:t) l "
      "where l.\"unique\" and not l.partial and (select count(*) from pragma_index_info(l.name)) "
      "= 1 and (select name from pragma_index_info(l.name)) = :k collate nocase)");
  q.ParamByName("t").SetText(table);
  q.ParamByName("k").SetText(Trim(FTableStruct->UpdateKey()));
  q.Open();
  keyIsUnique = !q.Eof() && q.AsInt64(0) != 0;
}

void TUniDBWriter::PrepareStatement() {
  FBinder.Detach();
  if (FDeleteInTransaction)
    FQuery->Unprepare();  // the open transaction holds the emptied table
  else
    ReleaseStatement();
  FDeleteInTransaction = false;
  FInsertIfNoUpdate->SetSQL("");
  FCheckStored = false;
  FCountUnmatched = false;
  FUnmatched = 0;
  // A refused statement (an update without a key field) has no text yet.
  FQuery->SetSQL(FSqlCreator->GetSql());
  try {
    const std::string loadType = LowerCase(FTableStruct->LoadType());
    bool isTable = false;
    bool keyIsUnique = false;
    ReadTarget(isTable, keyIsUnique);
    // Whether the table is STRICT matters only for a value its field's
    // rule refuses: it is asked then, once per item (a run of many tables
    // would otherwise ask once per item for nothing).
    std::function<bool()> strict;
    if (isTable)
      strict = [this, table = Trim(FTableStruct->TableName())] { return TargetIsStrict(table); };
    FBinder.SetMismatch(FKeepMismatches, std::move(strict));
    // An update may find no row for its key; that row is not dropped but
    // counted apart, as a row that matched nothing.
    FCheckStored = isTable && loadType != "update";
    FCountUnmatched = isTable && loadType == "update";
    if (loadType == "upsert" && !keyIsUnique) {
      // Without a unique index on the key there is no conflict to update
      // on: update by the key, insert when no row changed.
      FQuery->SetSQL(FSqlCreator->GetUpdateSql());
      FInsertIfNoUpdate->SetSQL(FSqlCreator->GetInsertSql());
    } else if (loadType == "upsert" && FSqlCreator->FieldCount() == 1) {
      // DO NOTHING: a key already there changes no row and is kept.
      FCheckStored = false;
    }
    // A statement with a large-object field is prepared when it first runs.
    if (!FSqlCreator->HasLobFields()) FQuery->Prepare();
    FTransaction.Start();
    FBinder.Attach(*FSqlCreator, *FQuery);
    FDateTally.Reset();
  } catch (const Exception& e) {
    RaiseStatementError(e);
  }
  FLogDates = TLog::GlobalLogger().IsEnabled(llError);
  FBinder.SetLogDates(FLogDates);
}

void TUniDBWriter::AfterWork() {
  try {
    FTransaction.EndRun();
  } catch (...) {
    // The rows of the failed commit are not stored: end the transaction so
    // that the connection is usable, and report the failure.
    FTransaction.RollbackAll();
    ReleaseStatement();
    FBinder.Detach();
    throw;
  }
  ReleaseStatement();
  FBinder.Detach();
}

void TUniDBWriter::Execute(TUniQuery& statement) {
  const bool hadTransaction = FConnection->InTransaction();
  try {
    statement.ExecSQL();
  } catch (const EDatabaseStorageError& e) {
    // The file cannot take more rows: end the item, rolling back the rows
    // of the open transaction, which are not stored.
    FTransaction.RollbackAll();
    throw EDatabaseStorageError(statement.SQL() + "\r\n" + e.what());
  } catch (const EOperationInterrupted&) {
    // A stop: SQLite rolled back the open transaction with a write it
    // interrupted; its rows are not stored.
    if (hadTransaction && !FConnection->InTransaction()) FTransaction.Forget();
    throw;
  } catch (const Exception& e) {
    if (hadTransaction && !FConnection->InTransaction()) {
      // SQLite ended the transaction with the statement (a constraint that
      // rolls back on conflict): the rows since the last commit are gone,
      // so the item ends rather than count them.
      FTransaction.Forget();
      throw EDatabaseStorageError(statement.SQL() + "\r\n" + e.what() +
                                  " (the transaction was rolled back: the rows since the last "
                                  "commit are not stored)");
    }
    throw Exception(statement.SQL() + "\r\n" + e.what());
  }
}

void TUniDBWriter::EndRow() {
  FBinder.ClearRowDates();
  FBinder.SetLogDates(FLogDates && FTransaction.RunRows() < 20);
}

void TUniDBWriter::BeginRecord() { FDateTally.Discard(); }

void TUniDBWriter::Write() {
  FTransaction.CountExecuted(1);
  bool unmatched = false;
  try {
    Execute(*FQuery);
    TUniQuery* last = FQuery.get();
    if (!FInsertIfNoUpdate->SQL().empty() && FQuery->RowsAffected() == 0) {
      FInsertIfNoUpdate->Prepare();
      for (int i = 0; i < FQuery->ParamCount(); ++i) {
        const TUniParam& value = FQuery->Params(i);
        if (TUniParam* p = FInsertIfNoUpdate->FindParam(value.Name())) p->SetValueOf(value);
      }
      Execute(*FInsertIfNoUpdate);
      last = FInsertIfNoUpdate.get();
    }
    if (FCheckStored && last->RowsAffected() == 0)
      throw Exception(last->SQL() + "\r\n" + kNotStored);
    unmatched = FCountUnmatched && last->RowsAffected() == 0;
  } catch (const EDatabaseStorageError&) {
    FDateTally.Discard();
    throw;
  } catch (const Exception&) {
    FDateTally.Discard();
    if (FTransaction.RunRows() <= 20 && !FBinder.RowDates().empty()) {
      TLog::GlobalLogger().Error("In TUniDBWriter.Write, All Date: " + FBinder.RowDates());
      FBinder.ClearRowDates();
    }
    throw;
  }
  if (unmatched) {
    // Stored nowhere, rejected by nothing: counted apart.
    ++FUnmatched;
    FTransaction.CountUnchanged();
    EndRow();
    return;
  }
  FTransaction.CountStored(1);
  FDateTally.Commit();
  if (FObserver) FObserver->RowWritten(FBinder);
  EndRow();
}

bool TUniDBWriter::CanInsertFromSelect() const {
  if (!FConnection || !FDBHelper || !FSqlCreator || !FTableStruct) return false;
  if (!FDBHelper->UseTransactions()) return false;
  const std::string loadType = LowerCase(FTableStruct->LoadType());
  if (loadType == "update" || loadType == "upsert") return false;
  const int fields = GetFieldCount();
  if (FSqlCreator->FieldCount() != fields || FBinder.FieldCount() != fields) return false;
  for (int i = 0; i < fields; ++i)
    if (FSqlCreator->GetValueExpr(i) != ":" + FSqlCreator->GetParamName(i)) return false;
  return true;
}

std::string TUniDBWriter::InsertFromSelectSql(const std::vector<std::string>& values,
                                              const std::string& rest) const {
  return "insert into " + FSqlCreator->GetQualifiedTableName() + " (" +
         FDBHelper->QuoteNameList(FTableStruct->FieldNames()) + ") select " + Join(values, ", ") +
         " " + rest;
}

TRowCount TUniDBWriter::TableRows() {
  if (!FConnection || !FSqlCreator) return -1;
  try {
    TUniQuery q(FConnection);
    q.SetSQL("select count(*) from " + FSqlCreator->GetQualifiedTableName());
    q.Open();
    const TRowCount rows = q.Eof() ? 0 : q.AsInt64(0);
    q.Close();
    return rows;
  } catch (const Exception&) {
    return -1;  // a view or a table gone: the split is not known
  }
}

std::string TUniDBWriter::InsertAllFromTableSql(const std::string& table) const {
  return "insert into " + FSqlCreator->GetQualifiedTableName() + " select * from " + table;
}

const TUniParam& TUniDBWriter::ConvertedValue(int index, const TFieldValue& value) {
  FBinder.SetValue(index, value, true);
  if (FBinder.LastValueUnread()) FDateTally.Note(index, value.Text());
  // No row is written in between: the dates of rows are not kept for the log.
  FBinder.ClearRowDates();
  if (FBinder.ValueKept()) FDateTally.NoteKept(index);
  return FBinder.Param(index);
}

const TUniParam& TUniDBWriter::ComparedValue(int index, const TFieldValue& value) {
  FBinder.SetValue(index, value, true);
  FBinder.ClearRowDates();
  return FBinder.Param(index);
}

TRowCount TUniDBWriter::WriteRows(TUniQuery& statement,
                                  const std::function<TRowCount()>& rowsRead) {
  // Behind a savepoint: a statement that stored fewer rows than it read is
  // undone, and its rows go one by one to find those the table drops.
  const bool savepoint = FCheckStored && FConnection->InTransaction();
  // The statement's values are noted while it runs: what was noted before
  // (values looked at, not written) does not count.
  FDateTally.Discard();
  if (savepoint) FConnection->ExecSQL("savepoint tabulo_rows");
  try {
    Execute(statement);
  } catch (...) {
    FDateTally.Discard();
    if (savepoint && FConnection->InTransaction()) FConnection->ExecSQL("release tabulo_rows");
    throw;
  }
  const TRowCount rows = rowsRead();
  if (savepoint) {
    if (statement.RowsAffected() != rows) {
      FDateTally.Discard();
      FConnection->ExecSQL("rollback to tabulo_rows");
      FConnection->ExecSQL("release tabulo_rows");
      throw Exception(statement.SQL() + "\r\n" + kNotStored);
    }
    FConnection->ExecSQL("release tabulo_rows");
  }
  FDateTally.Commit();
  FTransaction.CountExecuted(rows);
  FTransaction.CountStored(rows);
  FBinder.SetLogDates(FLogDates && FTransaction.RunRows() < 20);
  return rows;
}

void TUniDBWriter::DoSetValue(int index, const TFieldValue& value, bool hasNullFlag) {
  FBinder.SetValue(index, value, hasNullFlag);
  if (FBinder.ValueKept()) FDateTally.NoteKept(index);
  if (FBinder.LastValueUnread()) FDateTally.Note(index, value.Text());
}
