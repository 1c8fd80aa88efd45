// The verify after a copy: proves, item by item, that the target table holds
// what the writer sent, and names what SQLite changed on the way in.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UFieldTypes.h"
#include "URowCount.h"
#include "UVerifyDigest.h"
#include "UVerifyOutcome.h"
#include "UWriteObserver.h"

class TTxtWriter;
class TUniConnection;
class TUniDBWriter;
class TUniQuery;

// Per item: BeginItem (after the writer's BeforeWork, before any row) ->
// RowWritten for each row the writer stores (the writer's observer), and
// BeforeDirectBatch / DirectBatch around each statement of the copy inside
// SQLite -> EndItem (after the item's rows are written) -> Outcome.
//
// Content: rows are compared in batches of kBatchRows. For a table with a
// rowid the rows of a batch are found by their rowid range, and the digest
// of the values sent (TVerifyDigest) is compared with the digest SQLite
// computes over the stored rows in that range; only a batch whose digests
// differ is compared row by row. A table without rowid is read by its
// primary key, and Update and Upsert read each touched row by the update
// key, comparing the mapped columns. For Append and Replace the columns
// the copy does not map are compared too (nothing was sent to them: a
// value there came from a default or a trigger). The copy inside SQLite
// has its sent values digested by its statement, or, for a table SQLite
// copied whole, by the scan of the source's pages; the stored rows of such
// a table are then digested from the target's pages in the program too
// (one read, no SQL function call per row), and in SQL where the pages
// cannot be read so or their digest differs. Otherwise the sent values are
// digested in SQL by reading the batch's select again.
// Memory holds one batch at most.
//
// Counts: the target must have changed by exactly the rows stored: grown
// by them for Append, hold exactly them for Replace, unchanged in size for
// Update, grown by no more than them for Upsert; and every row the writer
// counted must have reached the table.
//
// Differences go to "<table>_verify.csv" in the given folder (a CSV file
// with a header, UTF-8 with a byte-order mark), created with the first one.
class TCopyVerifier : public TWriteObserver {
 public:
  static constexpr size_t kBatchRows = 1000;

  TCopyVerifier();
  ~TCopyVerifier() override;

  // Starts an item written by writer; folder is where the verify file
  // goes; emptied: the run emptied the table first (Replace). A check that
  // cannot be made (the table cannot be read) is told in the outcome; no
  // method raises.
  void BeginItem(TUniDBWriter& writer, const std::string& folder, bool emptied);
  bool Active() const { return FActive; }
  void RowWritten(const TValueBinder& values) override;
  // Around one statement of the copy inside SQLite: sentSql gives the
  // values the statement sent, in the writer's field order, from the
  // parameters :from and :count; rows is how many it stored. sent, when
  // given, is the digest the statement made of the values it sent (in the
  // order DigestFields tells): the batch is then read once more, for the
  // stored rows' digest, instead of twice; sentSql is read again only for a
  // batch whose digests differ.
  void BeforeDirectBatch();
  void DirectBatch(const std::string& sentSql, int64_t from, TRowCount rows,
                   const TSentDigest* sent = nullptr);
  // After BeginItem: true when the batches of the copy inside SQLite are
  // compared by digest; fields then gets, per value of the digest's rows,
  // the writer's field sent into it (-1: NULL), and aliasField the field of
  // the rowid alias (-1: none).
  bool DigestFields(std::vector<int>& fields, int& aliasField) const;
  // Ends the item's check: the last batch, the counts. rowsCounted is the
  // number of rows the copy reports as stored.
  void EndItem(TRowCount rowsCounted);
  // Drops the item without a result (it failed).
  void Abandon();
  const TVerifyOutcome& Outcome() const { return FOutcome; }

 private:
  struct TColumn {
    std::string Name;
    std::string Type;
    // The writer's field for it, or -1 when the copy does not map it.
    int Field = -1;
    bool HasDefault = false;
    bool IsRowid = false;
  };
  // One value, owning its bytes.
  struct TValue {
    TStorageClass Class = TStorageClass::Null;
    std::string Bytes;
    int64_t Integer = 0;
    double Real = 0;
  };
  struct TSentRow {
    int64_t Rowid = 0;
    std::vector<TValue> Values;
  };
  enum class TFind { ByRowid, ByKey };

