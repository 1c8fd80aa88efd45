/*
 * Turns source sample rows into date formats, number-column lists and field kinds for a table
 * structure, and keeps the case-blind field-kind dictionary and the date-format parser of the
 * database kind. Each sampling method walks the field names, checks that the first sample row is
 * wide enough for the field's column, and asks the parser to detect or weigh that column's format.
 * Columns that are not dates are tested value by value with the number readers below. The parser
 * is replaced whenever the database kind changes, so sampling uses the kind set last.
 */
#include "UTableStruct.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "UDBFunctions.h"
#include "UDateFormatParser.h"
#include "UException.h"
#include "URegionalSettings.h"

namespace {

// Only the first row's count is used; a shorter later row is handled by the per-value bounds check
// in EveryCountedValue.
int SampleColumnCount(const TTableStruct::TSampleRows& rows) {
  return rows.empty() ? 0 : rows.front().Count();
}

[[noreturn]] void RaiseNarrowSample(std::string_view where, const std::string& name, int index,
                                    int columns) {
  throw Exception("TTableStruct." + std::string(where) + ", FieldName: " + name + " FieldIndex: " +
                  IntToStr(index) + " > " + " Source Column Count: " + IntToStr(columns) + " - 1");
}

// The values of a column that count for sampling: not empty, not "N/A".
template <class F>
bool EveryCountedValue(const TTableStruct::TSampleRows& rows, int column, F test) {
  // any stays false when no value counts, so a column of only "" and "n/a" passes no test and gets
  // no number kind.
  bool any = false;
  for (const TStringList& row : rows) {
    // A row shorter than the column skips the value instead of reading past its end.
    if (column >= row.Count()) continue;
    const std::string& v = row[column];
    if (v.empty() || SameText(v, "N/A")) continue;
    if (!test(v)) return false;
    any = true;
  }
  return any;
}

bool ReadsAsDouble(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  // from_chars takes no leading plus, so one is stripped: " +1.5 " trims to "+1.5", then "1.5",
  // which reads; the end check rejects trailing text such as "1.5x".
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  double d = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
  return ec == std::errc() && end == t.data() + t.size();
}

bool ReadsAsRegionalDouble(const std::string& text) {
  const std::string& sep = TRegionalSettings::Current().DecimalSeparator;
  if (sep == ".") return ReadsAsDouble(text);
  // With another separator a dot makes the text no number: with "," as separator "1.5" is
  // rejected, while "1,5" becomes "1.5" and reads.
  if (text.find('.') != std::string::npos) return false;
  return ReadsAsDouble(ReplaceAll(text, sep, "."));
}

bool ReadsAsInt32(const std::string& text) {
  // 2147483648 reads as an int64 but fails this range check, so its column becomes a float column
  // rather than an integer one.
  int64_t v = 0;
  return TryStrToInt64(text, v) && v >= std::numeric_limits<int32_t>::min() &&
         v <= std::numeric_limits<int32_t>::max();
}

bool ReadsAsInt64(const std::string& text) {
  int64_t v = 0;
  return TryStrToInt64(text, v);
}

// A detected raw format that names a real date notation: not "CANNOT
// DETECT", no spreadsheet serial number, and not the six-digit notations
// that plain numbers also match.
bool IsDateNotation(const std::string& raw) {
  // The first two tests ignore case; "yyyymm" and "yymmdd" are excluded only as written.
  const std::string upper = UpperCase(raw);
  return upper != "CANNOT DETECT" && upper.find("EXCEL") == std::string::npos && raw != "yyyymm" &&
         raw != "yymmdd";
}

}  // namespace

// The base parser, the one of an empty database kind, until SetDBType names a kind.
TTableStruct::TTableStruct() : FDateFormatParser(CreateDateFormatParser("")) {}

TTableStruct::~TTableStruct() = default;

void TTableStruct::Clear() {
  FSchemaName.clear();
  FTableName.clear();
  FUpdateKey.clear();
  FDateFormats.Clear();
  FNullValues.Clear();
  FNumberFields.Clear();
  FAllFieldNames.Clear();
  FFieldDBTypes.Clear();
  FFieldKinds.clear();
  FFieldNames.Clear();
  FSampleNotes.clear();
  FLoadType = "Replace";
}

void TTableStruct::SetDBType(const std::string& kind) {
  // The same kind keeps the current parser; a new kind destroys the old parser together with
  // anything it held.
  if (kind == FDBType) return;
  FDBType = kind;
  FDateFormatParser = CreateDateFormatParser(kind);
}

void TTableStruct::AddFieldKind(const std::string& name, TFieldType kind) {
  // Names compare without case, so entering "ID" after "id" raises.
  if (!FFieldKinds.emplace(name, kind).second) throw Exception("Duplicates not allowed: " + name);
}

TFieldType TTableStruct::GetFieldKind(std::string_view name) const {
  auto it = FFieldKinds.find(std::string(name));
  if (it == FFieldKinds.end()) throw Exception("Item not found: " + std::string(name));
  return it->second;
}

TFieldType TTableStruct::FindFieldKind(std::string_view name) const {
  auto it = FFieldKinds.find(std::string(name));
  return it == FFieldKinds.end() ? ftUnknown : it->second;
}

std::unique_ptr<TStringList> TTableStruct::GetFieldKindNames() const {
  auto list = std::make_unique<TStringList>();
  // FindFieldKind is used so that a name in use without a kind is listed with ftUnknown's name
  // instead of raising.
  for (const std::string& name : FFieldNames.Items())
    list->Add(name + "=" + std::string(FieldTypeName(FindFieldKind(name))));
  return list;
}

bool TTableStruct::IsDateField(std::string_view name) const {
  return IsDateTimeField(GetFieldKind(name));
}

