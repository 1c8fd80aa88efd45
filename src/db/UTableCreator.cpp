/*
 * Generates CREATE TABLE and CREATE INDEX text from a TTableInfo and runs it through a
 * TSqlExecutor. A concrete creator calls Initialize from its constructor to fill its type names
 * and dialect helper, and callers then set the table info and the executor. BuildStatements
 * rewrites the description's NOT NULL list, writes the table text into FSql one column at a time
 * through LoadFieldInfo and FFieldInfo, and then fills FIndexSqls. CreateTable, CreateTableOnly
 * and GetSql all read those two results. CleanName and ValidateName use the same character lists
 * to tidy or reject table, column and index names.
 */
#include "UTableCreator.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

#include "UAppConfig.h"
#include "UDBFunctions.h"
#include "UException.h"
#include "USqlExecutor.h"
#include "UStrUtils.h"
#include "UTableInfo.h"

// These four lists drive CleanName and ValidateName: quote characters and removed characters are
// dropped, while separators and the wide brackets become "_".
TTableCreator::TTableCreator()
    : FQuoteChars{"\"", "[", "]"},
      FRemovedChars{"(", ")", "'", "#", "$"},
      FSeparatorChars{" ", "\t", "/", ".", ",", ";", ":", "-", "+", "<br/>", "<br>"},
      FWideBrackets{"\xEF\xBC\x88", "\xEF\xBC\x89"} {}

TTableCreator::~TTableCreator() = default;

// The fill operations run first. A non-empty configured DefaultFieldType then replaces
// FDefaultFieldType, and an empty setting leaves it as it was.
void TTableCreator::Initialize() {
  FillTypeNames();
  FillLobTypeNames();
  const std::string& configured = TAppConfig::Current().DefaultFieldType;
  if (!configured.empty()) FDefaultFieldType = configured;
  // FDBHelper is set here by the concrete kind, and every build and SqlName dereference it, so
  // Initialize must run before any of them.
  InitDBHelper();
}

std::string TTableCreator::FormatFieldType(const std::string& type) const { return type; }
std::string TTableCreator::GetTableSuffix() const { return {}; }
bool TTableCreator::IndexNamesPerTable() const { return true; }
int TTableCreator::GetMaxTableNameLength() const { return 255; }
int TTableCreator::GetMaxFieldNameLength() const { return 255; }
std::string TTableCreator::FinishName(const std::string& name) const { return name; }
bool TTableCreator::SupportsAutoIncrement() const { return false; }
bool TTableCreator::SupportsDefaultValue() const { return true; }
bool TTableCreator::SupportsNotNull() const { return true; }
bool TTableCreator::SupportsIndexes() const { return true; }
bool TTableCreator::KeyColumnsNeedNotNull() const { return true; }
bool TTableCreator::KeepsUntypedColumns() const { return false; }

TSqlExecutor& TTableCreator::Executor() const {
  // A missing executor raises only when a statement is run; BuildStatements alone does not need
  // one.
  if (SqlExecutor_ == nullptr) throw Exception("TTableCreator: no SQL executor");
  return *SqlExecutor_;
}

void TTableCreator::BuildStatements() {
  if (TableInfo_ == nullptr) throw Exception("TTableCreator: no table info");
  // The order matters: LoadFieldInfo reads FNotNulls, so the list must be rewritten before the
  // table text is built, and BuildIndexSql reads the same description afterwards.
  PrepareNotNulls();
  BuildCreateTableSql();
  BuildIndexSql();
}

bool TTableCreator::CreateTable() {
  BuildStatements();
  const bool created = Executor().Execute(FSql);
  // When Execute returns false the index statements are not run, although they stay in FIndexSqls
  // for a later CreateIndexes.
  if (created) CreateIndexes();
  return created;
}

bool TTableCreator::CreateTableOnly() {
  BuildStatements();
  return Executor().Execute(FSql);
}

void TTableCreator::CreateIndexes() {
  for (int i = 0; i < FIndexSqls.Count(); ++i) Executor().Execute(FIndexSqls[i]);
}

