// Copying a table from one SQLite file into another inside SQLite: the
// source file is attached to the target connection, read-only, and the rows
// go over in statements "insert into T (...) select ... from source.table",
// each ending where the writer commits. The record loop uses it before it
// reads a row itself.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UConvertedTextMemo.h"
#include "UFieldTypes.h"
#include "URowCount.h"
#include "USqliteTableScan.h"
#include "UVerifyDigest.h"

class TDataReader;
class TDataWriter;
class TTableStruct;
class TUniConnection;
class TUniDBReader;
class TUniDBWriter;
class TUniFunctionCall;
class TUniQuery;

// Every value passes the same rules as in the record loop: a SQL function
// of the target connection gives it to the reader's rule (ApplyReadRule)
// and then to the writer's (ConvertedValue), so the stored rows are the
// ones the record loop would store, and the writer counts and commits them
// as its own rows. Values of a storage class that neither rule changes
// for their field (TUniDBWriter::KeepsValue) go as they are: a first form
// of the statement only checks their types, row by row, and a batch that
// meets another class goes again through a second form that chooses per
// value by its type. Rows go in rowid order.
//
// Used for a table source (no row selection, no column choice) and an
// Append or Replace run of a database writer, between two different plain
// files, the source not in WAL mode (its rows cannot change while the copy
// runs) and not held by a shared lock alone (TUniConnection::
// ReadInstantHold), the source a table with a rowid, and the target table
// in the target's main or temp schema. Anything else is copied by the
// record loop.
//
// A statement that fails because of a value or a constraint leaves nothing:
// the copy stops there, and PlaceReader puts the reader on the first row
// not copied so that the record loop copies the rest row by row, rejecting
// the rows it rejects into the bad file. A failure of the file itself
// (EDatabaseStorageError) ends the item as the record loop's writes do.
//
// Per item: Prepare (before the writer's BeforeWork: no transaction of the
// item is open yet) -> Start (after it) -> CopyBatch until it is not More
// -> [PlaceReader after Failed] -> Finish (in every case). ReleaseSource
// detaches a source that an open transaction kept attached.
class TDirectTableCopy {
 public:
  // The schema name of the attached source.
  static const char* const kSchema;
  // Rows per statement at most, also in one transaction: a stop request and
  // the progress are seen between statements.
  static constexpr int kMaxBatchRows = 50000;

  // A value larger than this hands the copy over to the record loop, which
  // holds fewer copies of a value at a time than a SQL function does.
  static constexpr int64_t kLargeValueBytes = 32 << 20;

  enum class TStep { More, Done, Failed };

  TDirectTableCopy();
  ~TDirectTableCopy();
  TDirectTableCopy(const TDirectTableCopy&) = delete;
  TDirectTableCopy& operator=(const TDirectTableCopy&) = delete;

  // What can be told before the source is opened: a table source read by
  // a database reader into a database writer of its own (not several items
  // into one table), not an incremental read (TUniDBReader::IsIncremental).
  // False: the item is copied row by row.
  static bool MayCopy(const TDataReader* reader, const TDataWriter* writer, bool nTo1);
  // Checks the source side and attaches the source file to the writer's
  // connection (or finds it attached). False when the item is to be copied
  // row by row; nothing is changed then. sourceStruct: the source's
  // structure as the item's set-up read it, when there is one; a source
  // held as one instant cannot have changed since, and its columns are
  // taken from there.
  bool Prepare(TDataReader* reader, TDataWriter* writer, bool nTo1,
               const TTableStruct* sourceStruct = nullptr);
  // Checks the writer's run and builds the statement. False when the run
  // cannot take rows from a select.
  bool Start();
  bool Active() const { return FActive; }
  // After Start: no fewer than the rows the source table holds, from its
  // smallest and greatest rowid (two index lookups, no scan); -1 when they
  // cannot be read; after a scan of the source, its rows exactly. For the
  // progress while the rows go over.
  TRowCount RowsAtMost();
  // Copies the rows up to the writer's next commit (kMaxBatchRows at most,
  // and no more than maxRows unless it is negative) and adds them to rows.
  // Done after the last row; Failed when the
  // statement failed for a value or a constraint (it left nothing). Raises
  // EDatabaseStorageError when the file fails.
  TStep CopyBatch(TRowCount& rows, TRowCount maxRows = -1);
  // After Failed: reopens the reader in rowid order (counting its rows) and
  // moves it past the copied rows, so that it stands on the first row not
  // copied.
  void PlaceReader(TRowCount copiedRows);
  // Ends the item: the function goes, and the source is detached unless a
  // transaction that stays open (rows carried to the next item) holds it.
  void Finish();
  // Detaches the source still attached after the last item.
  void ReleaseSource();

