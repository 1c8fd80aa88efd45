// One SQL statement on a connection: the data-access layer's query
// component, with named parameters and forward-only fetching.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UFieldTypes.h"
#include "USqliteStatement.h"
#include "UStrUtils.h"
#include "UStringList.h"
#include "UUniParam.h"

struct sqlite3_stmt;
class TUniConnection;

// Usage: SetSQL, set parameter values (ParamByName), then Open and walk the
// rows with Eof / Next, or ExecSQL for a statement without rows.
//
// The statement is prepared once (explicitly by Prepare, or by the first
// Open / ExecSQL / ParamByName) and stays prepared until the SQL text
// changes, Unprepare, or the connection closes: running it again with new
// parameter values only resets and rebinds it.
//
// Parameters: ":name" (also "@name", "$name", "?"); a name used twice is
// one parameter. Names are compared without regard to case. Values keep
// across re-preparation of the same names.
//
// Fields: the columns of the open result. A column's kind comes from its
// declared type (FieldTypeFromDeclaredType); a column without a declared
// type takes it from the storage class of its first non-NULL value.
//
// Values of the current row: IsNull, StorageClass and Text. Text renders
// integers exactly, reals in the shortest text that reads back to the same
// double, text as stored and blobs as their bytes; NULL is empty. The view
// stays valid until the next Next, Close or Open; nothing is allocated per
// value.
//
// The SQL text holds one statement; trailing blanks, ";" and comments are
// allowed. Several statements are run by TUniScript.
class TUniQuery {
 public:
  explicit TUniQuery(TUniConnection* connection = nullptr);
  ~TUniQuery();
  TUniQuery(const TUniQuery&) = delete;
  TUniQuery& operator=(const TUniQuery&) = delete;

  // Not owned; the connection must outlive the query or be destroyed first
  // (it then detaches its queries).
  TUniConnection* Connection() const { return Connection_; }
  void SetConnection(TUniConnection* connection);

  const std::string& SQL() const { return Sql_; }
  // Closes and unprepares when the text differs.
  void SetSQL(std::string_view sql);

  // Query-level provider options ("FetchAll" ...): kept, no effect; rows
  // are always fetched on demand, one step at a time.
  TStringList& SpecificOptions() { return SpecificOptions_; }
  int FetchRows() const { return FetchRows_; }
  void SetFetchRows(int rows) { FetchRows_ = rows; }

  void Prepare();
  void Unprepare();
  // Prepares by taking the statement other prepared from this very SQL
  // text on the same connection, instead of preparing it a second time;
  // other is left unprepared. When this query is prepared already, or
  // other holds no such statement, other is only unprepared.
  void TakeStatementOf(TUniQuery& other);
  bool Prepared() const { return Stmt_ != nullptr; }
  // For a fixed text run once per table, many times in a run (metadata
  // look-ups): when unprepared, the statement goes back to the connection,
  // reset and unbound, and the next query of the same text that keeps its
  // statement takes it instead of preparing it again.
  void SetKeepStatement(bool keep) { KeepStatement_ = keep; }
  // After Prepare: whether the statement returns rows.
  bool ReturnsRows() const;

  // Parameters of the prepared statement, in order of first appearance.
  // ParamByName prepares when needed and raises for an unknown name;
  // FindParam gives null instead.
  int ParamCount();
  TUniParam& Params(int index);
  TUniParam* FindParam(std::string_view name);
  TUniParam& ParamByName(std::string_view name);

  // Runs the statement and stands on its first row (Eof when there is
  // none). A statement that returns no rows is executed instead (see
  // RowsAffected) and the query stays closed.
  void Open();
  // Ends fetching; the statement stays prepared.
  void Close();
  bool Active() const { return Active_; }
  bool Eof() const { return Eof_; }
  // Moves to the next row; at the end Eof becomes true. No-op at Eof.
  void Next();
  // 1-based number of the current row; 0 when closed.
  int64_t RecNo() const { return RecNo_; }