std::string TTableCreator::GetSql() const {
  std::string s = FSql + "\r\n";
  // The table text ends with CR LF, and so does each index statement.
  for (int i = 0; i < FIndexSqls.Count(); ++i) s += FIndexSqls[i] + "\r\n";
  return s;
}

// NOT NULL is written for the columns the description marks NOT NULL and,
// where the target requires it, for the primary-key columns. A single-column
// unique index does not make its column NOT NULL: SQLite allows any number of
// NULLs there, and forcing NOT NULL would reject such rows of the source.
void TTableCreator::PrepareNotNulls() {
  TTableInfo& info = *TableInfo_;
  TStringList notNulls;
  for (int i = 0; i < info.FFieldNames.Count(); ++i) {
    const std::string& name = info.FFieldNames[i];
    const bool notNull = TTableInfo::IsTrue(info.FNotNulls, name) ||
                         (KeyColumnsNeedNotNull() && TTableInfo::IsTrue(info.FPrimaryKeys, name));
    if (notNull) notNulls.SetValue(name, "-1");
  }
  // The list is rebuilt from FFieldNames alone, so entries for columns outside the table and false
  // entries vanish, and every kept column reads "-1".
  info.FNotNulls = notNulls;
}

void TTableCreator::LoadFieldInfo(const std::string& name) {
  const TTableInfo& info = *TableInfo_;
  // The reset keeps nothing of the previous column, since FFieldInfo is reused for every column.
  FFieldInfo = TFieldInfo();
  FFieldInfo.FName = name;
  FFieldInfo.FType = info.FFieldTypes.Values(name);
  // A column counts as declared untyped only when it has an entry in FFieldTypes. A column with no
  // entry falls back to FDefaultFieldType, and so does an empty entry when KeepsUntypedColumns is
  // false.
  const bool declaredUntyped = info.FFieldTypes.IndexOfName(name) >= 0 && KeepsUntypedColumns();
  if (FFieldInfo.FType.empty() && !declaredUntyped) FFieldInfo.FType = FDefaultFieldType;
  FFieldInfo.FNotNull = TTableInfo::IsTrue(info.FNotNulls, name);
  FFieldInfo.FPrimaryKey = TTableInfo::IsTrue(info.FPrimaryKeys, name);
  FFieldInfo.FAutoIncrement = TTableInfo::IsTrue(info.FAutoIncrements, name);
  FFieldInfo.FDefaultValue = Trim(info.FDefaultValues.Values(name));
}

namespace {
// The position of a key column: the dictionary writes "1", "2", ... in key
// order; other writers use "-1" or "true", which keep table order.
int64_t KeyPosition(const std::string& value) {
  // For example, "2" gives 2, while "-1", "true" and "0" all give 0.
  const int64_t pos = StrToInt64Def(value, 0);
  return pos > 0 ? pos : 0;
}
}  // namespace