  // For the verify after the copy: a select of the values the statement in
  // use (after CopyBatch: the one that copied the batch) sends, one column
  // "v" + field index per field, for the rows from rowid :from on, :count
  // of them; and the first rowid of the next CopyBatch.
  const std::string& SentRowsSql() const {
    if (FStatement && FStatement == FRanged.get()) return FSentSqlRanged;
    return FStatement && FStatement == FQuick.get() ? FSentSqlQuick : FSentSql;
  }
  int64_t NextFrom() const { return FFrom; }

  // Before Start: the statements also digest the values they send, for the
  // verify (TCopyVerifier::DigestFields tells fields and aliasField); an
  // empty fields turns it off. The digest of the last CopyBatch, or null
  // when its statement made none. The statement keeps its form: each value
  // is digested where the program sees it, a converted one in the function
  // that converts it, one sent as it is in the row function, which then
  // takes it as an argument. A table that SQLite copies whole has its
  // values digested by the scan of its pages instead (FromPages), where
  // every row could be decoded there.
  void SetSentDigest(std::vector<int> fields, int aliasField);
  const TSentDigest* SentDigest() const { return FDigested ? &FSentDigest : nullptr; }

  // Told while one statement copies the whole table, with the rows it has
  // copied so far (an estimate), to show progress and keep a window
  // answering; it must not use the target connection.
  void SetProgress(std::function<void(TRowCount rows)> progress) {
    FProgress = std::move(progress);
  }

  // Why the last Prepare or Start declined, for the debug log.
  const std::string& Declined() const { return FDeclined; }

 private:
  bool Decline(std::string reason);
  bool DeclineAfter(const std::exception& e, const std::string& context);

  bool AttachSource(TUniConnection& source, TUniConnection& target);
  bool ChooseRowidName(TUniConnection& source, const std::string& table,
                       const TTableStruct* sourceStruct);
  // FSourceColumns from the columns the item's set-up read, when it read
  // them of this table while the source stays as it was.
  bool TakeSourceColumns(TUniConnection& source, const std::string& table,
                         const TTableStruct* sourceStruct);
  bool TargetTableIsLocal(TUniConnection& target);
  void Call(TUniFunctionCall& call);
  // The value the writer's rules give a source value of field (raises as
  // they do); a text's result is remembered where the memo takes it.
  const TUniParam& Converted(int field, TStorageClass storageClass, std::string_view bytes,
                             int64_t integer, double real);
  // The row function: counts the row, checks the classes of the quick
  // statement's values and, with digest, starts the row's digest and notes
  // the values the statement sends as they are.
  void CountRow(TUniFunctionCall& call, bool digest);
  // The digest of the sent values, per row of a statement: the row begins
  // at its row function (SQLite filters a row before it computes the values
  // it sends), each value is noted where it is seen, and the row is added
  // when the next begins or the statement ends.
  void BeginSentRow();
  void NoteSent(int field, TStorageClass storageClass, std::string_view bytes, int64_t integer,
                double real);
  void EndSentRow();
  // Around a statement: collects its digest when form makes one.
  struct TRowForm;
  void StartDigest(const TRowForm& form);
  void EndDigest();
  const TRowForm& FormOf(const TUniQuery* statement) const;
  // Keeps the arguments of form's values that it checks (without the
  // digest's).
  static void KeepChecks(TRowForm& form);
  // The call of the row function after the statement's "where".
  std::string RowCall(const TRowForm& form) const;
  void Detach(TUniConnection& target);
  // The scan and the statements that follow it; false (and nothing
  // changed) when the table is copied as before.
  bool ScanSource(const std::vector<std::string>& typed, std::vector<std::string>& ranged);
  // What the scan asks of each source column; columnOf gets the source
  // column each field reads. Empty when a field names no column.
  std::vector<TSqliteTableScan::TColumn> ScanColumns(std::vector<size_t>& columnOf);
  // For the scan: the digest of the values "select *" sends, each verified
  // value from the record field SQLite reads it from; null when that
  // cannot be told.
  std::unique_ptr<TRecordDigest> PagesDigest(const std::vector<size_t>& columnOf);
  // The target table reads its records by layout (the digest's values, in
  // the order of the verify's fields) as the source does.
  bool TargetReadsAlike(const std::vector<TRecordColumn>& layout);
  // The target table has the source's columns, in order, as the writer's
  // fields, and the source is read in rowid order by "select *".
  bool SameColumnsAsTarget();
  // The rules give back the value of field's column as it is.
  bool KeepsAsItIs(int field, TStorageClass storageClass, std::string_view bytes, int64_t integer,
                   double real);
  TStep CopyScanned(TRowCount& rows, TRowCount maxRows);
  // The typed and quick statements (from FTypedSql and FQuickSql); false
  // when they cannot be prepared.
  bool PrepareRowStatements();

