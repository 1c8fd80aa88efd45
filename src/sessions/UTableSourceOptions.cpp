/*
 * Describes a source table: schema and table sub-options are saved and loaded with the base, and
 * the schema name is mirrored into the table options. ResetDataReader gives the sample a "select
 * *" of the table. SampleOpened records the sample's column names and declared types together with
 * the schema and table they came from. SampledTableColumns, NarrowDetectionRead and
 * FillTableStruct reuse those columns only while the schema and table still match.
 * ConfigDataReader then installs the run's select of the chosen fields, and PrepareConvert turns
 * off row counting around the base sample and, on failure, checks whether the table is gone.
 */
#include "UTableSourceOptions.h"

#include "UDBConvertObjectFactory.h"
#include "UDBDictionary.h"
#include "UDBObjectFactory.h"
#include "UDBTableStruct.h"
#include "UOptionListCodec.h"
#include "USessionDB.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniDBReader.h"
#include "UUniQuery.h"

TTableSourceOptions::TTableSourceOptions()
    : FSchemaOptions(std::make_unique<TSourceSchemaOptions>()),
      FTableOptions(std::make_unique<TSourceTableOptions>()) {
  // Keeps the two schema copies in step from the start.
  FTableOptions->SchemaName = FSchemaOptions->SchemaName;
}

TTableSourceOptions::~TTableSourceOptions() = default;

void TTableSourceOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSourceOptions::SaveToFile(fileName, section);
  FSchemaOptions->SaveToFile(fileName, section);
  FTableOptions->SaveToFile(fileName, section);
  TSessionIniFile(fileName).WriteString(section, "SelectedFields",
                                        TOptionListCodec::DelimitedText(GetSelectedFieldNames()));
}

void TTableSourceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSourceOptions::LoadFromFile(fileName, section);
  FSchemaOptions->LoadFromFile(fileName, section);
  FTableOptions->LoadFromFile(fileName, section);
  // After both loads the table options take the schema and ShowViews of the schema options,
  // whatever the file held for them.
  FTableOptions->SchemaName = FSchemaOptions->SchemaName;
  FTableOptions->ShowViews = FSchemaOptions->ShowViews;
  // A session read from a file names its item as the wizard does: Create
  // New Table and the destination choice start from it.
  ItemName = GetSourceItemName();
  // The section name is compared without regard to case.
  if (LowerCase(section) != "unload") return;
  std::string text =
      TSessionIniFile(fileName).ReadStringOr(section, "SelectedFields", "UnloadFields");
  FSelectedFields.Clear();
  if (text.empty()) return;
  // Each comma piece is trimmed and then dequoted on '"', so a piece written as "Name" in quotes
  // is stored as Name.
  for (const auto& piece : Split(text, ',')) {
    std::string name = Trim(piece);
    DequoteInPlace(name, '"');
    FSelectedFields.Add(name);
  }
}

bool TTableSourceOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TTableSourceOptions>(other);
  // The base's selected columns are compared last.
  return FSchemaOptions->IsEqual(*o.FSchemaOptions) && FTableOptions->IsEqual(*o.FTableOptions) &&
         TSourceOptions::IsEqual(other);
}

std::string TTableSourceOptions::GetSourceDescription() const {
  std::string schema = Trim(GetSchemaName());
  // Schema " dbo " and table "T" give "DB: <connection>, Table: dbo.T"; an empty schema drops the
  // dot as well.
  return "DB: " + TSessionDB::SourceConnectionName() +
         ", Table: " + (schema.empty() ? "" : schema + ".") + Trim(GetTableName());
}

std::string TTableSourceOptions::GetSourceItemName() const { return Trim(GetTableName()); }

void TTableSourceOptions::SetSourceItemName(const std::string& name) { SetTableName(name); }

void TTableSourceOptions::SetSchemaName(const std::string& name) {
  FSchemaOptions->SchemaName = name;
  FTableOptions->SchemaName = name;
}

bool TTableSourceOptions::SourceTableExists() const {
  const std::string schema = Trim(GetSchemaName());
  const std::string table = Trim(GetTableName());
  TDBDictionary* dictionary = TSessionDB::SourceDictionaryIfConnected();
  // Without a table name or a connected dictionary there is nothing to check, and the answer is
  // true.
  if (table.empty() || !dictionary) return true;
  TUniConnection& connection = TSessionDB::Source().GetConnection();
  // Without a schema both "main" and "temp" are tried.
  if (schema.empty() ? connection.HasTable("main", table) || connection.HasTable("temp", table)
                     : connection.HasTable(schema, table))
    return true;
  const std::unique_ptr<TStringList> views = dictionary->GetViews(schema);
  // Views match without regard to case.
  for (int i = 0; i < views->Count(); ++i)
    if (SameText((*views)[i], table)) return true;
  return false;
}