  // Runs step; a failure of the check itself ends the check of the item
  // with its message as the outcome, never the copy.
  template <class F>
  void Guard(F step);
  void Begin(TUniDBWriter& writer, const std::string& folder, bool emptied);
  void AddRow(const TValueBinder& values);
  void CheckDirectBatch(const std::string& sentSql, int64_t from, TRowCount rows,
                        const TSentDigest* given);
  // Reads the batch's sent values again and compares each row.
  void CompareSentRows(const std::string& sentSql, int64_t from, TRowCount rows);
  void End(TRowCount rowsCounted);
  void ReadTable();
  // The digest function is there (made before, while SQLite refused to make
  // it again because a statement runs).
  bool DigestExists();
  void PrepareStatements();
  uint64_t RowHash(const std::vector<TValue>& values) const;
  // The next rowid SQLite gives a row without one, less one.
  int64_t RowidBase();
  TRowCount TableRows();
  // Checks the buffered rows of the record loop and empties the buffer.
  void CheckBuffer();
  // True when the stored rows in [lo, hi] have the digest.
  bool StoredDigestEquals(int64_t lo, int64_t hi, const TVerifyDigest& sent);
  // The same, the rows read straight from the table's pages as the
  // connection sees them (TSqliteTableScan::ScanVisible); false also when
  // they cannot be read so.
  bool StoredPagesEqual(int64_t lo, int64_t hi, const TSentDigest& sent);
  bool PagesEqual(int64_t lo, int64_t hi, const TSentDigest& sent);
  // Reads the stored row of sent and compares it value by value.
  void CompareRow(const TSentRow& sent);
  void AddDifference(const TSentRow& row, const TColumn* column, const TValue* sent,
                     const TValue* stored);
  std::string Cause(const TColumn* column, const TValue* sent, const TValue* stored) const;
  std::string RowKey(const TSentRow& row) const;
  void WriteDifference(const TVerifyDifference& d);
  void CloseFile();
  static void ReadValue(const TUniQuery& q, int i, TValue& v);

  bool FActive = false;
  TUniDBWriter* FWriter = nullptr;
  TUniConnection* FConnection = nullptr;
  std::string FFolder;
  std::string FTable;       // the name as given
  std::string FQualified;   // quoted, with its schema
  std::string FLoadType;    // lower case
  bool FEmptied = false;
  TFind FFind = TFind::ByRowid;
  std::vector<TColumn> FColumns;
  // Positions in FColumns of the key the rows are found by (ByKey), and of
  // the mapped rowid alias (-1 for none).
  std::vector<int> FKey;
  int FRowidColumn = -1;
  bool FHasTriggers = false;
  bool FReplaceClause = false;
  bool FHasSequence = false;
  std::unique_ptr<TUniQuery> FLookup;
  std::unique_ptr<TUniQuery> FStoredDigest;
  std::unique_ptr<TUniQuery> FRowidBaseQuery;
  // The digest of the values sent, per form of the copy's select.
  std::map<std::string, std::unique_ptr<TUniQuery>> FSentDigests;
  std::vector<TSentRow> FBuffer;
  // Rows of FBuffer in use.
  size_t FBuffered = 0;
  TVerifyDigest FSent;
  // How a query reads the compared columns from the table's pages.
  TSqliteTableScan::TReadPlan FPlan;
  bool FPlanTried = false;
  bool FPlanned = false;
  // The table's rows as a scan of its pages counted them, and the
  // connection's count of changed rows then (-1: not counted so).
  TRowCount FRowsSeen = -1;
  int64_t FRowsSeenChanges = 0;
  int64_t FLo = 0;
  int64_t FHi = 0;
  int64_t FRowidBase = 0;
  TRowCount FRowsBefore = 0;
  TRowCount FStored = 0;
  TRowCount FDropped = 0;
  TVerifyOutcome FOutcome;
  std::unique_ptr<TTxtWriter> FFile;
  bool FFileOpen = false;
};
