/*
 * Wraps one prepared SQLite statement. Prepare compiles Sql_, or takes a statement the connection
 * kept. AdoptStatement maps each SQLite parameter index to a TUniParam and builds the field list.
 * Open binds and steps to the first row, Next steps further, Close resets, and ExecSQL steps a
 * statement to its end. RecordCount and kind resolution prepare separate copies from StmtSql_ and
 * bind them with the same parameters, so the open cursor is left where it stands. Active_, Eof_
 * and RecNo_ describe that cursor.
 */
#include "UUniQuery.h"

#include <sqlite3.h>

#include "UException.h"
#include "USqliteValue.h"
#include "UStrUtils.h"
#include "UUniConnection.h"

namespace {
// The statement text without trailing blanks and ";".
std::string_view StripStatementEnd(std::string_view s) {
  // Every byte up to the space character, newlines and tabs included, counts as blank. Only the
  // end is trimmed, so "SELECT 1;\n " becomes "SELECT 1".
  while (!s.empty() && (static_cast<unsigned char>(s.back()) <= ' ' || s.back() == ';'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

TUniQuery::TUniQuery(TUniConnection* connection) { SetConnection(connection); }

TUniQuery::~TUniQuery() {
  // Unprepare runs while the connection is still set, so a kept statement can go back to it before
  // detaching.
  Unprepare();
  if (Connection_) Connection_->DetachQuery(this);
}

void TUniQuery::SetConnection(TUniConnection* connection) {
  // With the same connection the prepared statement is kept. Otherwise it is released under the
  // old connection, which owns it, before the switch.
  if (connection == Connection_) return;
  Unprepare();
  if (Connection_) Connection_->DetachQuery(this);
  Connection_ = connection;
  if (Connection_) Connection_->AttachQuery(this);
}

void TUniQuery::SetSQL(std::string_view sql) {
  // Identical text keeps the statement and its bindings. Changed text unprepares, and the next
  // AdoptStatement keeps the values of names that reappear.
  if (sql == Sql_) return;
  Unprepare();
  Sql_.assign(sql);
}

void TUniQuery::CheckConnected() const {
  if (!Connection_) throw Exception("The query has no connection.");
  if (!Connection_->Connected()) throw Exception("The connection is not open.");
}

void TUniQuery::Fail(int rc, sqlite3_stmt* stmt) const {
  // The message is taken before sqlite3_reset, which can replace the connection's latest error.
  std::string msg = Connection_->ErrorText(rc);
  if (stmt) sqlite3_reset(stmt);
  TUniConnection::ThrowFor(rc, std::move(msg));
}

TSqliteStatement TUniQuery::PrepareCopy(const std::string& sql) const {
  TSqliteStatement stmt;
  // A failed prepare gives an empty holder rather than raising. RecordCount then falls back to the
  // plain copy, and ResolveKindsFromValues gives up.
  if (PrepareSqliteStatement(Connection_->Handle(), sql, stmt) != SQLITE_OK) stmt.reset();
  return stmt;
}

void TUniQuery::Prepare() {
  if (Stmt_) return;
  CheckConnected();
  TSqliteStatement stmt;
  // The connection's kept statements are searched only when this query keeps statements, and they
  // are matched by the whole Sql_ text.
  if (KeepStatement_) stmt = Connection_->TakeKeptStatement(Sql_);
  if (stmt) {
    // Kept after it prepared from this very text: one statement, its text
    // as SQLite holds it.
    Stmt_ = std::move(stmt);
    StmtSql_.assign(StripStatementEnd(sqlite3_sql(Stmt_.get())));
  } else {
    sqlite3* db = Connection_->Handle();
    const char* tail = nullptr;
    // tail is set just past the first statement inside Sql_, which the checks below rely on.
    int rc = PrepareSqliteStatement(db, Sql_, stmt, SQLITE_PREPARE_PERSISTENT, &tail);
    if (rc != SQLITE_OK) Connection_->RaiseError(rc);
    // SQLITE_OK with no statement means the text held only blanks or comments.
    if (!stmt) throw Exception("The SQL text is empty.");
    // Only blanks and comments may follow the statement.
    TSqliteStatement extra;
    // Preparing the rest detects a second statement. "SELECT 1; SELECT 2" yields one and raises,
    // while "SELECT 1; -- note" yields none. A rest that does not prepare also raises.
    rc = PrepareSqliteStatement(
        db, std::string_view(tail, size_t(Sql_.data() + Sql_.size() - tail)), extra);
    if (rc != SQLITE_OK || extra)
      throw Exception("The SQL text holds more than one statement; run it as a script.");
    Stmt_ = std::move(stmt);
    // The stored text ends at tail, so comments after the statement are dropped, and the trailing
    // ";" is stripped so the text can be wrapped as a subquery.
    StmtSql_.assign(StripStatementEnd(std::string_view(Sql_.data(), size_t(tail - Sql_.data()))));
  }
  AdoptStatement();
}

void TUniQuery::TakeStatementOf(TUniQuery& other) {
  // On any mismatch other is only unprepared, and that may hand its statement to the connection
  // when other keeps statements.
  if (Stmt_ || &other == this || !other.Stmt_ || other.Connection_ != Connection_ ||
      other.Sql_ != Sql_) {
    other.Unprepare();
    return;
  }
  // An active fetch of other is reset before the statement changes owner. Other's index map and
  // fields describe a statement it no longer holds, so they are cleared while its parameters stay.
  other.Close();
  Stmt_ = std::move(other.Stmt_);
  StmtSql_ = other.StmtSql_;
  other.ParamOfIndex_.clear();
  other.Fields_.clear();
  AdoptStatement();
}

void TUniQuery::AdoptStatement() {
  // Parameters: keep the values of names already known.
  std::vector<std::unique_ptr<TUniParam>> old = std::move(Params_);
  Params_.clear();
  const int n = sqlite3_bind_parameter_count(Stmt_.get());
  ParamOfIndex_.assign(size_t(n), nullptr);
  for (int i = 1; i <= n; ++i) {
    const char* raw = sqlite3_bind_parameter_name(Stmt_.get(), i);
    // SQLite reports a name with its prefix, so the first character is dropped. A plain "?" has no
    // name.
    std::string name = raw ? std::string(raw + 1) : std::string();
    // A name already seen in this pass is reused, so ":a ... :a" maps both indexes to one
    // parameter.
    TUniParam* p = name.empty() ? nullptr : FindParam(name);
    if (!p) {
      // Otherwise the old parameter with that name is moved over, keeping its value and field
      // kind. Old parameters that are not matched are destroyed with old.
      for (auto& o : old)
        if (o && !name.empty() && SameText(o->Name(), name)) {
          Params_.push_back(std::move(o));
          p = Params_.back().get();
          break;
        }
    }
    if (!p) {
      // A new name, and every unnamed index, gets a fresh NULL parameter.
      Params_.push_back(std::make_unique<TUniParam>(std::move(name)));
      p = Params_.back().get();
    }
    ParamOfIndex_[size_t(i - 1)] = p;
  }
  BuildFields();
}

void TUniQuery::Unprepare() {
  Close();
  if (!Stmt_) return;
  // The statement is handed back only while the connection is open. Close already ran, so it is
  // not in the middle of a fetch.
  if (KeepStatement_ && Connection_ && Connection_->Connected())
    Connection_->KeepStatement(Sql_, std::move(Stmt_));
  Stmt_.reset();
  ParamOfIndex_.clear();
  Fields_.clear();
}

bool TUniQuery::ReturnsRows() const { return Stmt_ && sqlite3_column_count(Stmt_.get()) > 0; }

void TUniQuery::ConnectionClosing() { Unprepare(); }

int TUniQuery::ParamCount() {
  // Prepares first, and a name used twice counts once.
  Prepare();
  return int(Params_.size());
}

TUniParam& TUniQuery::Params(int index) {
  Prepare();
  if (index < 0 || index >= int(Params_.size()))
    throw Exception("Parameter index " + IntToStr(index) + " out of range.");
  return *Params_[size_t(index)];
}

TUniParam* TUniQuery::FindParam(std::string_view name) {
  // Does not prepare: on an unprepared query it searches whatever Params_ holds, which may be
  // nothing.
  for (auto& p : Params_)
    if (SameText(p->Name(), name)) return p.get();
  return nullptr;
}

TUniParam& TUniQuery::ParamByName(std::string_view name) {
  Prepare();
  if (TUniParam* p = FindParam(name)) return *p;
  throw Exception("Parameter '" + std::string(name) + "' not found.");
}

// Binds every parameter's current value. copyValues makes SQLite copy texts
// and blobs: needed while a result stays open (a parameter may change during
// the fetch); a statement run to its end in one call binds without copies.
void TUniQuery::BindParams(sqlite3_stmt* stmt, bool copyValues) const {
  const int n = sqlite3_bind_parameter_count(stmt);
  // The map is built for Stmt_. The copies prepared from StmtSql_ have the same parameters, so a
  // differing count means the map belongs to another statement.
  if (n != int(ParamOfIndex_.size()))
    throw Exception("Parameter list does not match the statement.");
  // SQLITE_STATIC binds point into the parameters' own buffers, so those buffers must not change
  // until the statement is reset.
  const auto lifetime = copyValues ? SQLITE_TRANSIENT : SQLITE_STATIC;
  for (int i = 1; i <= n; ++i) {
    const TUniParam& p = *ParamOfIndex_[size_t(i - 1)];
    int rc = SQLITE_OK;
    switch (p.StorageClass()) {
      case TStorageClass::Null:
        rc = sqlite3_bind_null(stmt, i);
        break;
      case TStorageClass::Integer:
        rc = sqlite3_bind_int64(stmt, i, p.Int64());
        break;
      case TStorageClass::Float:
        rc = sqlite3_bind_double(stmt, i, p.Double());
        break;
      case TStorageClass::Text:
        rc =
            sqlite3_bind_text64(stmt, i, p.Bytes().data(), p.Bytes().size(), lifetime, SQLITE_UTF8);
        break;
      case TStorageClass::Blob:
        // A null pointer would bind NULL: an empty blob is a zero-length blob.
        rc = p.Bytes().empty()
                 ? sqlite3_bind_zeroblob(stmt, i, 0)
                 : sqlite3_bind_blob64(stmt, i, p.Bytes().data(), p.Bytes().size(), lifetime);
        break;
    }
    // The message names the parameter whose bind failed, and binding stops there.
    if (rc != SQLITE_OK) Connection_->RaiseError(rc, "Cannot set parameter '" + p.Name() + "'");
  }
}

void TUniQuery::BuildFields() {
  // Runs at adoption and again at every Open, so each Open clears FirstClass and marks the kinds
  // unresolved anew.
  const int n = sqlite3_column_count(Stmt_.get());
  const bool wide = Connection_->UseUnicode();
  Fields_.resize(size_t(n));
  // One number buffer per column, so Text views of different columns stay valid together.
  NumberText_.resize(size_t(n));
  KindsResolved_ = true;
  for (int i = 0; i < n; ++i) {
    TFieldInfo& f = Fields_[size_t(i)];
    const char* name = sqlite3_column_name(Stmt_.get(), i);
    const char* decl = sqlite3_column_decltype(Stmt_.get(), i);
    f.Name = name ? name : "";
    f.DeclaredType = decl ? decl : "";
    f.Kind = FieldTypeFromDeclaredType(f.DeclaredType, wide);
    f.KindFromValue = f.Kind == ftUnknown;
    f.FirstClass = TStorageClass::Null;
    if (f.KindFromValue) {
      // Until a value is seen, a column without a usable declared type carries the kind of the
      // NULL class as a placeholder.
      f.Kind = FieldTypeFromStorageClass(TStorageClass::Null, wide);
      KindsResolved_ = false;
    }
  }
}

void TUniQuery::Open() {
  Close();
  Prepare();
  // A statement without columns is executed, and the query stays inactive.
  if (!ReturnsRows()) {
    ExecSQL();
    return;
  }
  // Reset before binding, since SQLite rejects binds on a statement that has run and not been
  // reset.
  sqlite3_reset(Stmt_.get());
  BindParams(Stmt_.get(), true);
  BuildFields();
  const int rc = sqlite3_step(Stmt_.get());
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc, Stmt_.get());
  Active_ = true;
  RowsAffected_ = 0;
  // -1 means not yet counted during this Open.
  RecordCount_ = -1;
  if (rc == SQLITE_DONE) {
    sqlite3_reset(Stmt_.get());  // releases the read lock at once
    Eof_ = true;
    return;
  }
  Eof_ = false;
  RecNo_ = 1;
  // Only the first row's class is recorded. A NULL there leaves FirstClass NULL, so
  // ResolveKindsFromValues must look further.
  for (int i = 0; i < FieldCount(); ++i)
    if (Fields_[size_t(i)].KindFromValue)
      Fields_[size_t(i)].FirstClass = StorageClassOfSqliteType(sqlite3_column_type(Stmt_.get(), i));
}

// The statement is reset whenever the query is not active (Open, ExecSQL
// and the failure paths reset it), so only an active fetch needs a reset.
void TUniQuery::Close() {
  if (Stmt_ && Active_) sqlite3_reset(Stmt_.get());
  Active_ = false;
  Eof_ = true;
  RecNo_ = 0;
  RecordCount_ = -1;
}

void TUniQuery::Next() {
  if (!Active_ || Eof_) return;
  // On an error step Eof is set before Fail raises, so the cursor stays at its end.
  const int rc = sqlite3_step(Stmt_.get());
  if (rc == SQLITE_ROW) {
    ++RecNo_;
    return;
  }
  Eof_ = true;
  if (rc == SQLITE_DONE) {
    sqlite3_reset(Stmt_.get());
    return;
  }
  Fail(rc, Stmt_.get());
}

void TUniQuery::ExecSQL() {
  Close();
  Prepare();
  sqlite3* db = Connection_->Handle();
  BindParams(Stmt_.get(), false);
  // Example: a total of 40 before and an UPDATE of 3 rows makes 43, so the 3 from
  // sqlite3_changes64 is used. A SELECT leaves 40, which gives 0.
  const int64_t before = sqlite3_total_changes64(db);
  int rc;
  // Rows the statement returns are stepped through and dropped.
  while ((rc = sqlite3_step(Stmt_.get())) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) Fail(rc, Stmt_.get());
  // sqlite3_changes keeps the count of the last data-changing statement, so
  // a statement that changed nothing must not report it.
  RowsAffected_ = sqlite3_total_changes64(db) != before ? sqlite3_changes64(db) : 0;
  sqlite3_reset(Stmt_.get());
}

int64_t TUniQuery::RecordCount() {
  if (!Active_) throw Exception("The record count needs an open query.");
  // A cached count is reused until Close or Open sets it back to -1.
  if (RecordCount_ >= 0) return RecordCount_;
  if (!sqlite3_stmt_readonly(Stmt_.get()))
    throw Exception(
        "The rows of a statement that changes data cannot be counted without running it again.");
  // The newlines keep a trailing "--" comment inside the statement from hiding the closing
  // parenthesis.
  TSqliteStatement copy = PrepareCopy("SELECT count(*) FROM (\n" + StmtSql_ + "\n)");
  const bool bySubquery = copy != nullptr;
  if (!bySubquery) copy = PrepareCopy(StmtSql_);
  if (!copy) throw Exception("The rows of the statement cannot be counted.");
  sqlite3_stmt* stmt = copy.get();
  BindParams(stmt, false);
  int64_t count = 0;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    // The count(*) form yields one row, so count ends as that row's value.
    if (bySubquery)
      count = sqlite3_column_int64(stmt, 0);
    else
      ++count;
  }
  if (rc != SQLITE_DONE) Fail(rc, stmt);
  RecordCount_ = count;
  return count;
}

// A column without a declared type whose first row is NULL: read ahead with
// a copy of the statement until every such column has shown a value. Only a
// statement that changes nothing is run twice.
void TUniQuery::ResolveKindsFromValues() {
  // Set first, so the look-ahead runs at most once per Open, even when columns stay unresolved.
  KindsResolved_ = true;
  const bool wide = Connection_ && Connection_->UseUnicode();
  std::vector<int> open;
  for (int i = 0; i < FieldCount(); ++i) {
    TFieldInfo& f = Fields_[size_t(i)];
    if (!f.KindFromValue) continue;
    if (f.FirstClass != TStorageClass::Null)
      f.Kind = FieldTypeFromStorageClass(f.FirstClass, wide);
    else
      open.push_back(i);
  }
  // Columns that have shown no value keep their placeholder kind when the query is inactive or
  // writes data, or when the copy cannot be prepared.
  if (open.empty() || !Active_ || !sqlite3_stmt_readonly(Stmt_.get())) return;
  const TSqliteStatement copy = PrepareCopy(StmtSql_);
  if (!copy) return;
  sqlite3_stmt* stmt = copy.get();
  BindParams(stmt, false);
  // Stops once every open column has a kind or the copy ends. For example, with columns 2 and 4
  // open, row 2 gives column 4 an integer kind and row 5 gives column 2 a text kind, and stepping
  // stops there.
  while (!open.empty() && sqlite3_step(stmt) == SQLITE_ROW) {
    for (size_t k = 0; k < open.size();) {
      const int i = open[k];
      const TStorageClass c = StorageClassOfSqliteType(sqlite3_column_type(stmt, i));
      if (c == TStorageClass::Null) {
        ++k;
        continue;
      }
      Fields_[size_t(i)].Kind = FieldTypeFromStorageClass(c, wide);
      // The loop does not advance k after the erase, because the next open column has moved into
      // slot k.
      open.erase(open.begin() + long(k));
    }
  }
}

TFieldType TUniQuery::FieldKind(int i) {
  const TFieldInfo& f = Field(i);
  // Resolution runs only while active. A closed query reports the placeholder or an already
  // resolved kind.
  if (f.KindFromValue && !KindsResolved_ && Active_) ResolveKindsFromValues();
  return f.Kind;
}

const TUniQuery::TFieldInfo& TUniQuery::Field(int i) const {
  if (i < 0 || i >= FieldCount()) throw Exception("Field index " + IntToStr(i) + " out of range.");
  return Fields_[size_t(i)];
}

int TUniQuery::FieldIndex(std::string_view name) const {
  for (int i = 0; i < FieldCount(); ++i)
    if (SameText(Fields_[size_t(i)].Name, name)) return i;
  return -1;
}

int TUniQuery::FieldByName(std::string_view name) const {
  const int i = FieldIndex(name);
  if (i < 0) throw Exception("Field '" + std::string(name) + "' not found.");
  return i;
}

std::vector<std::string> TUniQuery::FieldNames() const {
  std::vector<std::string> names;
  names.reserve(Fields_.size());
  for (const auto& f : Fields_) names.push_back(f.Name);
  return names;
}

void TUniQuery::FailRow(int i) const {
  // No current row takes precedence over a bad index, since CheckRow merges both cases.
  if (!Active_ || Eof_) throw Exception("The query has no current row.");
  throw Exception("Field index " + IntToStr(i) + " out of range.");
}

bool TUniQuery::IsNull(int i) const {
  CheckRow(i);
  return sqlite3_column_type(Stmt_.get(), i) == SQLITE_NULL;
}

TStorageClass TUniQuery::StorageClass(int i) const {
  CheckRow(i);
  return StorageClassOfSqliteType(sqlite3_column_type(Stmt_.get(), i));
}

std::string_view TUniQuery::Text(int i) const {
  std::string_view bytes;
  int64_t integer = 0;
  double real = 0;
  auto& buf = NumberText_[size_t(i)];
  // Texts and blobs return SQLite's own bytes. Integers and reals are written into column i's
  // buffer, and WriteNumberText returns their length.
  switch (Read(i, bytes, integer, real)) {
    case TStorageClass::Integer:
      return {buf.data(), WriteNumberText(buf.data(), integer)};
    case TStorageClass::Float:
      return {buf.data(), WriteNumberText(buf.data(), real)};
    default:
      return bytes;
  }
}

namespace {

// A column of a statement's current row, as ReadSqliteValue reads it.
struct TColumnSource {
  // Holds only the statement and column, and each accessor asks SQLite again on every call.
  sqlite3_stmt* Stmt;
  int Column;
  int Type() const { return sqlite3_column_type(Stmt, Column); }
  int64_t Int64() const { return sqlite3_column_int64(Stmt, Column); }
  double Double() const { return sqlite3_column_double(Stmt, Column); }
  const unsigned char* Text() const { return sqlite3_column_text(Stmt, Column); }
  const void* Blob() const { return sqlite3_column_blob(Stmt, Column); }
  int Bytes() const { return sqlite3_column_bytes(Stmt, Column); }
};

}  // namespace

TStorageClass TUniQuery::Read(int i, std::string_view& bytes, int64_t& integer,
                              double& real) const {
  CheckRow(i);
  return ReadSqliteValue(TColumnSource{Stmt_.get(), i}, bytes, integer, real);
}

int64_t TUniQuery::AsInt64(int i) const {
  CheckRow(i);
  // SQLite converts the value itself, so a NULL reads as 0.
  return sqlite3_column_int64(Stmt_.get(), i);
}

double TUniQuery::AsDouble(int i) const {
  CheckRow(i);
  return sqlite3_column_double(Stmt_.get(), i);
}
