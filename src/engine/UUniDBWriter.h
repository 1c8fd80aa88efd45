// The database writer over the data-access layer: one prepared insert,
// update or upsert per run (an upsert on a key without a unique index: an
// update, and an insert when it changed no row), executed once per row
// inside transactions of a fixed number of rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UDBWriter.h"
#include "UDBWriterBinding.h"
#include "URowCount.h"
#include "UValueBinder.h"
#include "UWriteObserver.h"
#include "UWriteTransaction.h"

class Exception;
class TDBHelper;
class TUniConnection;
class TUniParam;
class TUniQuery;

// A run: BeforeWork (opens a transaction and empties the table in it for
// "Replace", so that a run failing before its first commit leaves the table
// as it was; builds and prepares the statement and binds its parameters,
// opens the transaction if none is open) -> rows (BeginRecord,
// SetValue..., Write) -> AfterWork (final commit, statement released).
// Rows of an abandoned run stay in the open transaction until the next
// BeforeWork rolls them back.
//
// Two parts do the work: the value binder (TValueBinder: how each value is
// bound, the value rules) and the write transaction (TWriteTransaction:
// batches, carried transactions, what was committed and what was lost).
class TUniDBWriter : public TDBWriter, public TDBWriterBinding {
 public:
  TUniDBWriter();
  ~TUniDBWriter() override;

  // Binds the writer to the destination connection (not owned) and creates
  // the dialect helper of its kind.
  void SetConnection(TUniConnection* connection) override;
  TUniConnection* Connection() const { return FConnection; }

  // "To Table: " + the qualified table name.
  std::string GetDesc() const override;
  // Raises "FieldNames is not init." without destination fields, and the
  // statement text + CR LF + the error when emptying or preparing fails.
  void BeforeWork() override;
  // Opens the item's transaction before BeforeWork (with the journal mode
  // BeforeWork would set), so that what the item reads of the target first
  // (the largest value of an incremental copy) is read in the transaction
  // its rows are written in. Nothing when the writer works without
  // transactions or one is open.
  void StartTransactionEarly();
  // Rolls back the transaction StartTransactionEarly opened when no run
  // began in it (the item failed before its rows), so that the target is
  // not left held; nothing otherwise.
  void ReleaseEarlyTransaction();
  void AfterWork() override;
  // A new row: date texts noted and values kept for a row that was not
  // written are forgotten.
  void BeginRecord() override;
  // Executes the statement; raises the statement text + CR LF + the error
  // (an EDatabaseStorageError when the file failed or the failure rolled
  // back the open transaction: the rows since the last commit are not
  // stored, and the item ends). A row that a table drops without an error
  // (a constraint with ON CONFLICT IGNORE, a trigger's RAISE(IGNORE)) is
  // not stored: it raises kNotStored after the statement text. An update
  // whose key names no row is neither: it counts in UnmatchedRows.
  void Write() override;
  // The reason given for a row that the target table did not store.
  static const char* const kNotStored;

  // The rows' transactions; carrying is set there (off by default).
  TWriteTransaction& Transaction() { return FTransaction; }
  const TWriteTransaction& Transaction() const { return FTransaction; }
  void SetCarryTransaction(bool on) { FTransaction.SetCarry(on); }
  // Rows per transaction from the next BeforeWork on: 0 for the setting
  // ([DBWrite] RowsPerTransaction), TWriteTransaction::kAllRows for a run's
  // rows in one transaction, else the count.
  void SetRowsPerCommit(TRowCount rows) { FRowsPerCommit = rows; }
  bool HasCarriedRows() const { return FTransaction.HasCarriedRows(); }
  // Ends a run that stopped without AfterWork (see
  // TWriteTransaction::AbandonRun); BeforeWork does it for a run left
  // unfinished.
  void AbandonRun();
  // Commits the carried rows; a failure rolls them back and raises
  // EDatabaseStorageError. Does nothing when no rows are carried.
  void CommitCarried();
  // Commits that succeeded since the writer was made.
  int64_t Commits() const { return FTransaction.Commits(); }
  // Rows of the current or last run that a commit has stored. A run that
  // fails after some of its batches were committed leaves these rows in the
  // target; the caller tells them rather than reporting none.
  TRowCount CommittedRowsOfRun() const { return FTransaction.RunCommitted(); }

  // Rows may also reach a run through statements of the writer's
  // connection that insert what a SELECT gives (TDirectTableCopy), between
  // BeforeWork and AfterWork, instead of SetValue and Write.
  //
  // True when the run's statement is a plain insert (Append or Replace) of
  // one parameter per field, written in transactions.
  bool CanInsertFromSelect() const;
  // The run's insert with the values of a select: "insert into T (fields)
  // select values[0], values[1], ... " + rest; values holds one
  // expression per field.
  std::string InsertFromSelectSql(const std::vector<std::string>& values,
                                  const std::string& rest) const;
  // "insert into" the table "select * from" table (a qualified name):
  // every column of one into the column of the same place in the other.
  std::string InsertAllFromTableSql(const std::string& table) const;
  // The value Write would store for field index given value (a reader's
  // value with its NULL flag): the field's rules applied, in the field's
  // parameter. Raises as SetValue does.
  const TUniParam& ConvertedValue(int index, const TFieldValue& value);
  // The same value for a comparison with the stored rows rather than a
  // write: nothing is counted (no date tally, no values kept as stored).
  const TUniParam& ComparedValue(int index, const TFieldValue& value);
  // True when ConvertedValue gives every value of storage class
  // storageClass for field index exactly as it is (TValueBinder's table).
  bool KeepsValue(int index, TStorageClass storageClass) const {
    return FBinder.KeepsValue(index, storageClass);
  }
  // True when ConvertedValue of a reader's text for field index depends on
  // the text alone and is worth remembering (TValueBinder::WorthRemembering).
  bool WorthRemembering(int index) const { return FBinder.WorthRemembering(index); }
  // The last ConvertedValue kept a date text as it came (noted in the date
  // tally; it counts once WriteRows stores it).
  bool LastValueUnread() const { return FBinder.LastValueUnread(); }
  // Rows the run writes before its next commit.
  TRowCount RowsToNextCommit() const { return FTransaction.RowsToNextCommit(); }
  // Runs statement, an insert of at most RowsToNextCommit rows, as rows of
  // the run: the rows it read (rowsRead, asked after it ran; a trigger may
  // keep a row from being stored, as with Write) count as written and
  // stored, and the batch is committed when they complete it. Returns that
  // number. An EDatabaseStorageError (also raised when the failure took
  // the open transaction with it) ends the item as a failing Write does;
  // any other failure leaves the transaction as it was before the
  // statement.
  TRowCount WriteRows(TUniQuery& statement, const std::function<TRowCount()>& rowsRead);

