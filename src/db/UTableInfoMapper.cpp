/*
 * Converts a source table description into one for the target kind. Map reads the description from
 * the source dictionary and renames it to the target schema and table. MapTableInfo then runs the
 * steps in a fixed order: it simplifies defaults by source kind while the types are still the
 * source types, maps the types through TDBFieldTypeMap, adjusts defaults by target kind against
 * the mapped types, and finally prunes indexes. SetKinds stores the raw kinds for the type map and
 * lower-cased normalised keys for every other comparison.
 */
#include "UTableInfoMapper.h"

#include <algorithm>
#include <cctype>

#include "UDBDictionary.h"
#include "UDBFunctions.h"
#include "UException.h"
#include "ULog.h"
#include "USqliteTableCreator.h"
#include "UStrUtils.h"

TTableInfoMapper::TTableInfoMapper() : TypeMap_(std::make_unique<TDBFieldTypeMap>()) {}

TTableInfoMapper::~TTableInfoMapper() = default;

std::unique_ptr<TTableInfo> TTableInfoMapper::Map(const std::string& sourceKind,
                                                  const std::string& sourceSchema,
                                                  const std::string& sourceTable,
                                                  const std::string& targetKind,
                                                  const std::string& targetSchema,
                                                  const std::string& targetTable) {
  TLog::GlobalLogger().Debug("TTableInfoMapper.Map: " + sourceKind + " " + sourceSchema + "." +
                             sourceTable + " to " + targetKind + " " + targetSchema + "." +
                             targetTable);
  // Without a dictionary, Map raises before reading anything.
  if (SourceDictionary_ == nullptr) throw Exception("TTableInfoMapper.Map: no source dictionary");
  std::unique_ptr<TTableInfo> info = SourceDictionary_->GetTableInfo(sourceSchema, sourceTable);
  info->FSchemaName = targetSchema;
  info->FTableName = targetTable;
  MapTableInfo(*info, sourceKind, targetKind);
  return info;
}

void TTableInfoMapper::MapTableInfo(TTableInfo& info, const std::string& sourceKind,
                                    const std::string& targetKind) {
  SetKinds(sourceKind, targetKind);
  // This step reads source types (the mysql bit and postgres int checks), so it must run before
  // MapFieldTypes. The destination step reads target types, so it must run after.
  ConvertDefaultValuesBySourceDBType(info);
  MapFieldTypes(info);
  ConvertDefaultValuesByDestDBType(info);
  AdjustIndexes(info);
}

void TTableInfoMapper::SetKinds(const std::string& sourceKind, const std::string& targetKind) {
  SourceKind_ = sourceKind;
  TargetKind_ = targetKind;
  SourceKey_ = LowerCase(NormalizeKind(sourceKind));
  TargetKey_ = LowerCase(NormalizeKind(targetKind));
}

std::string TTableInfoMapper::SimplifyDefaultValue(const std::string& value) {
  std::string s = value;
  // A first parenthesised group without "()" is unwrapped to its inside. For example,
  // "(datetime('now'))" becomes "datetime('now'", the next step cuts at its '(' to "'now'", and
  // dequoting gives now.
  if (s.find("()") == std::string::npos && s.find('(') != std::string::npos) {
    const size_t open = s.find('(');
    const size_t close = s.find(')', open + 1);
    if (close != std::string::npos) s = s.substr(open + 1, close - open - 1);
  }
  if (const size_t open = s.find('('); open != std::string::npos) s = s.substr(open + 1);
  // A cast is cut off, and a default with "seq" vanishes: "'abc'::character varying" gives 'abc',
  // while "nextval('x_seq'::regclass)" gives an empty value.
  if (const size_t cast = s.find("::"); cast != std::string::npos)
    s = s.find("seq") != std::string::npos ? std::string() : s.substr(0, cast);
  // "N'abc'" keeps everything from the quote on, so it is then dequoted to abc.
  if (const size_t n = s.find("N'"); n != std::string::npos) s = s.substr(n + 1);
  // When an opening quote has no closing one, everything after it is kept.
  if (!s.empty() && s[0] == '\'') {
    // Standard dequoting: up to the closing quote, doubled quotes made single.
    std::string plain;
    for (size_t i = 1; i < s.size(); ++i) {
      if (s[i] != '\'') {
        plain += s[i];
        continue;
      }
      if (i + 1 < s.size() && s[i + 1] == '\'') {
        plain += '\'';
        ++i;
        continue;
      }
      break;
    }
    s = plain;
  }
  TLog::GlobalLogger().Debug("TTableInfoMapper.SimplifyDefaultValue: " + value + " => " + s);
  return s;
}

