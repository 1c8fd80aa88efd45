#include "UUniMetaData.h"

#include <optional>

#include "UException.h"
#include "USqliteStatement.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {
// Readers write rows by position, so the order of each list must match the row[...] indexes used
// in its reader.
const std::vector<std::string> TableColumns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME",
                                               "TABLE_TYPE"};
const std::vector<std::string> ColumnColumns = {
    "TABLE_NAME", "COLUMN_NAME", "COLUMN_POSITION", "DATA_TYPE",     "DATA_LENGTH",
    "DATA_PRECISION", "DATA_SCALE", "NULLABLE",     "DEFAULT_VALUE", "DECLARED_TYPE",
    "HIDDEN",         "PRIMARY_KEY"};
const std::vector<std::string> IndexColumns = {"TABLE_NAME", "INDEX_NAME", "UNIQUE"};
const std::vector<std::string> IndexColumnColumns = {"TABLE_NAME", "INDEX_NAME", "COLUMN_NAME",
                                                     "COLUMN_POSITION"};

// Empty text is rejected before the parser is asked, so an empty part of "( , )" never counts as a
// number.
bool IsNumber(const std::string& s) {
  int64_t v;
  return !s.empty() && TryStrToInt64(s, v);
}

// "decimal(10, 2)" → type "decimal", precision "10", scale "2";
// "varchar(50)" → type "varchar", length "50"; anything else in the
// parentheses leaves the numbers empty.
struct TDeclaredType {
  std::string Type, Length, Precision, Scale;
};

// Example "decimal( 10 , 2 )": the type is "decimal", the inner text " 10 , 2 " splits into "10"
// and "2", and these become precision and scale. Without ")" the inner text runs to the end, so
// "varchar(50" still gives length "50". Three parts, as in "x(1,2,3)", fill no number. Without "("
// the whole trimmed text is the type.
TDeclaredType ParseDeclaredType(std::string_view decl) {
  TDeclaredType t;
  const size_t open = decl.find('(');
  t.Type = Trim(decl.substr(0, open));
  if (open == std::string_view::npos) return t;
  const size_t close = decl.find(')', open);
  const std::string_view inner = decl.substr(
      open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
  std::vector<std::string> parts = Split(inner, ',');
  for (auto& p : parts) p = Trim(p);
  if (parts.size() == 1 && IsNumber(parts[0])) t.Length = parts[0];
  if (parts.size() == 2 && IsNumber(parts[0]) && IsNumber(parts[1])) {
    t.Precision = parts[0];
    t.Scale = parts[1];
  }
  return t;
}
}  // namespace

// Each new row has one empty string per current column. The returned reference is valid only until
// the next AddRow, because emplace_back may move the rows.
std::vector<std::string>& TUniMetaData::AddRow() {
  Rows_.emplace_back(Columns_.size());
  return Rows_.back();
}

void TUniMetaData::Open() {
  // Closes first, so an Open that raises leaves Active_ false and the cursor at Eof.
  Close();
  if (!Connection_) throw Exception("The metadata has no connection.");
  const std::string table = Restrictions_.Values("TABLE_NAME");
  if (SameText(Kind_, "Tables")) {
    Columns_ = TableColumns;
    ReadTables();
  } else if (SameText(Kind_, "Columns")) {
    Columns_ = ColumnColumns;
    // HIDDEN is trimmed, so " 1 " also asks for every column. TABLE_SCHEMA, even when empty, then
    // goes in as the schema. Any other HIDDEN value passes nullopt and reads table_info.
    ReadColumns(table, Trim(Restrictions_.Values("HIDDEN")) == "1"
                           ? std::optional<std::string>(Restrictions_.Values("TABLE_SCHEMA"))
                           : std::nullopt);
  } else if (SameText(Kind_, "Indexes")) {
    Columns_ = IndexColumns;
    ReadIndexes(table);
  } else if (SameText(Kind_, "IndexColumns")) {
    Columns_ = IndexColumnColumns;
    ReadIndexColumns(table);
  } else {
    throw Exception("Unknown metadata kind \"" + Kind_ + "\".");
  }
  // Set only after the reader has finished without raising.
  Active_ = true;
}

void TUniMetaData::Close() {
  Active_ = false;
  Columns_.clear();
  Rows_.clear();
  Row_ = 0;
}

void TUniMetaData::Next() {
  // Row_ stops at Rows_.size(), which is the Eof position, so calls at the end do nothing.
  if (Row_ < Rows_.size()) ++Row_;
}

const std::string& TUniMetaData::FieldByName(std::string_view name) const {
  // Eof is checked before the name, so on an empty result even an unknown column reports the
  // missing row.
  if (Eof()) throw Exception("The metadata has no current row.");
  for (size_t i = 0; i < Columns_.size(); ++i)
    if (SameText(Columns_[i], name)) return Rows_[Row_][i];
  throw Exception("Field '" + std::string(name) + "' not found.");
}

