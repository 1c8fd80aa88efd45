/*
 * Binds a destination table's schema and table sub-options to a database table structure, a
 * date-format matcher over it, and two writers. Saving and loading delegate to the sub-options and
 * add the field list. PrepareConvert reads the table's structure and caches it, so that
 * PreparedAgain can reuse it once for the same factory, schema and table. SelectDataWriter then
 * picks the SQL-file writer or the database writer, and both are bound to that structure.
 */
#include "UTableDestOptions.h"

#include "UDBConvertObjectFactory.h"
#include "UDBDictionary.h"
#include "UDBGlobalStore.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UOptionListCodec.h"
#include "USessionDB.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"
#include "UUniConnection.h"

// Members initialize in declaration order, so FDestTableStruct exists before FMatcher is given its
// pointer.
TTableDestOptions::TTableDestOptions()
    : FDestSchemaOptions(std::make_unique<TDestSchemaOptions>()),
      FDestTableOptions(std::make_unique<TDestTableOptions>()),
      FDestTableStruct(std::make_unique<TDBTableStruct>()),
      FMatcher(std::make_unique<TTableDateFormatMatcher>(FDestTableStruct.get())),
      FSqlWriter(std::make_unique<TSqlWriter>()) {
  // The schema is held in both sub-objects, and they start out with the same value.
  FDestTableOptions->DestSchema = FDestSchemaOptions->DestSchema;
  DateFormatMatcher = FMatcher.get();
}

TTableDestOptions::~TTableDestOptions() = default;

void TTableDestOptions::SetDestSchema(const std::string& schema) {
  FDestSchemaOptions->DestSchema = schema;
  FDestTableOptions->DestSchema = schema;
}

// Each row holds the name, the type PairValue finds for that name among the name=type pairs, the
// date format and the NULLIF text; for example {"born", "date", "yyyy-mm-dd", ""}.
std::string TTableDestOptions::DestFieldsText() const {
  TStringList types = AllFieldDBTypes();
  TOptionListCodec::TRows rows;
  for (int i = 0; i < FieldCount(); ++i)
    rows.push_back({GetFieldName(i), PairValue(types, GetFieldName(i)), GetFieldDateFormat(i),
                    GetFieldNullIf(i)});
  return TOptionListCodec::JoinRows(rows);
}

void TTableDestOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  FDestSchemaOptions->SaveToFile(fileName, section);
  FDestTableOptions->SaveToFile(fileName, section);
  TSessionIniFile(fileName).WriteString(section, "DestFields", DestFieldsText());
}

void TTableDestOptions::ReadDestFields(const std::string& text) {
  TOptionListCodec::TRows rows;
  // Escaped text is split by the codec as it stands; plain text is trimmed first and its part
  // separator detected, with ';' preferred.
  if (TOptionListCodec::IsEscaped(text)) {
    rows = TOptionListCodec::SplitEscapedRows(text);
  } else {
    std::string plain = Trim(text);
    rows =
        TOptionListCodec::SplitPlainRows(plain, TOptionListCodec::DetectFieldSeparator(';', plain));
  }
  // Every row is checked before any is added, so one malformed entry leaves the field lists
  // untouched.
  for (const auto& parts : rows)
    if (parts.size() < 3) throw Exception("TTableDestOptions.LoadFromFile, Parse Fields Error.");
  for (const auto& parts : rows) {
    TDestItemInfo info;
    info.FieldName = parts[0];
    // parts[1], the database type, is not read. Three parts give the NULLIF text and an empty
    // format, so "id;integer;x" yields name id and NULLIF x; four parts add the format.
    if (parts.size() == 3) {
      info.NullIf = parts[2];
    } else {
      info.DateFormat = parts[2];
      info.NullIf = parts[3];
    }
    AddStoredField(info);
  }
}

void TTableDestOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  FDestSchemaOptions->LoadFromFile(fileName, section);
  FDestTableOptions->LoadFromFile(fileName, section);
  // Both sub-objects now hold the schema that the schema options just read.
  FDestTableOptions->DestSchema = FDestSchemaOptions->DestSchema;
  std::string text = TSessionIniFile(fileName).ReadStringOr(section, "DestFields", "Fields");
  // A blank or missing value adds no fields and raises nothing.
  if (!Trim(text).empty()) ReadDestFields(text);
}

bool TTableDestOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TTableDestOptions>(other);
  // The field grid's mapping, formats and NULLIF texts are part of the
  // session: a change there alone is a change to save.
  return TDestOptions::IsEqual(other) && FDestSchemaOptions->IsEqual(*o.FDestSchemaOptions) &&
         FDestTableOptions->IsEqual(*o.FDestTableOptions);
}

bool TTableDestOptions::NeedConvertData() const { return LoadType() != "Struct Only"; }

std::string TTableDestOptions::GetDestDescription() const {
  std::string schema = Trim(DestSchema());
  // Schema "dbo" and table "T" give "Table: dbo.T"; an empty schema gives "Table: T".
  return "DB: " + TSessionDB::TargetConnectionName() +
         ", Table: " + (schema.empty() ? "" : schema + ".") + Trim(DestTable());
}

std::string TTableDestOptions::GetDestItemName() const { return Trim(DestTable()); }