TStringList TTableSourceOptions::GeneratedColumns() {
  TStringList names;
  const std::string schema = Trim(GetSchemaName());
  const std::string table = Trim(GetTableName());
  if (table.empty() || !TSessionDB::SourceDictionaryIfConnected()) return names;
  TUniQuery generated(&TSessionDB::Source().GetConnection());
  generated.SetKeepStatement(true);
  generated.SetSQL(schema.empty()
                       ? "select name from pragma_table_xinfo(:t) where hidden in (2, 3)"
                       : "select name from pragma_table_xinfo(:t, :s) where hidden in (2, 3)");
  generated.ParamByName("t").SetText(table);
  if (!schema.empty()) generated.ParamByName("s").SetText(schema);
  for (generated.Open(); !generated.Eof(); generated.Next()) names.Add(generated.AsString(0));
  return names;
}

void TTableSourceOptions::SetTableName(const std::string& name) { FTableOptions->TableName = name; }

TStringList TTableSourceOptions::GetSelectedFieldNames() const {
  // Names read from an "Unload" section take precedence whenever there are any.
  return FSelectedFields.Empty() ? SelectedColumnNames() : FSelectedFields;
}

std::unique_ptr<TDataReader> TTableSourceOptions::CreateDataReader() {
  return TSessionDB::SourceConvert().CreateReaderAs<TDBReader>();
}

TDBReader& TTableSourceOptions::DBReader() { return *TRttiUtil::CheckedCast<TDBReader>(&Reader()); }

const TDBHelper& TTableSourceOptions::DBHelper() {
  // The helper follows the source database type seen on the first call and is cached after that.
  if (!FDBHelper) FDBHelper = TDBObjectFactory::CreateDBHelper(TSessionDB::Source().GetDBType());
  return *FDBHelper;
}

TDataReader* TTableSourceOptions::DataReader() { return &Reader(); }

void TTableSourceOptions::PrepareConvert() {
  FHasSampleColumns = false;
  // A reader of any other kind gets the base's preparation unchanged.
  auto* reader = dynamic_cast<TUniDBReader*>(&DBReader());
  if (!reader) return TSourceOptions::PrepareConvert();
  // Counting is switched back on along every path: success and both catch branches.
  reader->SetCountOnOpen(false);
  try {
    TSourceOptions::PrepareConvert();
  } catch (const Exception&) {
    reader->SetCountOnOpen(true);
    // If the table is gone, CheckTableExists throws its own message in place of the original;
    // otherwise the original exception is rethrown.
    CheckTableExists();
    throw;
  } catch (...) {
    reader->SetCountOnOpen(true);
    throw;
  }
  reader->SetCountOnOpen(true);
}

void TTableSourceOptions::CheckTableExists() {
  TDBObjectFactory& source = TSessionDB::Source();
  TUniConnection& connection = source.GetConnection();
  // Without a connection nothing can be checked, and the caller rethrows the first error.
  if (!connection.Connected()) return;
  const std::string schema = Trim(GetSchemaName());
  const std::string table = Trim(GetTableName());
  try {
    if (schema.empty() ? connection.HasTable("main", table) || connection.HasTable("temp", table)
                       : connection.HasTable(schema, table))
      return;
    if (source.GetDBDictionary().GetViews(schema)->IndexOf(table) >= 0) return;
  } catch (const std::exception&) {
    return;  // the schema cannot be read: the first failure tells more
  }
  throw Exception("The source database has no table " +
                  (schema.empty() ? table : schema + "." + table) +
                  ". It was dropped or renamed: choose another table for this item on the "
                  "source step of the session's wizard.");
}

