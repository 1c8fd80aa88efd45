#include "UValueBinder.h"

#include <charconv>

#include "UDBFunctions.h"
#include "UException.h"
#include "URegionalSettings.h"
#include "USqlCreator.h"
#include "UStrUtils.h"
#include "UUniParam.h"
#include "UUniQuery.h"

namespace {

using TClass = TValueBinder::TFieldClass;
constexpr int kClassCount = int(TClass::DateTime) + 1;
constexpr int kStorageClassCount = int(TStorageClass::Blob) + 1;

// The value table. A cell is true when a reader's value of the column's
// storage class goes into a field of the row's class as it is: what the
// field's rules would bind for it is the value itself.
//                                         NULL   INTEGER FLOAT  TEXT   BLOB
constexpr bool kPassesAsItIs[kClassCount][kStorageClassCount] = {
    /* Untyped: keeps every class     */ {true, true, true, true, true},
    /* Text: numbers become texts     */ {true, false, false, true, true},
    /* Blob: texts become bytes       */ {true, false, false, false, true},
    /* Boolean: values become 0 or 1  */ {true, false, false, false, true},
    /* Number: texts are parsed       */ {true, true, true, false, true},
    /* DateTime: the date format      */ {true, false, false, false, true},
};

bool IsIntegerKind(TFieldType kind) {
  return kind == ftSmallint || kind == ftInteger || kind == ftWord || kind == ftAutoInc;
}

bool IsRealKind(TFieldType kind) {
  return kind == ftFloat || kind == ftCurrency || kind == ftBCD || kind == ftLargeint;
}

bool IsNumberNullText(std::string_view t) {
  return t.empty() || t == "-" || t == "--" || SameText(t, "N/A");
}

bool ParseDouble(std::string_view s, double& out) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// Digits a double keeps for any decimal text: 15 significant digits always
// read back to the same digits.
bool FitsDouble(std::string_view number) {
  int significant = 0;
  bool leading = true;
  int trailingZeros = 0;
  for (char c : number) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++significant;
    trailingZeros = c == '0' ? trailingZeros + 1 : 0;
  }
  return significant - trailingZeros <= 15;
}

// Binds a value the table passes: false for a flagged text of a number
// class that is no number (the rules decide then).
bool BindAsItIs(TUniParam& p, const TFieldValue& value) {
  switch (value.StorageClass) {
    case TStorageClass::Null:
      return true;
    case TStorageClass::Integer: {
      if (value.HasNumber()) {
        p.SetInt64(value.Integer());
        return true;
      }
      int64_t i = 0;
      if (!ParseInt64(value.Text(), i)) return false;
      p.SetInt64(i);
      return true;
    }
    case TStorageClass::Float: {
      if (value.HasNumber()) {
        p.SetDouble(value.Real());
        return true;
      }
      double d = 0;
      if (!ParseDouble(value.Text(), d)) return false;
      p.SetDouble(d);
      return true;
    }
    case TStorageClass::Text:
      p.SetText(value.Text());
      return true;
    case TStorageClass::Blob:
      p.SetBlob(value.Text());
      return true;
  }
  return false;
}

}  // namespace

TValueBinder::TFieldClass TValueBinder::ClassOf(TFieldType kind, bool untyped) {
  if (untyped) return TClass::Untyped;
  // Character large objects and variable bytes take texts as they are.
  if (IsMemoField(kind) || kind == ftVarBytes) return TClass::Text;
  if (IsLobField(kind)) return TClass::Blob;
  if (kind == ftBoolean) return TClass::Boolean;
  if (IsIntegerKind(kind) || IsRealKind(kind)) return TClass::Number;
  if (IsDateTimeField(kind)) return TClass::DateTime;
  return TClass::Text;
}

bool TValueBinder::PassesAsItIs(TFieldClass fieldClass, TStorageClass storageClass) {
  return kPassesAsItIs[int(fieldClass)][int(storageClass)];
}

void TValueBinder::Attach(TSqlCreator& fields, TUniQuery& statement) {
  FSql = &fields;
  const int count = fields.FieldCount();
  FFields.assign(size_t(count), TField());
  for (int i = 0; i < count; ++i) {
    TField& f = FFields[size_t(i)];
    f.Param = &statement.ParamByName(fields.GetParamName(i));
    f.Kind = fields.GetFieldKind(i);
    f.Class = ClassOf(f.Kind, fields.IsUntyped(i));
    f.HasNullText = fields.HasNullText(i);
    f.AsStored = FKeepMismatches && (f.Class == TClass::Number || f.Class == TClass::Boolean);
    f.Param->SetDataType(f.Kind);
  }
  FRowDates.clear();
}

