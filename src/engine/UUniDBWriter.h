// The database writer over the data-access layer: one prepared insert,
// update or upsert per run, executed once per row inside transactions of a
// fixed number of rows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UDBWriter.h"
#include "UDBWriterBinding.h"
#include "UFieldTypes.h"
#include "URowCount.h"

class TDBHelper;
class TUniConnection;
class TUniParam;
class TUniQuery;

// A run: BeforeWork (opens a transaction and empties the table in it for
// "Replace", so that a run failing before its first commit leaves the table
// as it was; builds and prepares the statement, looks its parameters up
// once, opens the transaction if none is open) -> rows
// (BeginRecord, SetValue..., Write; a commit and a new transaction after
// every GetCommitInterval executed rows) -> AfterWork (final commit,
// statement released). Rows of an abandoned run stay in the open
// transaction until the next PrepareStatement rolls it back.
//
// Values (see TDataWriter for the NULL flag):
//  - NULL (flagged, the field's null text, or for a bare text "null" and
//    "(null)") is bound as NULL whatever the field's kind.
//  - A blob is bound as its bytes; a field without a declared type keeps
//    the value's storage class.
//  - Booleans: "True"/"False" in any case or a number (non-zero is true);
//    other texts false; empty and "N/A" NULL.
//  - Numbers: blanks trimmed, "(42)" read as 42, empty, "-", "--" and "N/A"
//    NULL; the notation of each column is detected from its first text and
//    kept. Integers are bound exactly (full 64-bit range); reals keep every
//    digit, and a decimal text with more digits than a double holds is
//    bound as its text for SQLite's affinity to decide. A text that is no
//    number rejects the row.
//  - Dates: converted by the field's date format; for a bare text the
//    null-date texts ("1899-12-30" ...) are NULL.
// A value that cannot be set raises "Set value to field " + name + CR LF +
// the reason.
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
  void AfterWork() override;
  void BeginRecord() override {}
  // Executes the statement; raises the statement text + CR LF + the error
  // (an EDatabaseStorageError when the file failed or the failure rolled
  // back the open transaction, see Execute).
  void Write() override;

  // Carrying (off by default) lets the rows of consecutive runs on one
  // connection share a transaction: a run that ends with fewer than
  // GetCommitInterval rows in the open transaction leaves them there, and
  // the next run continues it behind a savepoint of its own. A batch is
  // still committed after every GetCommitInterval rows of a run, and at the
  // end of a run once the transaction holds that many rows.
  void SetCarryTransaction(bool on) { FCarry = on; }
  bool CarriesTransaction() const { return FCarry; }
  // True when a transaction is carried: rows of finished runs (or what was
  // done after them) wait in it.
  bool HasCarriedRows() const;
  // True when the rows of the last finished run are among them (no commit
  // since).
  bool LastRunCarried() const { return FLastRunCarried && HasCarriedRows(); }
  // Ends a run that stopped without AfterWork: its rows since its start
  // (or since its last commit) are rolled back, the rows of earlier runs
  // stay carried. BeforeWork does it for a run left unfinished.
  void AbandonRun();
  // Commits the carried rows; a failure rolls them back and raises
  // EDatabaseStorageError. Does nothing when no rows are carried.
  void CommitCarried();
  // Commits that succeeded since the writer was made.
  int64_t Commits() const { return FCommits; }
  // Rows of the current or last run that a commit has stored. A run that
  // fails after some of its batches were committed leaves these rows in the
  // target; the caller tells them rather than reporting none.
  TRowCount CommittedRowsOfRun() const { return FRunCommitted; }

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
  // The value Write would store for field index given value (a reader's
  // value with its NULL flag): the field's rules applied, in the field's
  // parameter. Raises as SetValue does.
  const TUniParam& ConvertedValue(int index, const TFieldValue& value);
  // True when ConvertedValue gives every value of storage class
  // storageClass for field index exactly as it is (no rule of the field
  // changes it), so that a caller may hand such a value over untouched.
  bool KeepsValue(int index, TStorageClass storageClass) const;
  // Rows the run writes before its next commit.
  TRowCount RowsToNextCommit() const;
  // Runs statement, an insert of at most RowsToNextCommit rows, as rows of
  // the run: the rows it read (rowsRead, asked after it ran; a trigger may
  // keep a row from being stored, as with Write) count as written and
  // stored, and the batch is committed when they complete it. Returns that
  // number. An
  // EDatabaseStorageError (also raised when the failure took the open
  // transaction with it) ends the item as a failing Write does; any other
  // failure leaves the transaction as it was before the statement.
  TRowCount WriteRows(TUniQuery& statement, const std::function<TRowCount()>& rowsRead);

  // Rows executed in this run, the failed ones included.
  TRowCount WriteCount() const { return FWriteCount; }
  int CommitCount() const { return FCommitCount; }
  const std::string& Sql() const;

 protected:
  void DoSetValue(int index, const TFieldValue& value, bool hasNullFlag) override;

  virtual void PrepareStatement();
  virtual void FinishStatement();
  // True when the statement has no large-object field.
  virtual bool CanPrepare();
  virtual void DoBeforeWork() {}
  virtual void DoBeforePrepare() {}
  virtual void ReleaseStatement();

 private:
  void SetParam(int index, const TFieldValue& value, bool hasNullFlag);
  bool BindNumber(int index, TUniParam& p, TFieldType kind, const TFieldValue& value);
  void SetNumber(int index, TUniParam& p, std::string_view text, bool integerKind);
  [[noreturn]] void RaiseStatementError(const std::exception& e) const;
  // Runs statement; a failure raises its text + CR LF + the error. A
  // failure of the file, or one that took the open transaction with it,
  // raises EDatabaseStorageError: the rows since the last commit are not
  // stored, and the item ends.
  void Execute(TUniQuery& statement);
  // Commits the open batch; a failure rolls it back and raises
  // EDatabaseStorageError, which ends the item.
  void CommitBatch();
  // Starts a run: behind a savepoint when carried rows wait.
  void BeginRun();
  // Rolls the open transaction back and forgets what it held.
  void RollbackAll();
  void ForgetTransaction();

  std::string FAllDates;
  std::string FProviderName;
  int FFieldCount = 0;
  std::unique_ptr<TDBHelper> FDBHelper;
  std::vector<TUniParam*> FParams;
  std::vector<TFieldType> FKinds;
  std::unique_ptr<TUniQuery> FQuery;
  TUniConnection* FConnection = nullptr;
  int FCommitCount = 1000;
  TRowCount FWriteCount = 0;
  bool FUseUnicode = false;
  bool FSkipWork = false;
  bool FLogDates = false;
  bool FCarry = false;
  bool FInRun = false;
  bool FRunSavepoint = false;
  // Rows executed in the open transaction, and those of them that belong
  // to finished runs.
  TRowCount FTxRows = 0;
  // Rows this run executed without error, and how many of them a commit
  // has stored.
  TRowCount FRunStored = 0;
  // BeforeWork emptied the table ("Replace") inside the transaction that
  // the first batch joins.
  bool FDeleteInTransaction = false;
  TRowCount FRunCommitted = 0;
  TRowCount FCarriedRows = 0;
  bool FCarrying = false;
  bool FLastRunCarried = false;
  int64_t FCommits = 0;
  // Reused per value.
  std::string FScratch;
};
