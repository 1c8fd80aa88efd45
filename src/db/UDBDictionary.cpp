/*
 * Builds table descriptions from the connection's metadata sets. ReadColumns, ReadIndexes and
 * GetConstraints fill one TTableInfo in turn, while GetDBFieldTypes reads the columns again with
 * the hidden ones kept. SetConnection must come first: it records the connection and creates the
 * kind's dialect helper, and Connection and GetDBHelper raise without them. Each metadata read
 * opens a "Columns", "Indexes" or "IndexColumns" set, restricted by schema and table through
 * OpenTableMetaData, and walks it to Eof. Type texts come from ColumnTypeText, which appends
 * length, or precision and scale.
 */
#include "UDBDictionary.h"

#include "UDBFunctions.h"
#include "UException.h"
#include "ULog.h"
#include "URttiUtil.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniMetaData.h"
#include "UUniQuery.h"

TDBDictionary::TDBDictionary() = default;

TDBDictionary::~TDBDictionary() = default;

void TDBDictionary::SetConnection(TUniConnection* connection) {
  FConnection = connection;
  // The helper class name comes from the provider name through KindClassName. When the class is
  // unknown or not a TDBHelper, CreateObjectAs raises and the previous helper stays. The
  // connection is stored first, so it changes even then.
  FDBHelper =
      TRttiUtil::CreateObjectAs<TDBHelper>(KindClassName(connection->ProviderName(), "DBHelper"));
}

const TDBHelper& TDBDictionary::GetDBHelper() const {
  if (!FDBHelper) throw Exception("TDBDictionary: no connection");
  return *FDBHelper;
}

TUniConnection& TDBDictionary::Connection() const {
  if (FConnection == nullptr) throw Exception("TDBDictionary: no connection");
  return *FConnection;
}

// This is virtual, so an override applies to every metadata restriction and log line built from
// schema and table names here.
std::string TDBDictionary::NormalizeName(const std::string& name) const { return name; }

std::string TDBDictionary::GetProviderName() const { return Connection().ProviderName(); }

bool TDBDictionary::HasSchemas() const {
  const std::string p = LowerCase(GetProviderName());
  // The comparison is on the lower-cased name, so "SQLite", "Sqlite" and "sqlite" all report no
  // schemas.
  return p != "access" && p != "sqlite" && p != "dbf";
}

std::string TDBDictionary::GetDatabaseName() const { return Connection().Database(); }