void TValueBinder::Detach() {
  FFields.clear();
  FRowDates.clear();
}

bool TValueBinder::WorthRemembering(int index) const {
  return FFields[size_t(index)].Class == TFieldClass::DateTime && FSql->RewritesDates(index);
}

bool TValueBinder::KeepsValue(int index, TStorageClass storageClass) const {
  const TField& f = FFields[size_t(index)];
  // A text goes through SetValue, which tells whether its type fits it.
  if (f.AsStored)
    return storageClass == TStorageClass::Null ||
           (!f.HasNullText && storageClass != TStorageClass::Text);
  // A null text is compared with every value's text.
  return storageClass == TStorageClass::Null ||
         (!f.HasNullText && PassesAsItIs(f.Class, storageClass));
}

bool TValueBinder::Strict() {
  if (!FStrictKnown) {
    FStrict = FStrictOf && FStrictOf();
    FStrictKnown = true;
  }
  return FStrict;
}

void TValueBinder::SetValue(int index, const TFieldValue& value, bool hasNullFlag) {
  FKept = false;
  FLastUnread = false;
  FLastFormat = {};
  try {
    if (index < 0 || index >= FieldCount()) throw Exception("Field index out of range");
    Bind(index, FFields[size_t(index)], value, hasNullFlag);
  } catch (const Exception& e) {
    throw Exception("Set value to field " + FSql->FieldName(index) + "\r\n" + e.what());
  }
}

void TValueBinder::Bind(int index, const TField& field, const TFieldValue& value,
                        bool hasNullFlag) {
  TUniParam& p = *field.Param;
  p.Clear();
  if (value.IsNull()) return;
  if (field.AsStored && hasNullFlag) {
    if (field.HasNullText && FSql->IsNullValue(index, value.Text())) return;
    return BindAsStored(p, value);
  }
  if (hasNullFlag && !field.HasNullText && PassesAsItIs(field.Class, value.StorageClass) &&
      BindAsItIs(p, value))
    return;
  const TFieldType kind = field.Kind;
  if (value.HasNumber()) {
    // The number's text is rendered only to compare it with a null text.
    if (field.HasNullText && FSql->IsNullValue(index, value.Text())) return;
    if (BindNumber(field, value)) return;
  } else if (FSql->IsNullValue(index, value.Text())) {
    return;
  }
  const std::string_view text = value.Text();
  if (!hasNullFlag && (text == "null" || text == "(null)")) return;
  if (value.StorageClass == TStorageClass::Blob) {
    p.SetBlob(text);
    return;
  }
  if (field.Class == TClass::Untyped && hasNullFlag) {
    // A column without a declared type stores what the source had.
    int64_t i = 0;
    double d = 0;
    if (value.StorageClass == TStorageClass::Integer && ParseInt64(text, i))
      p.SetInt64(i);
    else if (value.StorageClass == TStorageClass::Float && ParseDouble(text, d))
      p.SetDouble(d);
    else
      p.SetText(text);
    return;
  }
  if (IsMemoField(kind)) {
    p.SetText(text);
    return;
  }
  if (IsLobField(kind)) {
    if (kind == ftVarBytes)
      p.SetText(text);
    else
      p.SetBlob(text);
    return;
  }
  // An empty text that the source stored as text is data, not a missing
  // number: it is written back as the empty text it was.
  if (hasNullFlag && text.empty() && value.StorageClass == TStorageClass::Text &&
      (kind == ftBoolean || IsIntegerKind(kind) || IsRealKind(kind))) {
    p.SetText(text);
    return;
  }
  if (kind == ftBoolean) {
    const std::string_view t = TrimView(text);
    if (t.empty() || SameText(t, "N/A")) return;
    if (SameText(t, "True")) return p.SetInt64(1);
    if (SameText(t, "False")) return p.SetInt64(0);
    double d = 0;
    const std::string& sep = TRegionalSettings::Current().DecimalSeparator;
    if (sep != "." && t.find(sep) != std::string_view::npos) {
      FScratch = ReplaceAll(t, sep, ".");
      if (ParseDouble(FScratch, d)) return p.SetInt64(d != 0 ? 1 : 0);
    } else if (ParseDouble(t, d)) {
      return p.SetInt64(d != 0 ? 1 : 0);
    }
    return p.SetInt64(0);
  }
  const bool integerKind = IsIntegerKind(kind);
  if (integerKind || IsRealKind(kind)) {
    // Exact values of the source are bound as they are.
    int64_t i = 0;
    double d = 0;
    if (hasNullFlag && value.StorageClass == TStorageClass::Integer && ParseInt64(text, i))
      return p.SetInt64(i);
    if (hasNullFlag && value.StorageClass == TStorageClass::Float && ParseDouble(text, d))
      return p.SetDouble(d);
    try {
      return SetNumber(index, p, text, integerKind);
    } catch (const Exception&) {
      // The rule refuses the text: it goes in as it is when mismatches are
      // kept or the table is STRICT (see SetMismatch); otherwise it fails.
      if (!FKeepMismatches && !Strict()) throw;
    }
    p.Clear();
    p.SetText(text);
    FKept = true;
    return;
  }
  if (IsDateTimeField(kind)) {
    if (FLogDates) {
      FRowDates += FSql->FieldName(index);
      FRowDates += "=>\"";
      FRowDates += text;
      FRowDates += "\"    ";
    }
    if (!hasNullFlag && TSqlCreator::IsNullDate(text)) return;
    p.SetText(FSql->FormatDate(index, text));
    FLastUnread = FSql->LastDateUnread();
    FLastFormat = FSql->LastDateFormat();
    return;
  }
  p.SetText(text);
}