void TTableDestOptions::SelectAllDestFields() {
  const TStringList names = AllFieldNames();
  // The names come from the structure that PrepareConvert last filled.
  for (const auto& name : names.Items()) AddField({name, "auto detect", "", false});
}

TStringList TTableDestOptions::AllFieldNames() const { return FDestTableStruct->AllFieldNames(); }

const TStringList& TTableDestOptions::GeneratedFieldNames() const {
  return FDestTableStruct->GeneratedFieldNames();
}

TStringList TTableDestOptions::AllFieldDBTypes() const { return FDestTableStruct->FieldDBTypes(); }

void TTableDestOptions::PrepareConvert() { PrepareStruct(false); }

void TTableDestOptions::PreparedAgain() { PrepareStruct(true); }

void TTableDestOptions::CheckTableExists(const TDBTableStruct& s) const {
  // Without a factory or a live connection the check is skipped and FillStruct runs unchecked.
  if (!s.Factory() || !s.Factory()->GetConnection().Connected()) return;
  TUniConnection& connection = s.Factory()->GetConnection();
  const std::string schema = Trim(s.SchemaName());
  const std::string table = Trim(s.TableName());
  // An empty schema is looked up in both "main" and "temp"; a named schema is looked up only in
  // itself.
  if (schema.empty() ? connection.HasTable("main", table) || connection.HasTable("temp", table)
                     : connection.HasTable(schema, table))
    return;
  // A view is written through its triggers: the dictionary has it.
  if (s.Factory()->GetDBDictionary().GetViews(schema)->IndexOf(table) >= 0) return;
  throw EMissingTargetTable("The target database has no table " +
                            (schema.empty() ? table : schema + "." + table) +
                            ". Choose another table on the target step, or create it there.");
}

void TTableDestOptions::PrepareStruct(bool reuseFilled) {
  TDBTableStruct& s = *FDestTableStruct;
  // Cleared first, so an empty table name leaves an empty structure instead of the previous
  // table's fields.
  s.Clear();
  if (Trim(DestTable()).empty()) return;
  if (s.Factory() != TargetDBObjectFactory) s.SetFactory(&TSessionDB::Target());
  s.SetSchemaName(DestSchema());
  s.SetTableName(DestTable());
  s.SetLoadType(LoadType());
  s.SetUpdateKey(FDestTableOptions->EffectiveUpdateKey());
  TFilledStruct& f = FFilled;
  // The cache serves only when the last fill was of the same factory, schema and table, so
  // switching tables makes the table be read again.
  if (reuseFilled && f.Valid && f.Factory == s.Factory() && f.Schema == s.SchemaName() &&
      f.Table == s.TableName()) {
    // Every part that FillStruct filled is copied back, so the table is not read again.
    s.FieldDBTypes() = f.FieldDBTypes;
    s.AllFieldNames() = f.AllFieldNames;
    s.SetFieldNames(f.FieldNames);
    s.GeneratedFieldNames() = f.GeneratedFieldNames;
    s.FieldKinds() = f.FieldKinds;
    // Kept for one run only.
    f.Valid = false;
  } else {
    // Invalidated before reading, so if CheckTableExists or FillStruct throws, the cache holds
    // nothing stale.
    f.Valid = false;
    CheckTableExists(s);
    s.FillStruct();
    f.Factory = s.Factory();
    f.Schema = s.SchemaName();
    f.Table = s.TableName();
    f.FieldDBTypes = s.FieldDBTypes();
    f.AllFieldNames = s.AllFieldNames();
    f.FieldNames = s.FieldNames();
    f.GeneratedFieldNames = s.GeneratedFieldNames();
    f.FieldKinds = s.FieldKinds();
    f.Valid = true;
  }
  // With no fields chosen the structure keeps the fields FillStruct found; otherwise the chosen
  // names, formats and NULLIF texts replace them.
  if (FieldNames.Empty()) return;
  s.SetFieldNames(FieldNames);
  s.DateFormats() = FieldDateFormats;
  s.NullValues() = FieldNullIfs;
}

void TTableDestOptions::SelectDataWriter() {
  // A non-empty SQL file name takes precedence over the database. The writer's encoding is left
  // unchanged when none is given.
  if (!SaveToSqlFile().empty()) {
    FSqlWriter->SetFileName(SaveToSqlFile());
    if (!SqlToSqlEncoding().empty()) FSqlWriter->SetEncoding(SqlToSqlEncoding());
    FSqlWriter->SetTableStruct(FDestTableStruct.get());
    DataWriter = FSqlWriter.get();
    return;
  }
  // Created once and reused by later runs; the SQL writer already exists from construction.
  if (!FDBWriter) FDBWriter = TSessionDB::TargetConvert().CreateWriterAs<TDBWriter>();
  FDBWriter->SetTableStruct(FDestTableStruct.get());
  DataWriter = FDBWriter.get();
}

std::string TTableDestOptions::GetDebugInfo() const {
  // The lists are each followed by their own text and are separated by CR LF headings.
  std::string text = TDestOptions::GetDebugInfo() + "\r\n" + "Dest Field Kind:" + "\r\n" +
                     FDestTableStruct->GetFieldKindNames()->Text();
  return text + "Dest All Field DB Type:" + "\r\n" + AllFieldDBTypes().Text();
}