// Between two SQLite databases a default keeps the expression the source
// stores: simplifying it would turn (datetime('now')) into the text now and
// CURRENT_TIMESTAMP into a string. SQLite reports a parenthesised expression
// without its parentheses; they are put back, so that the table creator
// writes the expression rather than a string literal. A bare word, which
// SQLite takes as a string, stays a string.
void TTableInfoMapper::ConvertDefaultValuesBySourceDBType(TTableInfo& info) const {
  TStringList& defaults = info.FDefaultValues;
  if (SourceKey_ == "sqlite" && TargetKey_ == "sqlite") {
    for (int i = 0; i < defaults.Count(); ++i) {
      const std::string value = defaults.ValueFromIndex(i);
      const bool identifier = std::all_of(value.begin(), value.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
      });
      // A value made only of letters, digits and '_' (an empty one included) is left alone, as is
      // a value that IsDefaultExpression accepts. Any other value gets parentheses put around it.
      if (!identifier && !TSqliteTableCreator::IsDefaultExpression(value))
        defaults[i] = defaults.Names(i) + "=(" + value + ")";
    }
    return;
  }
  for (int i = defaults.Count() - 1; i >= 0; --i) {
    const std::string name = defaults.Names(i);
    const std::string original = defaults.ValueFromIndex(i);
    std::string value = SimplifyDefaultValue(original);
    if (SourceKey_ != TargetKey_) {
      const std::string type = info.FFieldTypes.Values(name);
      // Between different kinds, a mysql bit default becomes "1" when its text holds any '1' and
      // "0" otherwise, so "b'1'" gives 1. A postgres integer column fed by a sequence loses its
      // default.
      if (SourceKey_ == "mysql" && type == "bit")
        value = original.find('1') != std::string::npos ? "1" : "0";
      else if (SourceKey_ == "postgres" && type.find("int") != std::string::npos &&
               original.find("seq") != std::string::npos)
        value.clear();
    }
    if (value != original)
      TLog::GlobalLogger().Debug(
          "TTableInfoMapper.ConvertDefaultValuesBySourceDBType: " + original + " => " + value);
    // The whole entry is rewritten even when the value is unchanged; only the log line depends on
    // a change.
    defaults[i] = name + "=" + value;
  }
}

void TTableInfoMapper::MapFieldTypes(TTableInfo& info) const {
  TypeMap_->SetSourceKind(SourceKind_);
  TypeMap_->SetDestKind(TargetKind_);
  info.FFieldTypes = *TypeMap_->MapTypes(info.FFieldTypes);
}

