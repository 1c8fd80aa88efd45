/*
 * Tests how a column's declared SQL type, or the storage class of a stored value, maps to a field
 * type and to the set of storage classes the column may hold; the wide flag picks the wide text
 * kinds.
 */
#include <gtest/gtest.h>

#include "UFieldTypes.h"

// Each type is tried with the wide flag off and then on. Only the text kinds change: ftString
// becomes ftWideString and ftMemo becomes ftWideMemo.
TEST(FieldTypes, DeclaredTypesMapByFirstMatchingRule) {
  struct Case {
    // Letter case and size arguments such as (50) or (10,2) make no difference. "unsigned big int"
    // gives ftInteger although BIGINT gives ftLargeint, and JSON or an empty type gives ftUnknown.
    const char* declared;
    TFieldType plain;
    TFieldType wide;
  } cases[] = {
      {"INTEGER", ftInteger, ftInteger},
      {"int", ftInteger, ftInteger},
      {"BIGINT", ftLargeint, ftLargeint},
      {"unsigned big int", ftInteger, ftInteger},
      {"INT8", ftLargeint, ftLargeint},
      {"SMALLINT", ftSmallint, ftSmallint},
      {"tinyint", ftSmallint, ftSmallint},
      {"INT2", ftSmallint, ftSmallint},
      {"MEDIUMINT", ftInteger, ftInteger},
      {"BOOLEAN", ftBoolean, ftBoolean},
      {"bool", ftBoolean, ftBoolean},
      {"TIMESTAMP", ftTimeStamp, ftTimeStamp},
      {"DATETIME", ftDateTime, ftDateTime},
      {"date", ftDate, ftDate},
      {"TIME", ftTime, ftTime},
      {"VARCHAR(50)", ftString, ftWideString},
      {"NVARCHAR(10)", ftString, ftWideString},
      {"CHARACTER(20)", ftString, ftWideString},
      {"TEXT", ftMemo, ftWideMemo},
      {"CLOB", ftMemo, ftWideMemo},
      {"BLOB", ftBlob, ftBlob},
      {"REAL", ftFloat, ftFloat},
      {"DOUBLE PRECISION", ftFloat, ftFloat},
      {"FLOAT", ftFloat, ftFloat},
      {"decimal(10,2)", ftFloat, ftFloat},
      {"NUMERIC", ftFloat, ftFloat},
      {"", ftUnknown, ftUnknown},
      {"JSON", ftUnknown, ftUnknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FieldTypeFromDeclaredType(c.declared, false), c.plain) << c.declared;
    EXPECT_EQ(FieldTypeFromDeclaredType(c.declared, true), c.wide) << c.declared;
  }
}

TEST(FieldTypes, DeclaredTypesGiveTheStorageClassesOfTheirAffinity) {
  const auto bit = StorageClassBit;
  // Null is in every expected set, since a column of any affinity can still hold NULL. BLOB and an
  // empty declared type take every class, and a type that matches no other rule, such as JSON,
  // gets the numeric set of integer and float.
  const TStorageClassSet null = bit(TStorageClass::Null);
  const TStorageClassSet integer = null | bit(TStorageClass::Integer);
  const TStorageClassSet text = null | bit(TStorageClass::Text);
  const TStorageClassSet real = null | bit(TStorageClass::Float);
  const TStorageClassSet numeric = integer | real;
  struct Case {
    const char* Declared;
    TStorageClassSet Classes;
  } cases[] = {
      {"INTEGER", integer},         {"bigint", integer},
      {"VARCHAR(9)", text},         {"CLOB", text},
      {"BLOB", kAllStorageClasses}, {"", kAllStorageClasses},
      {"DOUBLE PRECISION", real},   {"REAL", real},
      {"decimal(10,2)", numeric},   {"BOOLEAN", numeric},
      {"DATETIME", numeric},        {"JSON", numeric},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StorageClassesOfDeclaredType(c.Declared), c.Classes) << c.Declared;
}

// A column with no declared type is typed from the class of a stored value: integers widen to
// ftLargeint, and a NULL value falls back to text.
TEST(FieldTypes, StorageClassGivesKindOfUndeclaredColumns) {
  EXPECT_EQ(FieldTypeFromStorageClass(TStorageClass::Integer, false), ftLargeint);
  EXPECT_EQ(FieldTypeFromStorageClass(TStorageClass::Float, false), ftFloat);
  EXPECT_EQ(FieldTypeFromStorageClass(TStorageClass::Blob, false), ftBlob);
  EXPECT_EQ(FieldTypeFromStorageClass(TStorageClass::Text, false), ftString);
  EXPECT_EQ(FieldTypeFromStorageClass(TStorageClass::Text, true), ftWideString);
  EXPECT_EQ(FieldTypeFromStorageClass(TStorageClass::Null, false), ftString);
}