// A reader of any other kind leaves the sample data untouched, and FHasSampleColumns stays as
// PrepareConvert reset it.
void TTableSourceOptions::SampleOpened(TDataReader& reader) {
  auto* db = dynamic_cast<TUniDBReader*>(&reader);
  if (!db) return;
  FSampleColumns.Names.clear();
  FSampleColumns.DeclaredTypes.clear();
  for (int i = 0; i < db->GetFieldCount(); ++i) {
    FSampleColumns.Names.push_back(db->GetFieldName(i));
    FSampleColumns.DeclaredTypes.push_back(db->GetFieldDeclaredType(i));
  }
  FSampleSchema = GetSchemaName();
  FSampleTable = GetTableName();
  FHasSampleColumns = true;
}

const std::vector<std::string>* TTableSourceOptions::SampledTableColumns() const {
  // The sample read "select * from" this very table (ResetDataReader).
  const bool sampled =
      FHasSampleColumns && FSampleSchema == GetSchemaName() && FSampleTable == GetTableName();
  // The names are compared untrimmed and case-sensitively, so any change of schema or table
  // invalidates the sample.
  return sampled ? &FSampleColumns.Names : nullptr;
}

bool TTableSourceOptions::NarrowDetectionRead(const std::vector<bool>& wanted,
                                              std::vector<int>& columnOf, std::string& selectList) {
  // The origin columns are those of "select * from" this table, as its
  // sample read them.
  const std::vector<std::string>* columns = SampledTableColumns();
  // The counts must agree so that index i in wanted names the same column in the sample and in the
  // origin columns.
  if (!columns || int(columns->size()) != FOriginColumns.Count()) return false;
  TStringList names;
  columnOf.clear();
  // For columns A, B and C with wanted {true, false, true}, the names become A and C, columnOf
  // becomes {0, 2}, and the SQL becomes "select" with A and C quoted, from the qualified table.
  for (size_t i = 0; i < columns->size() && i < wanted.size(); ++i) {
    if (!wanted[i]) continue;
    names.Add((*columns)[i]);
    columnOf.push_back(int(i));
  }
  // When no column is wanted the reader's SQL is left unchanged.
  if (names.Empty()) return false;
  selectList = DBHelper().QuoteNameList(names);
  DBReader().SetSql("select " + selectList + " from " +
                    DBHelper().GetQualifiedName(GetSchemaName(), GetTableName()));
  return true;
}

void TTableSourceOptions::ResetDataReader() {
  TDBReader& r = DBReader();
  r.SetSourceType("Table");
  r.SetSchemaName(GetSchemaName());
  r.SetTableName(GetTableName());
  r.SetSql("select * from " + DBHelper().GetQualifiedName(GetSchemaName(), GetTableName()));
}

void TTableSourceOptions::ConfigDataReader() {
  ResetDataReader();
  // ResetDataReader still sets the source type, schema and table; only its "select *" is replaced.
  DBReader().SetSql(BuildSelectSql());
}

std::string TTableSourceOptions::BuildSelectSql() {
  TStringList names = GetSelectedFieldNames();
  // With no selected names the run reads every column with "*".
  std::string list = names.Empty() ? "*" : DBHelper().QuoteNameList(names);
  return "select " + list + " from " + DBHelper().GetQualifiedName(GetSchemaName(), GetTableName());
}

std::unique_ptr<TTableStruct> TTableSourceOptions::CreateTableStruct() {
  auto s = std::make_unique<TDBTableStruct>();
  s->SetFactory(&TSessionDB::Source());
  return s;
}

void TTableSourceOptions::FillTableStruct() {
  auto* s = TRttiUtil::CheckedCast<TDBTableStruct>(&TableStruct());
  s->Clear();
  s->SetSchemaName(GetSchemaName());
  s->SetTableName(GetTableName());
  // The sample of the run read "select * from" this table a moment ago.
  const bool sampled = SampleReadForRun() && FHasSampleColumns &&
                       FSampleSchema == GetSchemaName() && FSampleTable == GetTableName();
  s->FillStruct(sampled ? &FSampleColumns : nullptr);
  // The selected names are applied only once origin columns are known.
  if (!FOriginColumns.Empty()) s->SetFieldNames(GetSelectedFieldNames());
}

std::string TTableSourceOptions::GetDebugInfo() const {
  // TableStruct can only be reached without const, so the const method casts it away.
  auto& self = const_cast<TTableSourceOptions&>(*this);
  const TTableStruct& s = self.TableStruct();
  return TSourceOptions::GetDebugInfo() + "\r\n" + "Source Field Kind:" + "\r\n" +
         s.GetFieldKindNames()->Text() + "\r\n" + "Source Field DB Type:" + "\r\n" +
         s.FieldDBTypes().Text();
}
