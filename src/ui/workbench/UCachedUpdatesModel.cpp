/*
 * Holds edits to a query result grid in a proxy over the row model and writes them back to one
 * table. SetRows drops all earlier state, then FindUpdateTable reads the select text to pick the
 * table, map result columns to table columns and choose the key columns; while Table_ stays empty
 * the rows are read-only. setData keeps pending text in Edits_, and data shows it over the source
 * value. ApplyUpdates groups the edits by row and runs ApplyRow for each inside one transaction.
 * Only on success are the edits moved into Applied_, which BaseValue then treats as the row's own
 * value.
 */
#include "UCachedUpdatesModel.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <set>

#include "UDBDictionary.h"
#include "UException.h"
#include "UQueryDataModel.h"
#include "UStrUtils.h"
#include "UTableInfo.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {

// An SQLite name in double quotes, inner quotes doubled: safe for any name.
std::string QuoteIdent(const std::string& name) {
  // For example a"b becomes "a""b".
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}

// The name as written in SQL without its quotes.
std::string Unquote(const std::string& name) {
  // Square brackets have no escape, so their content is returned as is; a name shorter than two
  // characters comes back unchanged.
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
    return name.substr(1, name.size() - 2);
  // Double quotes and backticks undo their doubling: "a""b" gives a"b.
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '`') &&
      name.back() == name.front())
    return ReplaceAll(name.substr(1, name.size() - 2), std::string(2, name.front()),
                      std::string(1, name.front()));
  return name;
}

// The one table of a plain select: "select ... from <table> [alias]"
// followed only by where, order by, limit, a ";" or a comment. Empty for
// anything else (joins, several tables, grouping, compound selects).
std::string SingleTableOf(const std::string& sql) {
  // The lookahead right after select rejects the statement when union, intersect, except, group by
  // or distinct appear anywhere in it. Group 1 captures the table in one of four spellings. An
  // alias may follow, but not a join keyword, and only a where, order or limit clause, a ";" or a
  // "--" comment may end the text. For example, "select * from [My Table] t where id = 1" captures
  // "[My Table]", while "select * from a, b" fails at ", b" and gives empty. DOTALL lets "." cross
  // line breaks in multi-line statements.
  static const char* kPattern =
      "^\\s*select\\b(?!.*\\bunion\\b|.*\\bintersect\\b|.*\\bexcept\\b|.*\\bgroup\\s+by\\b|"
      ".*\\bdistinct\\b).*?\\bfrom\\s+(\\[[^\\]]+\\]|\"(?:[^\"]|\"\")+\"|`[^`]+`|[A-Za-z_][\\w$]*)"
      "(?:\\s+(?:as\\s+)?(?!where\\b|order\\b|limit\\b|join\\b|natural\\b|left\\b|inner\\b|"
      "cross\\b|group\\b)[A-Za-z_]\\w*)?\\s*(?:(?:where|order|limit)\\b.*|;.*|--.*)?$";
  int err = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED,
                                   PCRE2_CASELESS | PCRE2_DOTALL, &err, &offset, nullptr);
  // A pattern that fails to compile leaves the rows read-only.
  if (!code) return {};
  pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
  std::string table;
  // A result above 1 means group 1 took part; ovector entries 2 and 3 are its start and end
  // offsets.
  if (pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(sql.data()), sql.size(), 0, 0, match,
                  nullptr) > 1) {
    const PCRE2_SIZE* v = pcre2_get_ovector_pointer(match);
    table = Unquote(sql.substr(v[2], v[3] - v[2]));
  }
  pcre2_match_data_free(match);
  pcre2_code_free(code);
  return table;
}

}  // namespace

TCachedUpdatesModel::TCachedUpdatesModel(QObject* parent) : QIdentityProxyModel(parent) {}

void TCachedUpdatesModel::Clear() {
  // Connection_ and Dictionary_ are kept here; SetRows replaces them.
  Rows_ = nullptr;
  Table_.clear();
  TableColumns_.clear();
  KeyColumns_.clear();
  Edits_.clear();
  Applied_.clear();
  setSourceModel(nullptr);
}

void TCachedUpdatesModel::SetRows(TQueryDataModel* rows, const std::string& selectText,
                                  TUniConnection* connection, TDBDictionary* dictionary) {
  // Clear runs first so edits and applied values of earlier rows never carry over. The table is
  // found before the source model is installed, so flags already sees the final Table_ when views
  // first ask.
  Clear();
  Rows_ = rows;
  Connection_ = connection;
  Dictionary_ = dictionary;
  FindUpdateTable(selectText);
  setSourceModel(rows);
}