  TUniDBReader* FReader = nullptr;
  TUniDBWriter* FWriter = nullptr;
  // The connection the source is attached to; kept between items while a
  // transaction holds the attachment.
  TUniConnection* FTarget = nullptr;
  // The functions of the copy's statements answer between Start and
  // Finish. They stay on the connection from one item to the next (a
  // function made or removed makes SQLite prepare every statement of the
  // connection again): what CreateFunction returned for each, to tell
  // whether it still stands.
  bool FFunctionMade = false;
  uint64_t FValueFunction = 0;
  uint64_t FRowFunction = 0;
  uint64_t FSentFunction = 0;
  // How the statements send a field's value: as it is, always through the
  // value function, or either by its class.
  enum class TSend { Plain, Converted, Either };
  std::vector<TSend> FSend;
  bool FActive = false;
  int FReaderColumns = 0;
  std::string FRowid;
  std::string FSourceTable;
  // The source table's columns in order and its first page, for the scan.
  struct TSourceColumn {
    std::string Name;
    std::string Type;
    int64_t Key = 0;
    int64_t Hidden = 0;
  };
  std::vector<TSourceColumn> FSourceColumns;
  int64_t FRootPage = 0;
  std::string FQualifiedSource;
  // The typed statement, the quick one (when a column is worth it), and
  // the one in use.
  std::unique_ptr<TUniQuery> FTyped;
  std::unique_ptr<TUniQuery> FQuick;
  TUniQuery* FStatement = nullptr;
  std::string FTypedSql;
  std::string FQuickSql;
  std::string FSentSql;
  std::string FSentSqlQuick;
  // The row function's arguments after the rowid, per form of the
  // statement: a source column whose classes the quick statement checks
  // (Kinds: the classes that need no rule), and, with digest, each
  // digested value sent as it is (Field, -1 for none), a value that either
  // goes as it is or through the value function included (that function
  // notes it again when it does).
  struct TRowForm {
    std::vector<std::string> Columns;
    std::vector<int> Fields;
    std::vector<TStorageClassSet> Kinds;
    // Its row function is the digesting one: not without the digest, nor
    // with more values than a function takes (the verify digests the
    // batch in SQL then).
    bool Digests = false;
    void Add(const std::string& column, int field, TStorageClassSet kinds = kAllStorageClasses) {
      Columns.push_back(column);
      Fields.push_back(field);
      Kinds.push_back(kinds);
    }
  };
  TRowForm FTypedForm;
  TRowForm FQuickForm;
  TRowForm FRangedForm;
  // The form of the statement running.
  const TRowForm* FForm = &FTypedForm;
  // The quick statement met a value of another class.
  bool FWrongKind = false;
  // The first source rowid of the next statement; the last rowid and the
  // rows the running statement read.
  int64_t FFrom = 0;
  int64_t FLastRowid = 0;
  TRowCount FRowsRead = 0;
  std::string FDeclined;
  // After a scan: what it found, the next batch (an index into its
  // marks), the statement over a rowid range (or over the whole table),
  // and what that statement sends.
  bool FScanned = false;
  TSqliteTableScan::TResult FScan;
  size_t FBatch = 0;
  bool FWhole = false;
  std::unique_ptr<TUniQuery> FRanged;
  std::string FSentSqlRanged;
  // Virtual-machine steps per row of the whole-table statement, for its
  // progress.
  int64_t FStepsPerRow = 0;
  std::function<void(TRowCount)> FProgress;
  // This object for the functions it makes; null once it is gone.
  std::shared_ptr<TDirectTableCopy*> FSelf;
  // The sent values' digest: the values of each digest row (fields, -1 for
  // NULL), the rowid alias's field, and the digest of the last statement.
  std::vector<int> FDigestFields;
  int FDigestAlias = -1;
  TSentDigest FSentDigest;
  bool FDigested = false;
  // While a statement runs: per field the hash of the value sent in the
  // current row and the row it was noted in (one more slot holds NULL's
  // hash, for the digest values nothing is sent to), per digest value its
  // slot, the rows begun, whether one is open, the alias's integer, and a
  // row that missed a value (the verify then digests the batch in SQL).
  bool FCollecting = false;
  std::vector<uint64_t> FSentHash;
  std::vector<int64_t> FSentRow;
  std::vector<size_t> FDigestSlots;
  int64_t FSentRows = 0;
  bool FRowOpen = false;
  bool FAliasSent = false;
  int64_t FAliasValue = 0;
  bool FSentIncomplete = false;
  // The whole table's sent values, digested by the scan of its pages.
  TSentDigest FPagesDigest;
  bool FPagesDigested = false;
  // What the rules made of date texts met before, for the scan's checks
  // and the statement's function alike.
  TConvertedTextMemo FMemo;
};
