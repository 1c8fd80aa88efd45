/*
 * Keeps the destination side of a table map: the rows bound from elsewhere and one field-map text
 * per source table, saved to and read from an ini section. Bind has to supply the rows and the
 * source and destination sets before any other call, because every method uses those pointers
 * unchecked. During a run, EnsureDestTable decides whether the destination table exists or is
 * created and sets Created. ApplyFieldsMap then reads Created to choose between mapping all
 * columns, using the stored map or mapping by name. RunDeferredSql passes on to the create
 * command, which is made only when a table is first created.
 */
#include "UTableItemMapDestColumnOptions.h"

#include "UAutoMapper.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UFieldsMapStringTranslator.h"
#include "UNItemDestSetOptions.h"
#include "UOptionListCodec.h"
#include "USchemaContainOptions.h"
#include "USessionDB.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"
#include "UTableDestOptions.h"
#include "UTableSourceOptions.h"

namespace {

// True when a value holds something the plain comma-delimited form cannot carry: a quote, a comma,
// a control character, or, in a name only, '=', which would end the name early. A map may keep '='
// because reading splits at the first one: name "a=b" needs escaping, map "x=y" does not.
bool NeedsEscapeInFieldsMaps(const std::string& s, bool isName) {
  for (char c : s)
    if (c == '"' || c == ',' || (isName && c == '=') || TOptionListCodec::IsControl(c)) return true;
  return false;
}

}  // namespace

TTableItemMapDestColumnOptions::TTableItemMapDestColumnOptions() = default;

TTableItemMapDestColumnOptions::~TTableItemMapDestColumnOptions() = default;

// The pointers are kept, not owned.
void TTableItemMapDestColumnOptions::Bind(std::vector<TItemMapItem>* items,
                                          TSourceSetOptions* sourceSet, TDestSetOptions* destSet) {
  FItems = items;
  FSourceSet = sourceSet;
  FDestSet = destSet;
}

// Each item becomes one row of selected flag, source name and destination name, and JoinRows adds
// the separators.
std::string TTableItemMapDestColumnOptions::TableMapsText() const {
  TOptionListCodec::TRows rows;
  for (const auto& item : *FItems)
    rows.push_back({BoolToStr(item.Selected), item.SourceName, item.DestName});
  return TOptionListCodec::JoinRows(rows);
}

// One form is chosen for the whole list: if any single entry needs escaping, every entry is
// escaped.
std::string TTableItemMapDestColumnOptions::FieldsMapsText() const {
  bool plain = true;
  for (const auto& [name, text] : FFieldsMaps)
    if (NeedsEscapeInFieldsMaps(name, true) || NeedsEscapeInFieldsMaps(text, false)) plain = false;
  if (plain) {
    TStringList lines;
    for (const auto& [name, text] : FFieldsMaps) lines.Add(name + "=" + text);
    return TOptionListCodec::DelimitedText(lines);
  }
  std::vector<std::string> entries;
  for (const auto& [name, text] : FFieldsMaps)
    entries.push_back(TOptionListCodec::Escape(name) + "=" + TOptionListCodec::Escape(text));
  // The marker comes first because ReadFieldsMaps checks for it before choosing how to parse, and
  // the entries are then split on bare commas.
  return std::string(TOptionListCodec::kEscapedMarker) + Join(entries, ",");
}

void TTableItemMapDestColumnOptions::SaveToFile(const std::string& fileName,
                                                const std::string& section) {
  TSessionIniFile ini(fileName);
  ini.WriteString(section, "TableMaps", TableMapsText());
  ini.WriteString(section, "FieldsMaps", FieldsMapsText());
}

void TTableItemMapDestColumnOptions::ReadTableMaps(const std::string& text) {
  const TOptionListCodec::TRows rows = TOptionListCodec::SplitTableRows(text);
  // Every row is checked before the items are cleared, so a malformed value throws and leaves the
  // existing rows as they were.
  for (const auto& parts : rows)
    if (parts.size() < 3)
      throw Exception("TTableItemMapDestColumnOptions.LoadFromFile, Parse TableMaps Error.");
  FItems->clear();
  for (const auto& parts : rows)
    FItems->push_back({StrToBoolDef(parts[0], false), parts[1], parts[2]});
}

// The text is taken by value because the plain branch rewrites it before splitting.
void TTableItemMapDestColumnOptions::ReadFieldsMaps(std::string text) {
  FFieldsMaps.clear();
  auto add = [this](std::string_view line, bool escaped) {
    // Empty pieces, such as one from an empty value, add nothing, so an empty FieldsMaps gives an
    // empty list.
    if (line.empty()) return;
    size_t eq = line.find('=');
    std::string name(line.substr(0, eq));
    // A piece without '=' becomes a name with an empty map, so "T1" gives ("T1", "").
    std::string map = eq == std::string_view::npos ? "" : std::string(line.substr(eq + 1));
    if (escaped) {
      name = TOptionListCodec::Unescape(name);
      map = TOptionListCodec::Unescape(map);
    }
    FFieldsMaps.emplace_back(std::move(name), std::move(map));
  };
  if (TOptionListCodec::IsEscaped(text)) {
    for (const auto& line : Split(text.substr(TOptionListCodec::kEscapedMarker.size()), ','))
      add(line, true);
    return;
  }
  if (text.find(';') == std::string::npos) text = ReplaceAll(text, "#", ";");
  // Plain entries never contain a quote, because FieldsMapsText escapes any entry that has one, so
  // each quote here comes from the delimiting and is dropped.
  text = ReplaceAll(text, "\"", "");
  for (const auto& line : Split(text, ',')) add(line, false);
}