  // Values that a number or Boolean field's type does not fit: kept as
  // SQLite stores them (true) or rejected with their row (false, the
  // default); read by the next BeforeWork (TValueBinder::SetMismatch). A
  // STRICT target table refuses what SQLite refuses either way.
  void SetKeepMismatches(bool keep) { FKeepMismatches = keep; }
  bool KeepsMismatches() const { return FKeepMismatches; }
  // Per field, the values of the current or last run stored as they were
  // although the field's type did not fit them (texts that stay texts in a
  // number column), in stored rows only; from BeforeWork on, or from the
  // item's start when the date tally is reset per item (fields past the
  // last one counted are left out).
  std::vector<TRowCount> KeptAsStored() const { return FDateTally.Kept(); }
  // The last ConvertedValue was such a value.
  bool LastValueKept() const { return FBinder.ValueKept(); }

  // For a plan of the copy: the value the last SetValue of field index
  // bound, the notation that read it (TValueBinder::LastFormat), and the
  // rows the target table holds now (-1 when they cannot be counted).
  const TUniParam& BoundValue(int index) const { return FBinder.Param(index); }
  std::string_view LastFormat() const { return FBinder.LastFormat(); }
  TRowCount TableRows();

  // Told of every row Write stores (not owned; nullptr for none).
  void SetWriteObserver(TWriteObserver* observer) { FObserver = observer; }

  // Rows of this run that an update found no row for (see TDataWriter).
  TRowCount UnmatchedRows() const override { return FUnmatched; }

  // Rows executed in this run, the failed ones included.
  TRowCount WriteCount() const { return FTransaction.RunRows(); }
  TRowCount CommitCount() const { return FTransaction.Interval(); }
  const std::string& Sql() const;

 protected:
  void DoSetValue(int index, const TFieldValue& value, bool hasNullFlag) override;

 private:
  // The journal mode of the writes, set while no transaction is open.
  void SetJournalModeOutsideTransaction();
  [[noreturn]] void RaiseStatementError(const Exception& e) const;
  // Runs statement; a failure raises its text + CR LF + the error. A
  // failure of the file, or one that took the open transaction with it,
  // raises EDatabaseStorageError.
  void Execute(TUniQuery& statement);
  // Empties the table for "Replace", inside the transaction that the first
  // batch joins when one can be opened for it.
  void EmptyTable();
  // When the table's delete works row by row (triggers, foreign keys
  // referring to it) and the table has a rowid: the name to reach the
  // rowid by ("rowid", or another of its names that no column takes);
  // empty otherwise.
  std::string RowidToDeleteBy();
  // Deletes the table's rows by rowid ranges of kDeleteStepRows rows;
  // raises EOperationInterrupted between two steps once the connection is
  // asked to stop.
  void DeleteInSteps(const std::string& rowid);
  static constexpr int64_t kDeleteStepRows = 10000;
  void PrepareStatement();
  // Reads from the target what the statement depends on: whether the
  // table is a table (its change count tells the rows it stored) and, for
  // an upsert, whether the key has a unique index of its own.
  void ReadTarget(bool& isTable, bool& keyIsUnique);
  // Whether table (of main or temp) is STRICT.
  bool TargetIsStrict(const std::string& table);
  // Rolls back an open transaction unless it carries rows of finished
  // runs, and unprepares the statement.
  void ReleaseStatement();
  // After each row: its dates are forgotten, and the dates of the first 20
  // rows of a run are kept for the log of a failing row.
  void EndRow();

  TUniConnection* FConnection = nullptr;
  std::unique_ptr<TDBHelper> FDBHelper;
  std::unique_ptr<TUniQuery> FQuery;
  // An upsert whose key has no unique index: the insert run when the
  // update (FQuery) changed no row.
  std::unique_ptr<TUniQuery> FInsertIfNoUpdate;
  // Every executed row must change one row of the target table.
  bool FCheckStored = false;
  // An update of a table: a row that changes none matched nothing.
  bool FCountUnmatched = false;
  TRowCount FUnmatched = 0;
  TValueBinder FBinder;
  TWriteTransaction FTransaction;
  // BeforeWork emptied the table ("Replace") inside the transaction that
  // the first batch joins.
  bool FDeleteInTransaction = false;
  // StartTransactionEarly opened the transaction and no run began in it.
  bool FEarlyTransaction = false;
  // The log takes error lines: the dates of failing rows are kept for it.
  bool FLogDates = false;
  TWriteObserver* FObserver = nullptr;
  bool FKeepMismatches = false;
  TRowCount FRowsPerCommit = 0;
};
