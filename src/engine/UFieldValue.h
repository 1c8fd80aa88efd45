// One value of the current row as a reader hands it to a writer: the
// contract between the two families.
#pragma once

#include <string_view>

#include "UFieldTypes.h"

// Text is the value's text by the readers' fixed rendering rules; every rule
// that works on a value's text (date and number detection, NULL-if texts,
// bad-file lines, error messages) works on it.
//
// StorageClass says how Text is stored back so that the value does not
// change:
//   Null     SQL NULL. Text is empty, or for a date-and-time kind the zero
//            text of that kind ("1899-12-30 00:00:00"); either way a writer
//            stores NULL, so a NULL never turns into '' or a date.
//   Integer  Text is the exact decimal integer (full 64-bit range).
//   Float    Text is the shortest text that reads back to the same double.
//   Text     Text is the UTF-8 text as stored.
//   Blob     Text holds the value's bytes (zero bytes included), not a
//            rendering of them.
// A column without a declared type keeps its value's storage class when the
// writer binds by StorageClass instead of converting the text.
//
// Lifetime: Text is a view into the reader's or the query's buffers. It stays
// valid until the reader moves (Next, GotoIndex, Open, OpenFirst, Close);
// the values of all columns of one row are valid together. A writer that
// keeps a value longer copies the text. Taking a value allocates nothing.
struct TFieldValue {
  std::string_view Text;
  TStorageClass StorageClass = TStorageClass::Text;

  bool IsNull() const { return StorageClass == TStorageClass::Null; }

  static TFieldValue Null(std::string_view text = {}) { return {text, TStorageClass::Null}; }
  static TFieldValue OfText(std::string_view text) { return {text, TStorageClass::Text}; }
};