void TCachedUpdatesModel::FindUpdateTable(const std::string& selectText) {
  // Every early return here leaves Table_ empty from Clear, which keeps the rows read-only.
  if (!Rows_ || !Dictionary_) return;
  std::string table = SingleTableOf(selectText);
  if (table.empty()) return;
  std::unique_ptr<TTableInfo> info;
  try {
    // An empty schema name is passed.
    info = Dictionary_->GetTableInfo("", table);
  } catch (const std::exception&) {
    return;  // a view or an unknown name: the rows stay read-only
  }
  if (!info || info->FFieldNames.Count() == 0) return;
  // Each result column is matched to a field by its display label, ignoring case, and the field's
  // own spelling is stored. For example, labels ID, name, Name with fields id, name give columns
  // id, name and empty.
  std::vector<std::string> columns(size_t(Rows_->columnCount()));
  std::set<std::string> used;
  for (int c = 0; c < Rows_->columnCount(); ++c) {
    std::string label = Rows_->DisplayLabel(c).toStdString();
    for (int f = 0; f < info->FFieldNames.Count(); ++f) {
      if (!SameText(info->FFieldNames[f], label)) continue;
      // A column shown twice is written through its first showing only.
      if (used.insert(LowerCase(label)).second) columns[size_t(c)] = info->FFieldNames[f];
      break;
    }
  }
  std::vector<int> key;
  bool keyComplete = true;
  // For each primary-key field, this finds the result column that shows it; a key field that is
  // not shown adds -1 and marks the key incomplete.
  for (int f = 0; f < info->FFieldNames.Count(); ++f) {
    if (!TTableInfo::IsTrue(info->FPrimaryKeys, info->FFieldNames[f])) continue;
    int found = -1;
    for (size_t c = 0; c < columns.size(); ++c)
      if (columns[c] == info->FFieldNames[f]) found = int(c);
    if (found < 0) keyComplete = false;
    key.push_back(found);
  }
  // Without a complete primary key, every mapped column with a known non-blob type is used
  // instead, and ApplyRow then requires that these values match exactly one row.
  if (key.empty() || !keyComplete) {
    key.clear();
    for (size_t c = 0; c < columns.size(); ++c) {
      std::string type = UpperCase(info->FFieldTypes.Values(columns[c]));
      // Blobs and untyped columns do not compare reliably with shown text.
      if (!columns[c].empty() && !type.empty() && type.find("BLOB") == std::string::npos)
        key.push_back(int(c));
    }
  }
  if (key.empty()) return;
  // The dictionary's spelling of the table name is preferred when it has one.
  Table_ = info->FTableName.empty() ? table : info->FTableName;
  TableColumns_ = std::move(columns);
  KeyColumns_ = std::move(key);
}

Qt::ItemFlags TCachedUpdatesModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QIdentityProxyModel::flags(index);
  // A blob is not edited as text: the grid would write it back changed.
  if (index.isValid() && !Table_.empty() && index.column() < int(TableColumns_.size()) &&
      !TableColumns_[size_t(index.column())].empty() && Rows_ &&
      !Rows_->IsBlob(index.row(), index.column()))
    f |= Qt::ItemIsEditable;
  return f;
}

QString TCachedUpdatesModel::BaseValue(int row, int column, bool& isNull) const {
  // An applied value is never NULL, even when its text is empty.
  auto applied = Applied_.find({row, column});
  if (applied != Applied_.end()) {
    isNull = false;
    return applied->second;
  }
  isNull = Rows_ ? Rows_->IsNull(row, column) : true;
  return Rows_ ? Rows_->Value(row, column) : QString();
}

QVariant TCachedUpdatesModel::data(const QModelIndex& index, int role) const {
  const bool text = role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole;
  if (index.isValid() && (text || role == Qt::ForegroundRole)) {
    const QString* value = nullptr;
    // A pending edit wins over an applied value, which wins over the source row.
    auto edit = Edits_.find({index.row(), index.column()});
    auto applied = Applied_.find({index.row(), index.column()});
    if (edit != Edits_.end())
      value = &edit->second;
    else if (applied != Applied_.end())
      value = &applied->second;
    // An edited value is text of the theme's colour.
    if (value) return text ? QVariant(*value) : QVariant();
  }
  return QIdentityProxyModel::data(index, role);
}