std::string TDBDictionary::GetQualifiedName(const std::string& schema,
                                            const std::string& table) const {
  return GetDBHelper().GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetSelectAllSql(const std::string& schema,
                                           const std::string& table) const {
  return "select * from " + GetQualifiedName(schema, table);
}

std::string TDBDictionary::GetCountSql(const std::string& schema, const std::string& table) const {
  return "select count(1) from " + GetQualifiedName(schema, table);
}

bool TDBDictionary::CanCountRecords(const std::string& statement) const {
  return GetDBHelper().CanUseRecordCount(FConnection, statement);
}

std::unique_ptr<TStringList> TDBDictionary::GetFieldNames(const std::string& schema,
                                                          const std::string& table) {
  auto names = std::make_unique<TStringList>();
  // " where 1=0" makes the query return no rows, so opening it yields only the column list.
  const std::string sql = GetSelectAllSql(schema, table) + " where 1=0";
  try {
    TUniQuery query(&Connection());
    query.SetFetchRows(1);
    query.SetSQL(sql);
    query.Open();
    for (auto& n : query.FieldNames()) names->Add(std::move(n));
  } catch (const Exception&) {
    // A table that cannot be read has no field names; callers test for none.
    names->Clear();
  }
  // Logged after the attempt, whether it failed or not.
  TLog::GlobalLogger().Info("TDBDictionary.GetFieldNames: " + sql);
  return names;
}

std::unique_ptr<TTableInfo> TDBDictionary::GetTableInfo(const std::string& schema,
                                                        const std::string& table) {
  TLog::GlobalLogger().Info("TDBDictionary.GetTableInfo: " + NormalizeName(schema) + "." +
                            NormalizeName(table));
  auto info = std::make_unique<TTableInfo>();
  info->FSchemaName = schema;
  info->FTableName = table;
  // Each step fills its own lists of info. GetConstraints adds nothing unless a subclass overrides
  // it.
  ReadColumns(schema, table, *info);
  ReadIndexes(schema, table, *info);
  GetConstraints(schema, table, *info);
  return info;
}

namespace {
// The metadata rows of a kind for one table, opened.
void OpenTableMetaData(TUniMetaData& meta, std::string_view kind, const std::string& schema,
                       const std::string& table) {
  meta.SetMetaDataKind(kind);
  meta.Restrictions().SetValue("TABLE_SCHEMA", schema);
  meta.Restrictions().SetValue("TABLE_NAME", table);
  meta.Open();
}

// The type text of a "Columns" row: T lower-cased, with its length or
// precision and scale for the types that carry them; withMax turns a length
// of -1 into MAX for the variable-length types.
std::string ColumnTypeText(const TUniMetaData& meta, bool withMax) {
  // Example: "NUMERIC" with precision 10 and scale 2 gives "numeric(10,2)". "VARCHAR2" with length
  // -1 gives "varchar2(MAX)" only when withMax is set, and plain "varchar2" otherwise.
  const std::string t = LowerCase(meta.FieldByName("DATA_TYPE"));
  if (t == "decimal" || t == "numeric")
    return t + "(" + meta.FieldByName("DATA_PRECISION") + "," + meta.FieldByName("DATA_SCALE") +
           ")";
  const bool variable = t == "varchar" || t == "nvarchar" || t == "vargraphic" ||
                        t == "varbinary" || (withMax && (t == "varchar2" || t == "nvarchar2"));
  if (variable) {
    const std::string length = meta.FieldByName("DATA_LENGTH");
    // A length of -1 becomes MAX only with withMax. GetDBFieldTypes passes false, so there it
    // stays, as in "varchar(-1)".
    return t + "(" + (withMax && length == "-1" ? std::string("MAX") : length) + ")";
  }
  if (t == "char" || t == "nchar") return t + "(" + meta.FieldByName("DATA_LENGTH") + ")";
  return t;
}
}  // namespace

// A column declared without a type gets an entry with an empty type text,
// so that a table created from the description can leave it untyped too; a
// column missing from FFieldTypes has a type that is not known.
void TDBDictionary::ReadColumns(const std::string& schema, const std::string& table,
                                TTableInfo& info) {
  TUniMetaData meta(&Connection());
  OpenTableMetaData(meta, "Columns", NormalizeName(schema), NormalizeName(table));
  for (; !meta.Eof(); meta.Next()) {
    const std::string name = meta.FieldByName("COLUMN_NAME");
    info.FFieldNames.Add(name);
    info.FFieldTypes.Add(name + "=" + ColumnTypeText(meta, true));
    // NOT NULL is stored as "-1" when NULLABLE reads "0", and as "0" otherwise.
    info.FNotNulls.SetValue(name, meta.FieldByName("NULLABLE") == "0" ? "-1" : "0");
    info.FDefaultValues.SetValue(name, meta.FieldByName("DEFAULT_VALUE"));
  }
}

void TDBDictionary::ReadIndexes(const std::string& schema, const std::string& table,
                                TTableInfo& info) {
  TUniMetaData meta(&Connection());
  OpenTableMetaData(meta, "Indexes", NormalizeName(schema), NormalizeName(table));
  for (; !meta.Eof(); meta.Next())
    info.FIndexTypes.SetValue(
        meta.FieldByName("INDEX_NAME"),
        StrToBoolDef(meta.FieldByName("UNIQUE"), false) ? "UNIQUE" : "NON_UNIQUE");
  meta.Close();
  OpenTableMetaData(meta, "IndexColumns", NormalizeName(schema), NormalizeName(table));
  for (; !meta.Eof(); meta.Next()) {
    const std::string index = meta.FieldByName("INDEX_NAME");
    const std::string column = meta.FieldByName("COLUMN_NAME");
    // Columns of one index are joined in row order: rows (IX1,a) and (IX1,b) give "IX1=a,b".
    const int i = info.FIndexes.IndexOfName(index);
    if (i < 0)
      info.FIndexes.Add(index + "=" + column);
    else
      info.FIndexes[i] += "," + column;
  }
}

void TDBDictionary::GetConstraints(const std::string&, const std::string&, TTableInfo&) {}

bool TDBDictionary::TableExists(const std::string& schema, const std::string& table) {
  // Lists every table of the schema and searches that list, so the cost and the name matching are
  // those of GetTables and IndexOf.
  return GetTables(schema)->IndexOf(table) >= 0;
}

std::unique_ptr<TStringList> TDBDictionary::GetDBFieldTypes(const std::string& schema,
                                                            const std::string& table) {
  // The listed columns go to a throwaway vector.
  std::vector<TListedColumn> listed;
  return GetDBFieldTypes(schema, table, listed);
}

std::unique_ptr<TStringList> TDBDictionary::GetDBFieldTypes(const std::string& schema,
                                                            const std::string& table,
                                                            std::vector<TListedColumn>& listed) {
  TLog::GlobalLogger().Info("TDBDictionary.GetDBFieldTypes: " + NormalizeName(schema) + "." +
                            NormalizeName(table));
  auto types = std::make_unique<TStringList>();
  // listed is emptied first, so a table with no metadata rows leaves it empty.
  listed.clear();
  TUniMetaData meta(&Connection());
  meta.Restrictions().SetValue("HIDDEN", "1");
  OpenTableMetaData(meta, "Columns", NormalizeName(schema), NormalizeName(table));
  for (; !meta.Eof(); meta.Next()) {
    const std::string& hidden = meta.FieldByName("HIDDEN");
    const std::string& name = meta.FieldByName("COLUMN_NAME");
    // Only rows whose HIDDEN reads "0" enter types; every row enters listed.
    if (hidden == "0") types->Add(name + "=" + ColumnTypeText(meta, false));
    // Non-numeric HIDDEN or PRIMARY_KEY texts become 0, which means a plain column outside the
    // key.
    listed.push_back({name, meta.FieldByName("DECLARED_TYPE"), StrToIntDef(hidden, 0),
                      StrToIntDef(meta.FieldByName("PRIMARY_KEY"), 0)});
  }
  return types;
}

std::unique_ptr<TStringList> TDBDictionary::GetUniqueIndexFields(const std::string& schema,
                                                                 const std::string& table) {
  // A scratch TTableInfo receives the indexes, so only ReadIndexes runs and the columns are not
  // read.
  TTableInfo scratch;
  ReadIndexes(schema, table, scratch);
  auto fields = std::make_unique<TStringList>();
  for (int i = 0; i < scratch.FIndexTypes.Count(); ++i) {
    if (scratch.FIndexTypes.ValueFromIndex(i) != "UNIQUE") continue;
    // FIndexTypes and FIndexes are both keyed by index name; the value looked up here is the
    // comma-joined column list.
    const std::string columns = scratch.FIndexes.Values(scratch.FIndexTypes.Names(i));
    // Only single-column indexes count: "IX=a" adds a, while "IX=a,b" is skipped.
    if (columns.find(',') == std::string::npos) fields->Add(columns);
  }
  return fields;
}
