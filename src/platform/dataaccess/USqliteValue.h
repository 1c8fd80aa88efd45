// Reading one SQLite value, the same way whether it is a column of a
// statement's current row or an argument of a SQL function. Internal to the
// data-access layer.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

#include "UFieldTypes.h"

// The storage class of an SQLite type code (SQLITE_INTEGER, ...).
inline TStorageClass StorageClassOfSqliteType(int type) {
  switch (type) {
    case SQLITE_INTEGER:
      return TStorageClass::Integer;
    case SQLITE_FLOAT:
      return TStorageClass::Float;
    case SQLITE_TEXT:
      return TStorageClass::Text;
    case SQLITE_BLOB:
      return TStorageClass::Blob;
    default:
      return TStorageClass::Null;
  }
}

// Reads the value that source gives with one look at its type: its storage
// class, and its number (Integer: integer, Float: real) or its bytes (Text,
// Blob; NULL: empty). Source offers Type, Int64, Double, Text, Blob and
// Bytes as SQLite's column or value functions do.
template <class Source>
TStorageClass ReadSqliteValue(const Source& source, std::string_view& bytes, int64_t& integer,
                              double& real) {
  const TStorageClass storageClass = StorageClassOfSqliteType(source.Type());
  switch (storageClass) {
    case TStorageClass::Integer:
      integer = source.Int64();
      break;
    case TStorageClass::Float:
      real = source.Double();
      break;
    case TStorageClass::Text: {
      const auto* p = reinterpret_cast<const char*>(source.Text());
      bytes = {p ? p : "", size_t(source.Bytes())};
      break;
    }
    case TStorageClass::Blob: {
      const auto* p = static_cast<const char*>(source.Blob());
      const int n = source.Bytes();
      bytes = p ? std::string_view(p, size_t(n)) : std::string_view();
      break;
    }
    case TStorageClass::Null:
      bytes = {};
      break;
  }
  return storageClass;
}