bool TCachedUpdatesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Going through flags makes read-only cells and blobs refuse the edit.
  if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  bool isNull = false;
  QString text = value.toString();
  QString base = BaseValue(index.row(), index.column(), isNull);
  // Typing back the base value drops the edit instead of storing it. For example, in a cell
  // holding 5, typing 5 erases the entry. Over a NULL base, any text, even empty, stays as an
  // edit.
  if (!isNull && text == base)
    Edits_.erase({index.row(), index.column()});
  else
    Edits_[{index.row(), index.column()}] = text;
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  return true;
}

void TCachedUpdatesModel::CancelUpdates() {
  if (Edits_.empty()) return;
  Edits_.clear();
  // The whole grid is repainted; the row check avoids building an invalid index for an empty
  // result.
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TCachedUpdatesModel::ApplyRow(int row, const std::vector<int>& columns) {
  // Parameters v0, v1… follow the order of columns, and k0, k1… follow KeyColumns_. "is" makes a
  // NULL key match a NULL value in SQLite. For example, columns {2} and keys {0} give: update "t"
  // set "name" = :v0 where "id" is :k0.
  std::string set;
  for (size_t i = 0; i < columns.size(); ++i)
    set += (i ? ", " : "") + QuoteIdent(TableColumns_[size_t(columns[i])]) + " = :v" +
           std::to_string(i);
  std::string where;
  for (size_t i = 0; i < KeyColumns_.size(); ++i)
    where += (i ? " and " : "") + QuoteIdent(TableColumns_[size_t(KeyColumns_[i])]) + " is :k" +
             std::to_string(i);
  auto bindKeys = [&](TUniQuery& q) {
    for (size_t i = 0; i < KeyColumns_.size(); ++i) {
      bool isNull = false;
      // Keys come from BaseValue, so a key changed by an earlier apply is found by its new value;
      // a pending edit of a key column only goes into the set list.
      QString v = BaseValue(row, KeyColumns_[i], isNull);
      TUniParam& p = q.ParamByName("k" + std::to_string(i));
      if (isNull)
        p.SetNull();
      else if (Rows_->IsBlob(row, KeyColumns_[i]))
        p.SetBlob(Rows_->Bytes(row, KeyColumns_[i]).toStdString());
      else
        p.SetText(v.toStdString());
    }
  };
  // The count runs first, so a row that is missing or matched more than once throws before
  // anything is written.
  TUniQuery count(Connection_);
  count.SetSQL("select count(*) from " + QuoteIdent(Table_) + " where " + where);
  bindKeys(count);
  count.Open();
  int64_t n = count.AsInt64(0);
  count.Close();
  if (n != 1)
    throw Exception("Row " + std::to_string(row + 1) +
                    (n == 0 ? " was not found in table " : " is not unique in table ") + Table_ +
                    "; nothing was updated.");
  TUniQuery update(Connection_);
  update.SetSQL("update " + QuoteIdent(Table_) + " set " + set + " where " + where);
  for (size_t i = 0; i < columns.size(); ++i)
    update.ParamByName("v" + std::to_string(i)).SetText(Edits_.at({row, columns[i]}).toStdString());
  bindKeys(update);
  update.ExecSQL();
}

void TCachedUpdatesModel::ApplyUpdates() {
  if (Edits_.empty()) return;
  if (!Connection_ || Table_.empty()) throw Exception("These rows cannot be updated.");
  // The ordered map of cells gives rows in ascending order, each with its columns ascending.
  std::map<int, std::vector<int>> rows;
  for (const auto& [cell, value] : Edits_) rows[cell.first].push_back(cell.second);
  // A transaction is opened and ended here only when none is already open; otherwise the caller's
  // transaction decides commit or rollback.
  bool own = !Connection_->InTransaction();
  if (own) Connection_->StartTransaction();
  try {
    for (const auto& [row, columns] : rows) ApplyRow(row, columns);
    if (own) Connection_->Commit();
  } catch (...) {
    // The exception is rethrown after the rollback, so Edits_ stays pending.
    if (own && Connection_->InTransaction()) Connection_->Rollback();
    throw;
  }
  // This runs only after every row succeeded.
  for (const auto& [cell, value] : Edits_) Applied_[cell] = value;
  Edits_.clear();
}