// Keep: the value as it is; a text that SQLite's affinity leaves a text is
// one the field's type does not fit.
void TValueBinder::BindAsStored(TUniParam& p, const TFieldValue& value) {
  if (value.StorageClass == TStorageClass::Text) {
    p.SetText(value.Text());
    FKept = !IsDecimalNumberText(TrimView(value.Text()));
    return;
  }
  if (BindAsItIs(p, value)) return;
  p.SetText(value.Text());
  FKept = true;
}

// A number that needs no text: untyped, number and Boolean fields take it as
// it is, which is what its exact text would give them. Other fields (text,
// large objects, dates) work on the text: false.
bool TValueBinder::BindNumber(const TField& field, const TFieldValue& value) {
  TUniParam& p = *field.Param;
  const bool integer = value.StorageClass == TStorageClass::Integer;
  if (field.Class == TClass::Untyped || field.Class == TClass::Number) {
    if (integer)
      p.SetInt64(value.Integer());
    else
      p.SetDouble(value.Real());
    return true;
  }
  if (field.Kind == ftBoolean) {
    // Any number other than 0 is true (NaN included, as its text "nan" reads).
    p.SetInt64((integer ? value.Integer() != 0 : value.Real() != 0) ? 1 : 0);
    return true;
  }
  return false;
}

void TValueBinder::SetNumber(int index, TUniParam& p, std::string_view text, bool integerKind) {
  std::string_view t = TrimView(text);
  if (IsNumberNullText(t)) return;
  std::string inner;
  if (t.find('(') != std::string_view::npos) {
    inner = TSqlCreator::InsideBrackets(t);
    t = TrimView(inner);
    if (IsNumberNullText(t)) return;
  }
  FScratch = FSql->ParseNumber(index, t, "DB");
  FLastFormat = NumberFormatName(FSql->NumberFormat(index));
  // The "DB" text carries the regional decimal separator.
  const std::string& sep = TRegionalSettings::Current().DecimalSeparator;
  if (sep != "." && FScratch.find(sep) != std::string::npos)
    FScratch = ReplaceAll(FScratch, sep, ".");
  const std::string_view n = TrimView(FScratch);
  int64_t i = 0;
  if (ParseInt64(n, i)) return p.SetInt64(i);
  if (integerKind) {
    // A long text goes to the database as it is; a short one is no integer.
    if (n.size() >= 10) return p.SetText(n);
    throw Exception("'" + std::string(text) + "' is not a valid integer value");
  }
  if (!TSqlCreator::IsNumberText(n))
    throw Exception("'" + std::string(text) + "' is not a valid floating point value");
  double d = 0;
  if (FitsDouble(n) && ParseDouble(n, d)) return p.SetDouble(d);
  p.SetText(n);
}