bool TTableStruct::HasAutoDetect() const {
  for (int i = 0; i < FDateFormats.Count(); ++i)
    if (LowerCase(FDateFormats.ValueFromIndex(i)) == TDateFormatParser::AutoDetect) return true;
  return false;
}

std::vector<int> TTableStruct::AutoDetectPositions() const {
  std::vector<int> positions;
  for (int i = 0; i < FDateFormats.Count(); ++i)
    if (LowerCase(FDateFormats.ValueFromIndex(i)) == TDateFormatParser::AutoDetect)
      positions.push_back(FFieldNames.IndexOf(FDateFormats.Names(i)));
  return positions;
}

void TTableStruct::ReadSourceSample(const TSampleRows& rows) {
  // Notes are cleared before the early return, so they always describe only this call.
  FSampleNotes.clear();
  if (FDateFormats.Empty() || rows.empty()) return;
  const int columns = SampleColumnCount(rows);
  for (int i = 0; i < FDateFormats.Count(); ++i) {
    if (LowerCase(FDateFormats.ValueFromIndex(i)) != TDateFormatParser::AutoDetect) continue;
    const std::string field = FDateFormats.Names(i);
    const int position = FFieldNames.IndexOf(field);
    // A field must lie within the first row's columns: with 3 columns, position 3 raises.
    if (position > columns - 1) RaiseNarrowSample("ReadSourceSample", field, position, columns);
    const TDateFormatParser::TColumnFormat found =
        FDateFormatParser->WeighColumnFormat(rows, position);
    // The entry no longer holds auto detect, so a later call leaves this field as it is.
    FDateFormats[i] = field + "=" + found.Format;
    if (found.OrderFromRegion)
      FSampleNotes.push_back(RegionalOrderNote(field, found.Format, found.Other));
  }
}

std::string TTableStruct::RegionalOrderNote(const std::string& field, const std::string& format,
                                            const std::string& other) {
  // StartsText ignores case; format "dd/mm/yyyy" with other "mm/dd/yyyy" gives "read day first"
  // and "To read it month first, choose "mm/dd/yyyy"", while any format not starting with dd is
  // reported as month first.
  const bool dayFirst = StartsText("dd", format);
  const std::string taken = dayFirst ? "day first" : "month first";
  const std::string otherWay = dayFirst ? "month first" : "day first";
  return "Date field " + field + ": every sampled value reads day first as well as month first; " +
         "it is read " + taken + " (\"" + format + "\"), the regional date order. To read it " +
         otherWay + ", choose \"" + other +
         "\" as the field's format in the field grid or in the session file (DestFields).";
}

void TTableStruct::ReadSourceSampleForNToN(const TSampleRows& rows) {
  // An empty sample leaves both lists as they were; otherwise both are rebuilt from scratch.
  if (rows.empty()) return;
  FDateFormats.Clear();
  FNumberFields.Clear();
  const int columns = SampleColumnCount(rows);
  for (const std::string& name : FFieldNames.Items()) {
    const int p = FFieldNames.IndexOf(name);
    if (p > columns - 1) RaiseNarrowSample("ReadSourceSampleForNToN", name, p, columns);
    const std::string raw = FDateFormatParser->DetectColumnFormatRaw(rows, p);
    if (IsDateNotation(raw)) {
      // continue keeps a date column out of NumberFields even when its values also read as
      // numbers.
      FDateFormats.SetValue(name, FDateFormatParser->ToDBFormat(raw));
      continue;
    }
    // The plain reader is used here, not the regional one, so "1,5" does not count as a number.
    if (EveryCountedValue(rows, p, [](const std::string& v) { return ReadsAsDouble(v); }))
      FNumberFields.Add(name);
  }
}

void TTableStruct::ReadSourceSampleForFieldTypes(const TSampleRows& rows) {
  FFieldKinds.clear();
  // Every name starts as a string, so an empty sample or an undecided column leaves ftString.
  for (const std::string& name : FFieldNames.Items()) FFieldKinds[name] = ftString;
  if (rows.empty()) return;
  const int columns = SampleColumnCount(rows);
  for (int i = 0; i < FFieldNames.Count(); ++i) {
    const std::string& name = FFieldNames[i];
    if (i > columns - 1) RaiseNarrowSample("ReadSourceSampleForFieldTypes", name, i, columns);
    bool longText = false;
    // Any single value with a Utf8Length of 256 or more makes the field a memo; this comes first,
    // so long texts are never tested as dates or numbers.
    for (const TStringList& row : rows)
      if (i < row.Count() && Utf8Length(row[i]) >= 256) longText = true;
    if (longText) {
      FFieldKinds[name] = ftMemo;
      continue;
    }
    const std::string raw = FDateFormatParser->DetectColumnFormatRaw(rows, i);
    if (IsDateNotation(raw)) {
      // A DB format carrying fractions of a second ("ff") needs a timestamp; other date formats
      // give a date-time.
      const bool fractions = FDateFormatParser->ToDBFormat(raw).find("ff") != std::string::npos;
      FFieldKinds[name] = fractions ? ftTimeStamp : ftDateTime;
      continue;
    }
    // Integer is tried first: "12", "7" gives ftInteger; "12", "1.5" fails it and gives ftFloat; a
    // column holding "abc" stays ftString.
    if (EveryCountedValue(rows, i, ReadsAsInt32)) {
      FFieldKinds[name] = ftInteger;
    } else if (EveryCountedValue(rows, i, [](const std::string& v) {
                 return ReadsAsRegionalDouble(v) || ReadsAsInt64(v);
               })) {
      FFieldKinds[name] = ftFloat;
    }
  }
}