void TTableCreator::BuildCreateTableSql() {
  const TTableInfo& info = *TableInfo_;
  FSql =
      "create table " + FDBHelper->GetQualifiedName(info.FSchemaName, info.FTableName) + " (\r\n";
  // Each key column is paired with its position, and the pairs are collected in table order.
  std::vector<std::pair<int64_t, std::string>> keys;
  bool keyWritten = false;
  for (int i = 0; i < info.FFieldNames.Count(); ++i) {
    LoadFieldInfo(info.FFieldNames[i]);
    std::string line =
        FDBHelper->QuoteName(FFieldInfo.FName) + " " + FormatFieldType(FFieldInfo.FType);
    if (!FFieldInfo.FDefaultValue.empty()) line += GetDefaultClause();
    if (FFieldInfo.FNotNull) line += " not null ";
    if (FFieldInfo.FAutoIncrement) {
      line += GetAutoIncrementClause();
      // An auto-increment clause that declares the key inline means that no separate PRIMARY KEY
      // constraint is written at the end.
      keyWritten = keyWritten || ContainsText(GetAutoIncrementClause(), "PRIMARY KEY");
    }
    // Every column line ends with a comma; the constraint branch relies on it, and the other
    // branch strips the last one.
    FSql += line + ",\r\n";
    if (FFieldInfo.FPrimaryKey)
      keys.emplace_back(KeyPosition(info.FPrimaryKeys.Values(FFieldInfo.FName)), FFieldInfo.FName);
  }
  if (!keys.empty() && !keyWritten) {
    // stable_sort keeps table order among equal positions, so unnumbered keys (position 0) come
    // first in table order and numbered ones follow by number. For example, a="-1", b="2", c="1"
    // gives the key (a, c, b).
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    TStringList keyNames;
    for (const auto& k : keys) keyNames.Add(k.second);
    // Spaces are removed and "-" becomes "_" before the cut to 255 characters, so table "order
    // items-old" gives the constraint pk_orderitems_old.
    const std::string constraint =
        Utf8Left("pk_" + ReplaceAll(ReplaceAll(info.FTableName, " ", ""), "-", "_"), 255);
    FSql += "CONSTRAINT " + SqlName(constraint) + " PRIMARY KEY(" +
            FDBHelper->QuoteNameList(keyNames) + ")";
  } else {
    // No constraint follows here, so the trailing CR LF is trimmed and the last comma is removed.
    FSql = Trim(FSql);
    if (!FSql.empty() && FSql.back() == ',') FSql.pop_back();
  }
  FSql += "\r\n)" + GetTableSuffix();
}

std::string TTableCreator::MakeIndexName(const std::string& indexName) const {
  const std::string& table = TableInfo_->FTableName;
  std::string name = indexName;
  // When index names are shared by the whole database, the table name is appended unless the name
  // already ends with it: index "idx" on table "t1" becomes "idx_t1".
  if (!IndexNamesPerTable() && !EndsText(table, name)) name += "_" + table;
  // Spaces are removed and the name is cut to the field-name limit before dots become "_".
  name = Utf8Left(ReplaceAll(name, " ", ""), size_t(GetMaxFieldNameLength()));
  return ReplaceAll(name, ".", "_");
}

// Index names must be new in the database: they may not repeat a name of
// this build (compared as SQLite compares names, without regard to case),
// nor the table's own name, nor begin with "sqlite_", which SQLite keeps for
// its automatic indexes. A clashing name keeps its stem (the name without its
// last three characters, when it is longer than three) and gets "_" + the
// smallest number that makes it new, so a suffix never clashes again.
std::string TTableCreator::NewIndexName(const std::string& indexName, TStringList& used) const {
  std::string name = MakeIndexName(indexName);
  while (StartsText("sqlite_", name)) name.erase(0, 7);
  if (used.IndexOf(name) >= 0) {
    // If "idx_t1" is already used, the stem is "idx" and the loop tries "idx_0", then "idx_1", and
    // so on until one is free. A name of three characters or fewer is its own stem, so "ab" gives
    // "ab_0".
    const std::string stem = Utf8Length(name) > 3 ? Utf8Left(name, Utf8Length(name) - 3) : name;
    for (int n = 0; used.IndexOf(name) >= 0; ++n) name = stem + "_" + IntToStr(n);
  }
  // Recording the name makes the later indexes of the same build avoid it.
  used.Add(name);
  return name;
}

