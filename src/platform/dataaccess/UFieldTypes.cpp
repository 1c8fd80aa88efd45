/*
 * Converts field kinds to and from their names, storage classes to SQL and typeof() words, and a
 * column's declared SQLite type to a field kind and to the storage classes its affinity allows. A
 * declared type is tested against one ordered rule table with a case-insensitive substring search.
 * A small per-thread cache in front of that search remembers recent short types.
 * FieldTypeFromDeclaredType and StorageClassesOfDeclaredType share the cache, so one lookup serves
 * both the kind and the affinity of a type.
 */
#include "UFieldTypes.h"

#include <algorithm>

#include "UStrUtils.h"

namespace {
// Indexed by the enum value, so the order must match TFieldType exactly; a new kind needs its name
// at the same position.
constexpr std::string_view Names[FieldTypeCount] = {
    "ftUnknown",      "ftString",      "ftSmallint", "ftInteger",       "ftWord",
    "ftBoolean",      "ftFloat",       "ftCurrency", "ftBCD",           "ftDate",
    "ftTime",         "ftDateTime",    "ftBytes",    "ftVarBytes",      "ftAutoInc",
    "ftBlob",         "ftMemo",        "ftGraphic",  "ftFmtMemo",       "ftParadoxOle",
    "ftDBaseOle",     "ftTypedBinary", "ftCursor",   "ftFixedChar",     "ftWideString",
    "ftLargeint",     "ftADT",         "ftArray",    "ftReference",     "ftDataSet",
    "ftOraBlob",      "ftOraClob",     "ftVariant",  "ftInterface",     "ftIDispatch",
    "ftGuid",         "ftTimeStamp",   "ftFMTBcd",   "ftFixedWideChar", "ftWideMemo",
    "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint",      "ftByte",
    "ftExtended",     "ftConnection",  "ftParams",   "ftStream",        "ftTimeStampOffset",
    "ftObject",       "ftSingle"};
}  // namespace

std::string_view FieldTypeName(TFieldType t) {
  int i = int(t);
  // A value outside the enum, for example an integer cast from stored data, gives "ftUnknown"
  // instead of reading past the array.
  if (i < 0 || i >= FieldTypeCount) return Names[0];
  return Names[i];
}

TFieldType FieldTypeFromName(std::string_view name) {
  // Linear search over all names; "FTSTRING" still gives ftString.
  for (int i = 0; i < FieldTypeCount; ++i)
    if (SameText(Names[i], name)) return TFieldType(i);
  return ftUnknown;
}

std::string_view StorageClassName(TStorageClass c) {
  switch (c) {
    case TStorageClass::Null:
      return "NULL";
    case TStorageClass::Integer:
      return "INTEGER";
    case TStorageClass::Float:
      return "REAL";
    case TStorageClass::Text:
      return "TEXT";
    case TStorageClass::Blob:
      return "BLOB";
  }
  // Reached only for a value outside the enumerators.
  return "NULL";
}

std::string_view StorageClassWord(TStorageClass c) {
  switch (c) {
    case TStorageClass::Null:
      // Null breaks out to the shared "null" return, which also serves values outside the
      // enumerators.
      break;
    case TStorageClass::Integer:
      return "integer";
    case TStorageClass::Float:
      return "real";
    case TStorageClass::Text:
      return "text";
    case TStorageClass::Blob:
      return "blob";
  }
  return "null";
}

