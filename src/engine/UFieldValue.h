// One value of the current row as a reader hands it to a writer: the
// contract between the two families.
#pragma once

#include <cstdint>
#include <string_view>

#include "UFieldTypes.h"
#include "UStrUtils.h"

// Text() is the value's text by the readers' fixed rendering rules; every
// rule that works on a value's text (date and number detection, NULL-if
// texts, bad-file lines, error messages) works on it.
//
// StorageClass says how the value is stored back so that it does not
// change:
//   Null     SQL NULL. Text() is empty, or for a date-and-time kind the zero
//            text of that kind ("1899-12-30 00:00:00"); either way a writer
//            stores NULL, so a NULL never turns into '' or a date.
//   Integer  Text() is the exact decimal integer (full 64-bit range).
//   Float    Text() is the shortest text that reads back to the same double.
//   Text     Text() is the UTF-8 text as stored.
//   Blob     Text() holds the value's bytes (zero bytes included), not a
//            rendering of them.
// A column without a declared type keeps its value's storage class when the
// writer binds by StorageClass instead of converting the text.
//
// A number read from a database (OfInteger, OfReal) carries the number
// itself (HasNumber): a writer that needs no text binds it as it is, and
// Text() renders it only when asked, into the value itself. A value made
// from a text (OfText, or a text with a storage class) has no number; a
// writer parses its text.
//
// Lifetime: the text of a text, blob or NULL value is a view into the
// reader's or the query's buffers. It stays valid until the reader moves
// (Next, GotoIndex, Open, OpenFirst, Close); the values of all columns of
// one row are valid together. The rendered text of a number lives in the
// value: keep the value, not only the view. A writer that keeps a value
// longer copies the text. Taking a value allocates nothing.
struct TFieldValue {
  TStorageClass StorageClass = TStorageClass::Text;

  TFieldValue() = default;
  TFieldValue(std::string_view text, TStorageClass storageClass)
      : StorageClass(storageClass), Text_(text) {}

  static TFieldValue Null(std::string_view text = {}) { return {text, TStorageClass::Null}; }
  static TFieldValue OfText(std::string_view text) { return {text, TStorageClass::Text}; }
  static TFieldValue OfInteger(int64_t value) {
    TFieldValue v({}, TStorageClass::Integer);
    v.HasNumber_ = true;
    v.Integer_ = value;
    return v;
  }
  // SQLite never stores a NaN (it becomes NULL); a NaN given here renders
  // as "nan".
  static TFieldValue OfReal(double value) {
    TFieldValue v({}, TStorageClass::Float);
    v.HasNumber_ = true;
    v.Real_ = value;
    return v;
  }

  // The value as a query reads it (TUniQuery::Read): the number for the
  // Integer and Float classes, the bytes for the others.
  static TFieldValue Of(TStorageClass storageClass, std::string_view bytes, int64_t integer,
                        double real) {
    if (storageClass == TStorageClass::Integer) return OfInteger(integer);
    if (storageClass == TStorageClass::Float) return OfReal(real);
    return {bytes, storageClass};
  }

  bool IsNull() const { return StorageClass == TStorageClass::Null; }
  // The value carries its number: Integer() for the Integer class, Real()
  // for the Float class.
  bool HasNumber() const { return HasNumber_; }
  int64_t Integer() const { return Integer_; }
  double Real() const { return Real_; }

  std::string_view Text() const {
    if (!HasNumber_) return Text_;
    if (Rendered_ == 0) Render();
    return {Buf_, Rendered_};
  }

 private:
  // Exact integer, or the shortest text that reads back to the same double.
  void Render() const {
    Rendered_ = uint8_t(StorageClass == TStorageClass::Integer ? WriteNumberText(Buf_, Integer_)
                                                               : WriteNumberText(Buf_, Real_));
  }

  std::string_view Text_;
  int64_t Integer_ = 0;
  double Real_ = 0;
  bool HasNumber_ = false;
  // Length of the rendered number in Buf_; 0 while not rendered (no
  // number renders empty).
  mutable uint8_t Rendered_ = 0;
  // "-9223372036854775808" and "-2.2250738585072014e-308" both fit.
  mutable char Buf_[kNumberTextSize];
};
