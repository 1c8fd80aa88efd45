// The database reader over the data-access layer: runs the source's SELECT
// and streams its rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UDBHelper.h"
#include "UDBReader.h"
#include "UUniParam.h"

class TUniConnection;
class TUniQuery;
class TUniScript;

// Life: created (no connection) -> SetConnection -> Open or OpenFirst ->
// Close -> open again as often as needed. Rows stream: the query fetches
// forward only, on demand, so memory does not grow with the rows; the row
// count is taken once per open.
//
// Values (GetFieldValue, FilteredFieldValue) follow FieldText with the
// application's switch GlobalFixedDateTimeText; they carry the NULL flag and
// the storage class of the stored value and allocate nothing.
class TUniDBReader : public TDBReader {
 public:
  TUniDBReader();
  ~TUniDBReader() override;

  // Binds the reader to a connection (not owned; it must outlive the
  // reader's use or detach first) and creates the dialect helper of the
  // connection's provider through the database object factory.
  void SetConnection(TUniConnection* connection) override;

  // Logs, rebuilds the query, runs Sql as a script (the last statement
  // that returns rows opens the result), takes the field names when there
  // are none, counts the rows and stands on row 1.
  void Open() override;
  // A table source: Sql becomes, for good, the dialect's limited form of
  // Sql ("... limit count") and runs as one statement; a query source
  // ("Query") runs Open unchanged. The row index is left as it is.
  void OpenFirst(int count) override;
  // A table source: opens up to count rows spread over the table, in
  // kSpreadRuns runs of consecutive rows by rowid from its first row to its
  // last, so that a table sorted by some column shows its end as well as
  // its start. Each run is one lookup in the table's rowid order: the
  // table is not read through. A table of no more rowids than count, one
  // without rowid, a view, and a query source open as OpenFirst(count)
  // does. The rows are not counted (the count is -1); Sql stays as it is
  // but for OpenFirst's change. tableColumns: the columns of "select *
  // from" the table when the caller read them a moment ago (they decide
  // which name of the rowid is free); null to read them here. selectList:
  // the columns each run takes ("*", or those Sql selects).
  void OpenSpread(int count, const std::vector<std::string>* tableColumns = nullptr,
                  const std::string& selectList = "*");
  // Whether OpenSpread may read other rows than OpenFirst: a table source
  // with a dialect helper. A table whose first count rows end before count
  // is read whole by them: a caller may look at those first
  // (OpenFirstUncounted) and spread only a larger table.
  bool MaySpread() const;
  // OpenFirst(count) without counting the rows, as OpenSpread opens.
  void OpenFirstUncounted(int count);
  static constexpr int kSpreadRuns = 40;
  // Clears the field names, closes the query, sets the count to 0.
  void Close() override;
  // Moves forward with Next up to row. GotoIndex(1) on a reader that is not
  // on row 1 first raises "Query is nil", "Query is not active" or
  // "Query is end" when there is no row to go to.
  void GotoIndex(TRowCount row) override;
  bool HasNext() const override;
  void Next() override;
  std::string GetFieldName(int column) const override;
  // The declared type of a column of the open result; empty without one.
  const std::string& GetFieldDeclaredType(int column) const;
  TFieldValue GetFieldValue(int column) override;
  // The value GetFieldValue gives for column when the stored value is
  // stored (a value of the same column read elsewhere, such as by a SQL
  // function). A text it makes stays valid until the next call for column.
  TFieldValue ApplyReadRule(int column, const TFieldValue& stored);
  // True when ApplyReadRule can change a value of column.
  bool HasReadRule(int column) const {
    return size_t(column) < FHasRule.size() && FHasRule[size_t(column)];
  }
  // True when ApplyReadRule gives every text of column back as it is (a
  // date column's rule changes only a NULL).
  bool ReadRuleKeepsTexts(int column) const;
  void SetFetchRows(int count) override;
  int GetFetchRows() const override;

  // Whether Open and OpenFirst count the rows (the default). Without, the
  // count is -1 (unknown) until CountRecords is called: a caller that
  // learns the rows another way saves reading the source once more.
  void SetCountOnOpen(bool on) { FCountOnOpen = on; }
  // Takes the row count of the open result: the query's own count, or
  // "select count(1) from (Sql) a" when that is not available; -1 (and a
  // "count query error: " debug line) when neither works.
  void CountRecords();

  // A read from a value on (an incremental copy): Sql holds the parameter
  // ":tabulo_after", which Open and CountRecords bind to value, and runs
  // as one statement rather than a script. ClearAfter ends it and
  // SetIncremental.
  void SetAfter(const TUniParam& value);
  void ClearAfter() {
    FAfter.reset();
    FIncremental = false;
  }
  bool HasAfter() const { return FAfter != nullptr; }
  // Sql reads in the order of an incremental copy's column, so that the
  // rows committed form a prefix of the rows to copy: the copy inside
  // SQLite, which goes by rowid, does not take such a read.
  void SetIncremental() { FIncremental = true; }
  bool IsIncremental() const { return FIncremental; }

  // The open result; for the reader's owner and tests.
  TUniQuery* Query() const { return FQuery.get(); }
  // Whether the last open asked for a forward-only result (false when Sql
  // declares variables: "declare " in any letter case).
  bool UniDirectional() const { return FUniDirectional; }
  // The query record count switch: off for a "DBF" provider.
  bool QueryRecCount() const { return FQueryRecCount; }
  // The dialect helper of the bound connection; null before SetConnection.
  TDBHelper* DBHelper() const { return FDBHelper.get(); }

 private:
  void FillFieldNames();
  void OpenSpreadRuns(int count, const std::vector<std::string>* tableColumns,
                      const std::string& selectList);
  bool CanUseRecordCount() const;

  std::unique_ptr<TUniQuery> FQuery;
  // Runs Sql; its result data set is FQuery.
  std::unique_ptr<TUniScript> FScript;
  std::unique_ptr<TDBHelper> FDBHelper;
  std::unique_ptr<TUniParam> FAfter;
  bool FIncremental = false;
  bool FQueryRecCount = true;
  bool FCountOnOpen = true;
  bool FUniDirectional = true;
  // Per column: the text that FieldText builds (hexadecimal), reused.
  std::vector<std::string> FScratch;
  // Per column: the declared kind that chooses the rendering rule.
  std::vector<TFieldType> FKinds;
  // Per column: FieldText can change the stored value (binary and
  // date-and-time kinds); other columns deliver it as stored.
  std::vector<bool> FHasRule;
};