namespace {
// The storage classes of SQLite's column affinities.
constexpr TStorageClassSet kNullBit = StorageClassBit(TStorageClass::Null);
constexpr TStorageClassSet kIntegerAffinity = kNullBit | StorageClassBit(TStorageClass::Integer);
constexpr TStorageClassSet kTextAffinity = kNullBit | StorageClassBit(TStorageClass::Text);
constexpr TStorageClassSet kRealAffinity = kNullBit | StorageClassBit(TStorageClass::Float);
constexpr TStorageClassSet kNumericAffinity = kIntegerAffinity | kRealAffinity;
constexpr TStorageClassSet kNoAffinity = kAllStorageClasses;

// One rule of the declared-type table: the first rule one of whose words
// occurs in the declared type decides. The order matters ("BIGINT" before
// "INT", "TIMESTAMP" before "TIME", "DATETIME" before "DATE").
struct TDeclaredTypeRule {
  std::string_view Words[3];
  TFieldType Kind;
  TFieldType WideKind;
  TStorageClassSet Affinity;
};

// Unused word slots stay empty and are skipped. Kind and WideKind differ only for text rules.
// Example: "VARCHAR(20)" misses every earlier rule, then matches "CHAR", giving ftString, or
// ftWideString with useUnicode, and text affinity.
constexpr TDeclaredTypeRule DeclaredTypeRules[] = {
    {{"BIGINT", "INT8"}, ftLargeint, ftLargeint, kIntegerAffinity},
    {{"SMALLINT", "TINYINT", "INT2"}, ftSmallint, ftSmallint, kIntegerAffinity},
    {{"INT"}, ftInteger, ftInteger, kIntegerAffinity},
    {{"BOOL"}, ftBoolean, ftBoolean, kNumericAffinity},
    {{"TIMESTAMP"}, ftTimeStamp, ftTimeStamp, kNumericAffinity},
    {{"DATETIME"}, ftDateTime, ftDateTime, kNumericAffinity},
    {{"DATE"}, ftDate, ftDate, kNumericAffinity},
    {{"TIME"}, ftTime, ftTime, kNumericAffinity},
    {{"TEXT", "CLOB"}, ftMemo, ftWideMemo, kTextAffinity},
    {{"CHAR"}, ftString, ftWideString, kTextAffinity},
    {{"BLOB"}, ftBlob, ftBlob, kNoAffinity},
    {{"REAL", "FLOA", "DOUB"}, ftFloat, ftFloat, kRealAffinity},
    {{"DECIMAL", "NUMERIC"}, ftFloat, ftFloat, kNumericAffinity},
};

// The rule that decides for a declared type; null for none.
const TDeclaredTypeRule* FindDeclaredTypeRule(std::string_view declaredType) {
  for (const auto& rule : DeclaredTypeRules)
    for (std::string_view word : rule.Words)
      if (!word.empty() && PosText(word, declaredType) != std::string_view::npos) return &rule;
  return nullptr;
}

// FindDeclaredTypeRule with the last short declared types of this thread
// remembered: the columns of every statement ask it again and again for
// the same few types.
const TDeclaredTypeRule* DeclaredTypeRule(std::string_view declaredType) {
  struct TKnown {
    char Text[24];
    size_t Size = 0;
    const TDeclaredTypeRule* Rule = nullptr;
  };
  constexpr size_t kKnown = 8;
  // Eight slots are reused round-robin; being thread_local, they need no lock between threads.
  thread_local TKnown known[kKnown];
  thread_local size_t next = 0;
  // Types longer than the 24-byte buffer are never cached and are searched every time.
  if (declaredType.size() > sizeof(TKnown::Text)) return FindDeclaredTypeRule(declaredType);
  // Bytes are compared exactly, so "int" and "INT" take separate slots even though they lead to
  // the same rule; Size > 0 skips slots not yet filled.
  for (const TKnown& k : known)
    if (k.Size == declaredType.size() && k.Size > 0 &&
        std::equal(declaredType.begin(), declaredType.end(), k.Text))
      return k.Rule;
  // A miss stores the null result as well, so an unmatched type is not searched again.
  const TDeclaredTypeRule* rule = FindDeclaredTypeRule(declaredType);
  // Empty types are never stored, which keeps Size 0 meaning an unused slot.
  if (declaredType.empty()) return rule;
  TKnown& slot = known[next++ % kKnown];
  std::copy(declaredType.begin(), declaredType.end(), slot.Text);
  slot.Size = declaredType.size();
  slot.Rule = rule;
  return rule;
}
}  // namespace

TFieldType FieldTypeFromDeclaredType(std::string_view declaredType, bool useUnicode) {
  if (declaredType.empty()) return ftUnknown;
  const TDeclaredTypeRule* rule = DeclaredTypeRule(declaredType);
  if (!rule) return ftUnknown;
  return useUnicode ? rule->WideKind : rule->Kind;
}

TStorageClassSet StorageClassesOfDeclaredType(std::string_view declaredType) {
  // No declared type gives every class, as BLOB does, while a nonempty type that matches no rule
  // gets NUMERIC: "MONEY" gives NULL, INTEGER or REAL.
  if (declaredType.empty()) return kNoAffinity;
  const TDeclaredTypeRule* rule = DeclaredTypeRule(declaredType);
  return rule ? rule->Affinity : kNumericAffinity;
}

TFieldType FieldTypeFromStorageClass(TStorageClass c, bool useUnicode) {
  switch (c) {
    case TStorageClass::Integer:
      return ftLargeint;
    case TStorageClass::Float:
      return ftFloat;
    case TStorageClass::Blob:
      return ftBlob;
    case TStorageClass::Text:
    case TStorageClass::Null:
      break;
  }
  // Text and Null share the string kind, so a column that has shown only NULLs so far is typed as
  // text.
  return useUnicode ? ftWideString : ftString;
}