void TTableCreator::BuildIndexSql() {
  const TTableInfo& info = *TableInfo_;
  FIndexSqls.Clear();
  TStringList used;
  // Seeding the list with the table name keeps every index from taking the table's own name.
  used.Add(info.FTableName);
  for (int i = 0; i < info.FIndexes.Count(); ++i) {
    const std::string indexName = info.FIndexes.Names(i);
    // The value is split on ',' only, and the pieces go to QuoteNameList as they are.
    const std::vector<std::string> columns = Split(info.FIndexes.ValueFromIndex(i), ',');
    const bool touchesKey = std::any_of(columns.begin(), columns.end(), [&](const auto& c) {
      return TTableInfo::IsTrue(info.FPrimaryKeys, c);
    });
    // An index over any primary-key column is skipped entirely, not only that column.
    if (touchesKey) continue;
    // Only the exact text "UNIQUE" gives a unique index. "NON_UNIQUE", a missing entry or any
    // other text gives a plain one.
    const bool unique = info.FIndexTypes.Values(indexName) == "UNIQUE";
    const std::string name = NewIndexName(indexName, used);
    TStringList columnList;
    for (const auto& c : columns) columnList.Add(c);
    FIndexSqls.Add(std::string("create ") + (unique ? "unique " : "") + "index " + SqlName(name) +
                   " on " + FDBHelper->GetQualifiedName(info.FSchemaName, info.FTableName) + " (" +
                   FDBHelper->QuoteNameList(columnList) + ")");
  }
}

std::string TTableCreator::SqlName(const std::string& name) const {
  // A plain identifier holds only ASCII letters, digits and "_", is not empty and does not start
  // with a digit. sqlite3_keyword_check returns non-zero for an SQLite keyword, so "pk_orders"
  // stays bare while "order" and "1st" are quoted.
  const bool plain = !name.empty() && !(name[0] >= '0' && name[0] <= '9') &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                              (c >= '0' && c <= '9') || c == '_';
                     });
  if (plain && sqlite3_keyword_check(name.data(), int(name.size())) == 0) return name;
  return FDBHelper->QuoteName(name);
}

std::string TTableCreator::CleanName(const std::string& text, int maxLength) const {
  // The steps run in this order, so trimming happens before separators become "_". For example,
  // "Unit Price ($)" loses "(", ")" and "$" to become "Unit Price ", which then becomes
  // "Unit_Price_".
  std::string s = Trim(text);
  for (const auto& c : FQuoteChars.Items()) s = ReplaceAll(s, c, "");
  for (const auto& c : FRemovedChars.Items()) s = ReplaceAll(s, c, "");
  for (const auto& c : FSeparatorChars.Items()) s = ReplaceAll(s, c, "_");
  for (const auto& c : FWideBrackets.Items()) s = ReplaceAll(s, c, "_");
  // FinishName runs after the cut, so anything it adds is not held to maxLength.
  if (Utf8Length(s) > size_t(maxLength)) s = Utf8Left(s, size_t(maxLength));
  return FinishName(s);
}

std::string TTableCreator::CleanTableName(const std::string& text) const {
  return CleanName(text, GetMaxTableNameLength());
}

std::string TTableCreator::CleanFieldName(const std::string& text) const {
  return CleanName(text, GetMaxFieldNameLength());
}

std::string TTableCreator::ValidateName(const std::string& what, const std::string& name,
                                        int maxLength) const {
  // The length is checked first, so a name that is too long gets only the length message even when
  // it also holds bad characters.
  if (Utf8Length(name) > size_t(maxLength))
    return what + " length can not > " + IntToStr(maxLength) + ".";
  std::string found;
  // Only removed and separator characters are reported, in list order and each followed by a
  // space; quote characters and the wide brackets are not checked here.
  for (const auto& c : FRemovedChars.Items())
    if (name.find(c) != std::string::npos) found += c + " ";
  for (const auto& c : FSeparatorChars.Items())
    if (name.find(c) != std::string::npos) found += c + " ";
  if (found.empty()) return {};
  return what + " can not contain char \" " + found + " \".";
}

std::string TTableCreator::ValidateTableName(const std::string& name) const {
  return ValidateName("Table Name", name, GetMaxTableNameLength());
}

std::string TTableCreator::ValidateFieldName(const std::string& name) const {
  return ValidateName("Field Name", name, GetMaxFieldNameLength());
}

std::string TTableCreator::ValidateIndexName(const std::string& name) const {
  // Index names share the field-name limit.
  return ValidateName("Index Name", name, GetMaxFieldNameLength());
}