  // Runs a statement that returns no rows (rows it returns are skipped).
  void ExecSQL();
  void Execute() { ExecSQL(); }
  // Rows changed by the last ExecSQL (or by an Open that executed), not
  // counting changes made by triggers; 0 for statements that change none.
  int64_t RowsAffected() const { return RowsAffected_; }

  // The exact number of rows of the open result, counted once per Open by
  // a second statement on the same connection: "SELECT count(*)" over the
  // statement as a subquery (SQLite can often count without reading the
  // rows' values), or, where that does not parse (PRAGMA), by stepping a
  // second copy of the statement to its end. Either costs about one more
  // run of the query. Raises for a statement that changes data (it would
  // have to run again) and when the query is not open.
  int64_t RecordCount();

  // Field list, available once prepared.
  int FieldCount() const { return int(Fields_.size()); }
  const std::string& FieldName(int i) const { return Field(i).Name; }
  // The declared type as written in the table, empty for an expression.
  const std::string& FieldDeclaredType(int i) const { return Field(i).DeclaredType; }
  // The field's kind. For a column without a declared type whose first row
  // is NULL this reads ahead with a second statement (once per Open).
  TFieldType FieldKind(int i);
  // Index of the field named name without regard to case, or -1.
  int FieldIndex(std::string_view name) const;
  // Like FieldIndex, raising "Field 'name' not found" for an unknown name.
  int FieldByName(std::string_view name) const;
  std::vector<std::string> FieldNames() const;

  // Values of the current row; raise when there is no current row.
  bool IsNull(int i) const;
  TStorageClass StorageClass(int i) const;
  std::string_view Text(int i) const;
  // Column i of the current row from one look at the value, without
  // rendering a number: its storage class, and its number (Integer:
  // integer, Float: real) or its bytes (Text, Blob; NULL: empty).
  TStorageClass Read(int i, std::string_view& bytes, int64_t& integer, double& real) const;
  std::string AsString(int i) const { return std::string(Text(i)); }
  int64_t AsInt64(int i) const;
  double AsDouble(int i) const;

  // Called by the connection before it closes: releases the statement.
  void ConnectionClosing();

 private:
  struct TFieldInfo {
    std::string Name;
    std::string DeclaredType;
    TFieldType Kind = ftUnknown;
    // No usable declared type: the kind follows the first non-NULL value.
    bool KindFromValue = false;
    TStorageClass FirstClass = TStorageClass::Null;
  };

  TSqliteStatement PrepareCopy(const std::string& sql) const;
  void CheckConnected() const;
  // The parameters and fields of the statement just placed in Stmt_.
  void AdoptStatement();
  void BuildFields();
  void BindParams(sqlite3_stmt* stmt, bool copyValues) const;
  void CheckRow(int i) const {
    if (!Active_ || Eof_ || size_t(i) >= Fields_.size()) [[unlikely]]
      FailRow(i);
  }
  [[noreturn]] void FailRow(int i) const;
  const TFieldInfo& Field(int i) const;
  void ResolveKindsFromValues();
  [[noreturn]] void Fail(int rc, sqlite3_stmt* stmt) const;

  TUniConnection* Connection_ = nullptr;
  std::string Sql_;
  // The text of the one statement, without a trailing ";": the subquery of
  // the record count and the text of read-ahead copies.
  std::string StmtSql_;
  TStringList SpecificOptions_;
  int FetchRows_ = 50;
  TSqliteStatement Stmt_;
  std::vector<std::unique_ptr<TUniParam>> Params_;
  // Parameter of each SQLite parameter index (index - 1).
  std::vector<TUniParam*> ParamOfIndex_;
  std::vector<TFieldInfo> Fields_;
  bool KindsResolved_ = true;
  bool Active_ = false;
  bool KeepStatement_ = false;
  bool Eof_ = true;
  int64_t RecNo_ = 0;
  int64_t RowsAffected_ = 0;
  int64_t RecordCount_ = -1;
  // Per column: the text of a number of the current row.
  mutable std::vector<std::array<char, kNumberTextSize>> NumberText_;
};