void TTableItemMapDestColumnOptions::LoadFromFile(const std::string& fileName,
                                                  const std::string& section) {
  TSessionIniFile ini(fileName);
  std::string maps = ini.ReadString(section, "TableMaps", "");
  // A blank TableMaps leaves the bound rows as they are, while FieldsMaps is always reread, and a
  // missing key clears the field maps.
  if (!Trim(maps).empty()) ReadTableMaps(maps);
  ReadFieldsMaps(ini.ReadString(section, "FieldsMaps", ""));
}

// Only the field maps are compared, in order; the rows are not part of equality.
bool TTableItemMapDestColumnOptions::IsEqual(const TDataConvertModel& other) const {
  return FFieldsMaps == SameClass<TTableItemMapDestColumnOptions>(other).FFieldsMaps;
}

std::string TTableItemMapDestColumnOptions::GetFieldsMap(const std::string& sourceName) const {
  // An exact match wins over one that differs only in case.
  for (const auto& [name, text] : FFieldsMaps)
    if (name == sourceName) return text;
  for (const auto& [name, text] : FFieldsMaps)
    if (SameText(name, sourceName)) return text;
  return "";
}

void TTableItemMapDestColumnOptions::SetFieldsMap(const std::string& sourceName,
                                                  const std::string& text) {
  // The match is case-sensitive, so "T1" and "t1" become two entries, and GetFieldsMap then
  // prefers the exact spelling.
  for (auto& entry : FFieldsMaps)
    if (entry.first == sourceName) {
      entry.second = text;
      return;
    }
  FFieldsMaps.emplace_back(sourceName, text);
}

void TTableItemMapDestColumnOptions::ApplyFieldsMap(const std::string& sourceName) {
  // Created must already hold the result of EnsureDestTable for this item.
  TSourceOptions& source = FSourceSet->SourceOptions();
  TDestOptions& dest = FDestSet->DestOptions();
  auto* table = TRttiUtil::CheckedCast<TTableDestOptions>(&dest);
  // A created table has the source's columns in their order, but no
  // writable field for a generated column: those are mapped by name.
  if (Created && table->AllFieldNames().Count() == source.OriginColumns().Count()) {
    source.SelectAllColumns();
    dest.ClearFields();
    dest.SelectAllDestFields();
    SetFieldsMap(sourceName, TFieldsMapStringTranslator::OptionsToText(source, dest));
    return;
  }
  // A created table whose field count differs from the source's column count skips the stored map.
  // For example, 5 fields against 6 columns are mapped by name, and the result is stored.
  std::string text = Created ? std::string() : GetFieldsMap(sourceName);
  if (!Trim(text).empty()) {
    TFieldsMapStringTranslator::TextToOptions(text, source, dest);
    return;
  }
  // An existing table without a stored map: map the columns by name.
  TAutoMapper::MapColumnsToFields(source, dest, table->AllFieldNames());
  // Only a created table stores its automatic map. An existing table without a map gets no entry,
  // so it is mapped by name again next time.
  if (Created) SetFieldsMap(sourceName, TFieldsMapStringTranslator::OptionsToText(source, dest));
}

// Created is set on every call, and the returned name comes from CreateTableLike when a table is
// made.
std::string TTableItemMapDestColumnOptions::EnsureDestTable(const std::string& name) {
  auto* destSet = TRttiUtil::CheckedCast<TNItemDestSetOptions>(FDestSet);
  TDestSetContainOptions& contain = destSet->ContainOptions();
  if (!contain.TableMissingNow(name)) {
    Created = false;
    return name;
  }
  Created = true;
  auto* source = TRttiUtil::CheckedCast<TTableSourceOptions>(&FSourceSet->SourceOptions());
  auto* schema = TRttiUtil::CheckedCast<TSchemaContainOptions>(&contain);
  // One command is reused for every table this object creates.
  if (!FCreateCommand)
    FCreateCommand = std::make_unique<TCreateDestTableCommand>(TSessionDB::Target());
  TDBObjectFactory& src = TSessionDB::Source();
  return FCreateCommand->CreateTableLike(
      src.GetDBDictionary(), src.GetDBType(), source->GetSchemaName(), source->GetTableName(),
      TSessionDB::Target().GetDBType(), schema->DestSchemaOptions().DestSchema, name);
}

void TTableItemMapDestColumnOptions::RunDeferredSql() {
  // Nothing was created when there is no command, so there is nothing to run.
  if (FCreateCommand) FCreateCommand->RunDeferredSql();
}