void TUniMetaData::ReadTables() {
  TUniQuery q(Connection_);
  // An empty restriction turns its filter off through the ":x = ''" tests. The type is lowered in
  // SQL, so "TABLE", "table" or "View" all match. TABLE_TYPE is trimmed, but TABLE_NAME is matched
  // exactly as given.
  q.SetSQL(
      "SELECT name, upper(type) FROM sqlite_master"
      " WHERE type IN ('table', 'view') AND (:type = '' OR type = lower(:type))"
      " AND (:name = '' OR name = :name) ORDER BY name");
  q.ParamByName("type").SetText(Trim(Restrictions_.Values("TABLE_TYPE")));
  q.ParamByName("name").SetText(Restrictions_.Values("TABLE_NAME"));
  for (q.Open(); !q.Eof(); q.Next()) {
    auto& row = AddRow();
    // Only name and type are filled, and catalog and schema stay empty.
    row[2] = q.AsString(0);
    row[3] = q.AsString(1);
  }
}

void TUniMetaData::ReadColumns(const std::string& table,
                               const std::optional<std::string>& hiddenInSchema) {
  // The pragma itself: its table-valued form prepares it again behind a
  // virtual table on every run (SqlitePragmaSql). A name that no SQL text
  // can carry goes as a parameter to that form. Both give the columns in
  // order of cid: table_info the plain ones, table_xinfo every one with
  // its hidden kind.
  TUniQuery q(Connection_);
  // Whether the optional holds a value, not its text, selects table_xinfo and the hidden column.
  const bool hidden = hiddenInSchema.has_value();
  const std::string schema = hidden ? *hiddenInSchema : std::string();
  const std::string pragma = SqlitePragmaSql(hidden ? "table_xinfo" : "table_info", schema, table);
  if (!pragma.empty()) {
    q.SetSQL(pragma);
  } else if (!hidden) {
    q.SetSQL(
        "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(:table) "
        "ORDER BY cid");
    q.ParamByName("table").SetText(table);
  } else {
    // The schema argument is appended only when it is non-empty, so the function gets one or two
    // arguments.
    q.SetSQL(std::string("SELECT cid, name, type, \"notnull\", dflt_value, pk, hidden "
                         "FROM pragma_table_xinfo(:table") +
             (schema.empty() ? "" : ", :schema") + ") ORDER BY cid");
    q.ParamByName("table").SetText(table);
    if (!schema.empty()) q.ParamByName("schema").SetText(schema);
  }
  // Positions are counted here from 1 instead of taken from cid, so they stay 1-based and without
  // gaps.
  int position = 0;
  for (q.Open(); !q.Eof(); q.Next()) {
    const std::string declared = q.AsString(2);
    const TDeclaredType t = ParseDeclaredType(declared);
    auto& row = AddRow();
    row[0] = table;
    row[1] = q.AsString(1);
    row[2] = IntToStr(++position);
    row[3] = t.Type;
    row[4] = t.Length;
    row[5] = t.Precision;
    row[6] = t.Scale;
    // A notnull of 1 gives NULLABLE "0", and 0 gives "1".
    row[7] = q.AsInt64(3) != 0 ? "0" : "1";
    row[8] = q.AsString(4);
    row[9] = declared;
    // Column 6 exists only in the xinfo forms, so it is read only then.
    row[10] = hidden ? IntToStr(q.AsInt64(6)) : "0";
    row[11] = IntToStr(q.AsInt64(5));
  }
}

void TUniMetaData::ReadIndexes(const std::string& table) {
  TUniQuery q(Connection_);
  q.SetSQL("SELECT name, \"unique\" FROM pragma_index_list(:table)");
  q.ParamByName("table").SetText(table);
  for (q.Open(); !q.Eof(); q.Next()) {
    auto& row = AddRow();
    row[0] = table;
    row[1] = q.AsString(0);
    row[2] = q.AsInt64(1) != 0 ? "1" : "0";
  }
}

void TUniMetaData::ReadIndexColumns(const std::string& table) {
  const std::string onlyIndex = Restrictions_.Values("INDEX_NAME");
  std::vector<std::string> indexes;
  {
    TUniQuery q(Connection_);
    q.SetSQL("SELECT name FROM pragma_index_list(:table)");
    q.ParamByName("table").SetText(table);
    for (q.Open(); !q.Eof(); q.Next())
      if (onlyIndex.empty() || SameText(q.Text(0), onlyIndex)) indexes.push_back(q.AsString(0));
  }
  TUniQuery q(Connection_);
  // Prepared once by the first ParamByName, then reopened for each index: each Open resets the
  // statement and rebinds the new name.
  q.SetSQL("SELECT name FROM pragma_index_info(:index) ORDER BY seqno");
  for (const std::string& index : indexes) {
    q.ParamByName("index").SetText(index);
    // The position restarts at 1 for each index.
    int position = 0;
    for (q.Open(); !q.Eof(); q.Next()) {
      auto& row = AddRow();
      row[0] = table;
      row[1] = index;
      row[2] = q.AsString(0);
      row[3] = IntToStr(++position);
    }
  }
}
