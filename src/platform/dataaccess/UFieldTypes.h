// The data-access layer's field kinds, in their fixed order (the value is
// the position from 0). The names appear in logs and in table structures.
#pragma once

#include <string_view>

enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,
  ftOraTimeStamp,
  ftOraInterval,
  ftLongWord,
  ftShortint,
  ftByte,
  ftExtended,
  ftConnection,
  ftParams,
  ftStream,
  ftTimeStampOffset,
  ftObject,
  ftSingle
};

constexpr int FieldTypeCount = int(ftSingle) + 1;

// "ftString" for ftString, and so on.
std::string_view FieldTypeName(TFieldType t);
// The kind of a name as FieldTypeName writes it (case-insensitive);
// ftUnknown for any other text.
TFieldType FieldTypeFromName(std::string_view name);

// The SQLite storage class of one value, carried with every value between
// reader and writer beside its text.
enum class TStorageClass { Null, Integer, Float, Text, Blob };

std::string_view StorageClassName(TStorageClass c);
// As SQLite's typeof() names it: "null", "integer", "real", "text", "blob".
std::string_view StorageClassWord(TStorageClass c);

// A set of storage classes, one bit per class (bit 1 << int(class)).
using TStorageClassSet = unsigned;
constexpr TStorageClassSet StorageClassBit(TStorageClass c) { return 1u << unsigned(c); }
constexpr TStorageClassSet kAllStorageClasses = (1u << (unsigned(TStorageClass::Blob) + 1)) - 1;

// The field kind of a column from its declared SQLite type, by the first
// matching rule of one table (a case-insensitive "contains" test, in table
// order, so "BIGINT" is ftLargeint and "DATETIME" ftDateTime). useUnicode
// selects the wide text kinds. ftUnknown when the type is empty or matches
// no rule: the caller then takes the kind from the storage class of the
// column's first non-NULL value (FieldTypeFromStorageClass).
TFieldType FieldTypeFromDeclaredType(std::string_view declaredType, bool useUnicode);

// The storage classes a column of the declared type holds by the column
// affinity its rule of the same table leads to (NULL always): INTEGER for
// the integer kinds, TEXT for the text kinds, REAL for REAL, FLOA and DOUB,
// every class for BLOB and for no declared type, and INTEGER or REAL (the
// NUMERIC affinity) for every other type. Values of other classes may
// still occur; callers check them.
TStorageClassSet StorageClassesOfDeclaredType(std::string_view declaredType);

// The field kind of a column without a (known) declared type, from the
// storage class of its first non-NULL value; Null (no value seen) gives the
// text kind.
TFieldType FieldTypeFromStorageClass(TStorageClass c, bool useUnicode);