void TTableInfoMapper::ConvertDefaultValuesByDestDBType(TTableInfo& info) const {
  // When both sides are the same kind, the defaults stay as the source step left them.
  if (SourceKey_ == TargetKey_) return;
  TStringList& defaults = info.FDefaultValues;
  int timestamps = 0;
  for (int i = 0; i < defaults.Count(); ++i) {
    const std::string name = defaults.Names(i);
    const std::string original = defaults.ValueFromIndex(i);
    const std::string type = LowerCase(info.FFieldTypes.Values(name));
    std::string value = original;
    // A MySQL target gets no default for text or datetime columns.
    if (TargetKey_ == "mysql" && (type == "text" || type == "datetime")) value.clear();
    // For mssql, only a key entry reading "true" (in any case) clears the default; "-1" or "1"
    // does not.
    if (TargetKey_ == "mssql" && SameText(info.FPrimaryKeys.Values(name), "true")) value.clear();
    // A literal null becomes "0" for integer types and empty otherwise. This runs after the two
    // clearings, which leave an empty value that it does not change.
    if (SameText(value, "null")) value = type.find("int") != std::string::npos ? "0" : "";
    // The count covers timestamp columns that have a default entry, whether or not their value
    // changed.
    if (type == "timestamp") ++timestamps;
    if (value == original) continue;
    TLog::GlobalLogger().Debug("TTableInfoMapper.ConvertDefaultValuesByDestDBType: " + original +
                               " => " + value);
    defaults[i] = name + "=" + value;
  }
  // With more than one such timestamp column on mysql, every timestamp default is cleared, not
  // only the extra ones.
  if (TargetKey_ != "mysql" || timestamps <= 1) return;
  for (int i = 0; i < defaults.Count(); ++i)
    if (LowerCase(info.FFieldTypes.Values(defaults.Names(i))) == "timestamp")
      defaults[i] = defaults.Names(i) + "=";
}

namespace {
bool TargetCannotIndex(const std::string& targetKey, const std::string& typeText) {
  const std::string t = LowerCase(typeText);
  // Without a '(', find returns npos and base is the whole text.
  const std::string base = t.substr(0, t.find('('));
  if (targetKey == "db2") {
    // For example, "varchar(2000)" splits to "2000)" and then to "2000", which exceeds 1022. A
    // length that does not parse reads as 0.
    if (base == "varchar" && StrToIntDef(Split(Split(t, '(').back(), ')')[0], 0) > 1022)
      return true;
    return base == "blob" || base == "clob" || base == "dbclob" || base == "long varchar" ||
           base == "long vargraphic";
  }
  if (targetKey == "oracle") return base == "blob" || base == "clob" || base == "nclob";
  // This matches any type whose text contains "(max)", such as "nvarchar(max)".
  if (targetKey == "mssql") return t.find("(max)") != std::string::npos;
  if (targetKey == "mysql")
    return t.find("blob") != std::string::npos || t.find("text") != std::string::npos;
  return false;
}

// The strict Boolean reading of option texts: anything but a Boolean text is
// a conversion error.
bool StrToBoolStrict(const std::string& text) {
  const bool value = StrToBoolDef(text, false);
  // A Boolean text gives the same answer under both defaults, while any other text gives false and
  // true and so raises. For example, "-1" returns true and "abc" raises.
  if (value != StrToBoolDef(text, true))
    throw Exception("'" + text + "' is not a valid boolean value");
  return value;
}
}  // namespace

void TTableInfoMapper::AdjustIndexes(TTableInfo& info) const {
  for (int i = info.FIndexes.Count() - 1; i >= 0; --i) {
    const std::string name = info.FIndexes.Names(i);
    const std::string columns = info.FIndexes.ValueFromIndex(i);
    // The type is looked up with the whole column list as the key, so an index on one column is
    // checked against that column's type.
    if (!TargetCannotIndex(TargetKey_, info.FFieldTypes.Values(columns))) continue;
    info.FIndexes.Delete(i);
    if (const int t = info.FIndexTypes.IndexOfName(name); t >= 0) info.FIndexTypes.Delete(t);
    // Dropping an index also marks its column as not a key, so the creator writes no key
    // constraint on a type the target cannot index.
    info.FPrimaryKeys.SetValue(columns, "false");
  }
  // This runs after the pruning, so an auto-increment column becomes a key even if its index was
  // just dropped. An auto-increment value that is not Boolean text raises.
  for (int i = 0; i < info.FAutoIncrements.Count(); ++i)
    if (StrToBoolStrict(info.FAutoIncrements.ValueFromIndex(i)))
      info.FPrimaryKeys.SetValue(info.FAutoIncrements.Names(i), "-1");
}
