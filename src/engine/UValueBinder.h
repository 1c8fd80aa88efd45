// How a database writer turns each value of a row into the parameter of
// its field: the value rules of the writer, in one place.
#pragma once

#include <functional>

#include <string>
#include <string_view>
#include <vector>

#include "UFieldTypes.h"
#include "UFieldValue.h"

class TSqlCreator;
class TUniParam;
class TUniQuery;

// The rules, per value (see TDataWriter for the NULL flag):
//  - NULL (flagged, the field's null text, or for a bare text "null" and
//    "(null)") is bound as NULL whatever the field's kind.
//  - A blob is bound as its bytes; a field without a declared type, or
//    with one of no known kind ("ANY"), keeps the value's storage class.
//  - Booleans: "True"/"False" in any case or a number (non-zero is true);
//    other texts false; empty and "N/A" NULL.
//  - Numbers: blanks trimmed, "(42)" read as 42, empty, "-", "--" and "N/A"
//    NULL; the notation of each column is detected from its first text and
//    kept. Integers are bound exactly (full 64-bit range); reals keep every
//    digit, and a decimal text with more digits than a double holds is
//    bound as its text for SQLite's affinity to decide. A text that is no
//    number rejects the row.
//  - Dates: converted by the field's date format; for a bare text the
//    null-date texts ("1899-12-30" ...) are NULL.
// A value that cannot be set raises "Set value to field " + name + CR LF +
// the reason.
//
// Values that a number or Boolean field's type does not fit (a text that
// is no number, "N/A", "(42)") follow the table's choice (SetMismatch):
//  - Reject (the default): the rules above.
//  - Keep: a reader's value goes in as it is, and SQLite applies the
//    column's affinity as its own INSERT would; a bare text whose rule
//    fails goes in as its text. ValueKept tells a text that no affinity
//    turns into a number, so that callers count what they stored so.
// A STRICT table is the judge itself: a value whose rule fails goes in as
// it is, and SQLite refuses it with its own reason.
//
// Which values need no rule at all is one table (PassesAsItIs): a reader's
// value of a storage class that the table passes for its field's class,
// with no null text on the field, is bound as it is. The copy inside SQLite
// reads the same table (KeepsValue) to send such values untouched.
class TValueBinder {
 public:
  // The field classes of the value table.
  enum class TFieldClass { Untyped, Text, Blob, Boolean, Number, DateTime };

  // The class of a field of the given kind; a field without a declared
  // type (untyped) is Untyped whatever its kind.
  static TFieldClass ClassOf(TFieldType kind, bool untyped);
  // The value table: true when a reader's value of storageClass goes into
  // a field of fieldClass as it is (the field's rules would bind it so).
  static bool PassesAsItIs(TFieldClass fieldClass, TStorageClass storageClass);

  // Binds to the fields of fields' statement, prepared in statement: the
  // parameter of every field is looked up once and given the field's kind.
  // fields and statement must outlive the binding (until Detach).
  void Attach(TSqlCreator& fields, TUniQuery& statement);
  // The choice for values their field's type does not fit, read by the
  // next Attach, and how to learn whether the table is STRICT: asked once,
  // when a value's rule first fails (most copies never need to know).
  void SetMismatch(bool keep, std::function<bool()> strict) {
    FKeepMismatches = keep;
    FStrictOf = std::move(strict);
    FStrictKnown = false;
    FStrict = false;
  }
  void Detach();
  int FieldCount() const { return int(FFields.size()); }

  // Sets field index's parameter from value by the field's rules;
  // hasNullFlag tells a reader's value from a bare text.
  void SetValue(int index, const TFieldValue& value, bool hasNullFlag);
  // The last SetValue kept a date text as it came: the field's format
  // could not read it.
  bool LastValueUnread() const { return FLastUnread; }
  const TUniParam& Param(int index) const { return *FFields[size_t(index)].Param; }
  // True when SetValue binds every reader's value of storageClass for
  // field index as it is: the table says so and no null text is set.
  bool KeepsValue(int index, TStorageClass storageClass) const;
  // True when the value SetValue binds for a reader's text in field index
  // depends on that text alone (a date field: its format, null text and
  // the regional words stay for the binding) and takes real work to find
  // (the format rewrites or detects): a caller may remember it.
  bool WorthRemembering(int index) const;
  // The last SetValue bound a text that its number or Boolean field's type
  // does not fit, as it is (Keep, or a STRICT table).
  bool ValueKept() const { return FKept; }
  // The date or number notation that read the last SetValue's text (a
  // static or the structure's text; valid until the next SetValue); empty
  // when no notation read it.
  std::string_view LastFormat() const { return FLastFormat; }

  // The date texts of the current row, "name=>"text"    " per date field,
  // collected while LogDates is on, for the log line of a failed row.
  void SetLogDates(bool on) { FLogDates = on; }
  const std::string& RowDates() const { return FRowDates; }
  void ClearRowDates() { FRowDates.clear(); }

 private:
  struct TField {
    TUniParam* Param = nullptr;
    TFieldType Kind = ftUnknown;
    TFieldClass Class = TFieldClass::Text;
    bool HasNullText = false;
    // Keep applies: a reader's value goes in as it is.
    bool AsStored = false;
  };
  void Bind(int index, const TField& field, const TFieldValue& value, bool hasNullFlag);
  bool BindNumber(const TField& field, const TFieldValue& value);
  void SetNumber(int index, TUniParam& p, std::string_view text, bool integerKind);
  void BindAsStored(TUniParam& p, const TFieldValue& value);

  TSqlCreator* FSql = nullptr;
  std::vector<TField> FFields;
  bool FLogDates = false;
  bool FKeepMismatches = false;
  bool FStrict = false;
  bool FStrictKnown = false;
  std::function<bool()> FStrictOf;
  // Whether the table is STRICT (FStrictOf, asked once).
  bool Strict();
  bool FKept = false;
  bool FLastUnread = false;
  std::string_view FLastFormat;
  std::string FRowDates;
  // Reused per value.
  std::string FScratch;
};
