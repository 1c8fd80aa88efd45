#include "UIncrementalRange.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "UDBHelper.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UStrUtils.h"
#include "UTableStruct.h"
#include "UUniConnection.h"
#include "UUniDBReader.h"
#include "UUniDBWriter.h"
#include "UUniQuery.h"

namespace {

// Names the bound parameter that carries the lower bound in the reader's SQL.
constexpr const char* kAfter = "tabulo_after";

std::unique_ptr<TDBHelper> HelperOf(const TUniConnection& connection) {
  return TDBObjectFactory::CreateDBHelper(connection.ProviderName());
}

}  // namespace

// Copies a value into the parameter in its storage class: integers and floats as numbers, text and
// blobs from the bytes, null as null. Only the argument that matches kind is used.
void SetStored(TUniParam& param, TStorageClass kind, std::string_view bytes, int64_t integer,
               double real) {
  switch (kind) {
    case TStorageClass::Integer:
      return param.SetInt64(integer);
    case TStorageClass::Float:
      return param.SetDouble(real);
    case TStorageClass::Text:
      return param.SetText(bytes);
    case TStorageClass::Blob:
      return param.SetBlob(bytes);
    case TStorageClass::Null:
      return param.SetNull();
  }
}

namespace {

std::string SchemaOrMain(const std::string& schema) {
  return Trim(schema).empty() ? std::string("main") : Trim(schema);
}

}  // namespace

TIncrementalRange::TIncrementalRange() = default;

// The error paths in Prepare and LowerBy call this before throwing, so a refused range keeps no
// column, writer or bound.
void TIncrementalRange::Clear() {
  FColumn.clear();
  FTargetColumn.clear();
  FInclusive = false;
  FWriter = nullptr;
  FBefore = TWatermark();
  FFrom.clear();
}

void TIncrementalRange::Prepare(const std::string& column, TUniDBReader& reader,
                                TUniDBWriter& writer, const TStringList& sourceNames,
                                const TLookback& lookback) {
  // Cleared first, so a Prepare that throws on an early check leaves the range empty.
  Clear();
  const std::string name = Trim(column);
  const std::string what = "Incremental by column \"" + name + "\": ";
  const TTableStruct* table = writer.TableStruct();
  if (!table || !writer.Connection() || !reader.DBHelper() ||
      !SameText(reader.SourceType(), "Table"))
    throw Exception(what + "an incremental copy reads a source table into a database table.");
  const std::string loadType = table->LoadType();
  // Only Append and Upsert go on from the target's existing rows.
  if (!SameText(loadType, "Append") && !SameText(loadType, "Upsert"))
    throw Exception(what + "the load type " + loadType +
                    " does not go on from the target's rows; use Append or Upsert.");
  int index = -1;
  // A case-insensitive search; the index of the first match picks the target column at the same
  // position in the target's field names.
  for (int i = 0; i < sourceNames.Count() && index < 0; ++i)
    if (SameText(sourceNames[i], name)) index = i;
  if (index < 0)
    throw Exception(what + "the column is not read from the source table " + reader.TableName() +
                    ". Choose one of its columns read by the copy.");
  const TStringList& targetNames = table->FieldNames();
  // An index past the target list, or a blank target name, means the column is not mapped.
  if (index >= targetNames.Count() || Trim(targetNames[index]).empty())
    throw Exception(what + "the column is not mapped to a column of the target table " +
                    table->TableName() + ". Map it, or choose a mapped column.");
  FColumn = sourceNames[index];
  FTargetColumn = targetNames[index];
  FWriter = &writer;
  // Upsert overwrites rows it reads again, so it starts at the largest value itself (>=); Append
  // starts after it (>).
  FInclusive = SameText(loadType, "Upsert");
  if (lookback.Active() && !FInclusive) {
    Clear();
    throw Exception(what +
                    "a look-back reads rows again, which an Append would store twice; "
                    "use it with Upsert by a key.");
  }
  // Append's > skips only values equal to the largest, which loses no rows only when the target
  // column's values are unique.
  if (!FInclusive && !IsUniqueInTarget()) {
    const std::string target = FTargetColumn;
    Clear();
    throw Exception(what + "the target column " + target + " of " + table->TableName() +
                    " is not unique (no primary key or unique index of it alone). An incremental "
                    "Append needs unique values that only grow, such as an INTEGER PRIMARY KEY; "
                    "use Upsert by a key for a column that rows share.");
  }
  // The largest value is read in the transaction the rows go in.
  writer.StartTransactionEarly();
  // The parameter receives the largest value in its stored class, so the SQL comparison uses the
  // target's own class.
  TUniParam value(kAfter);
  FBefore = ReadLargest(&value);
  // A look-back applies only when the target has a value to go back from.
  if (lookback.Active() && FBefore.Known) LowerBy(lookback, value, what);
  const std::string quoted = reader.DBHelper()->QuoteName(FColumn);
  std::string sql = reader.Sql();
  // An empty target adds no where clause: every row is read, still ordered by the column.
  if (FBefore.Known) {
    sql += " where " + quoted + (FInclusive ? " >= :" : " > :") + kAfter;
    reader.SetAfter(value);
  }
  reader.SetSql(sql + " order by " + quoted);
  reader.SetIncremental();
}

void TIncrementalRange::LowerBy(const TLookback& lookback, TUniParam& value,
                                const std::string& what) {
  const TStorageClass kind = value.StorageClass();
  const bool number = kind == TStorageClass::Integer || kind == TStorageClass::Float;
  std::string refusal;
  if (number && lookback.IsDuration()) {
    refusal = "a duration goes back on a date-and-time column; the target's largest value is " +
              FBefore.Text + ", a number. Give the look-back in the column's units (a count).";
  } else if (number && kind == TStorageClass::Integer) {
    const int64_t largest = value.Int64();
    const long long count = lookback.Count();
    // Clamps at INT64_MIN instead of wrapping; for example, a largest value of 1000 with a count
    // of 50 gives 950.
    value.SetInt64(largest < INT64_MIN + count ? INT64_MIN : largest - count);
    FFrom = IntToStr(value.Int64());
    return;
  } else if (number) {
    value.SetDouble(value.Double() - double(lookback.Count()));
    char text[32];
    // %.17g keeps enough digits for the double to read back exactly.
    std::snprintf(text, sizeof text, "%.17g", value.Double());
    FFrom = text;
    return;
  } else if (kind != TStorageClass::Text || !lookback.IsDuration()) {
    refusal =
        "a look-back goes back on a number column by a count, or on a date-and-time "
        "column by a duration (2h); the target's largest value is \"" +
        FBefore.Text + "\". Copy without --lookback, or give the look-back that fits.";
  } else {
    // SQLite's date functions, in the value's own form; never above the
    // value (a time zone it converts could move the result past it).
    TUniQuery query(FWriter->Connection());
    // A 10-character value is shifted as a date, and one with 'T' at position 11 keeps that
    // separator; any other value uses datetime's form. An argument SQLite cannot read makes the
    // case null, and min then returns null.
    query.SetSQL(
        "select min(:v, case when julianday(:v) is null then null "
        "when length(:v) = 10 then date(:v, :m) "
        "when substr(:v, 11, 1) = 'T' then strftime('%Y-%m-%dT%H:%M:%S', :v, :m) "
        "else datetime(:v, :m) end)");
    query.ParamByName("v").SetValueOf(value);
    // The look-back in whole seconds, as the modifier "-N seconds".
    query.ParamByName("m").SetText("-" + IntToStr(int64_t(lookback.Seconds())) + " seconds");
    query.Open();
    // A null result means SQLite could not read the value as a date and time.
    if (!query.Eof() && !query.IsNull(0)) {
      FFrom = query.AsString(0);
      value.SetText(FFrom);
      return;
    }
    refusal =
        "a duration goes back on a date and time SQLite reads (such as "
        "2026-01-31 23:59:00); the target's largest value is \"" +
        FBefore.Text + "\". Copy without --lookback, or give a count for a number column.";
  }
  Clear();
  throw Exception(what + refusal);
}

TWatermark TIncrementalRange::ReadLargest(TUniParam* value) const {
  TWatermark mark;
  const TTableStruct* table = FWriter->TableStruct();
  TUniConnection* connection = FWriter->Connection();
  const std::unique_ptr<TDBHelper> helper = HelperOf(*connection);
  TUniQuery query(connection);
  // Uses the writer's connection with the target provider's quoting and qualified name.
  query.SetSQL("select max(" + helper->QuoteName(FTargetColumn) + ") from " +
               helper->GetQualifiedName(table->SchemaName(), table->TableName()));
  query.Open();
  // A null or absent maximum leaves the mark unknown.
  if (query.Eof() || query.IsNull(0)) return mark;
  std::string_view bytes;
  int64_t integer = 0;
  double real = 0;
  const TStorageClass kind = query.Read(0, bytes, integer, real);
  mark.Known = true;
  // Only an integer result is marked as a number; a float maximum is not.
  mark.Number = kind == TStorageClass::Integer;
  mark.Text = query.AsString(0);
  // A null pointer reads only the mark, binding nothing.
  if (value) SetStored(*value, kind, bytes, integer, real);
  return mark;
}

TWatermark TIncrementalRange::ReadAfter() const {
  // An inactive range, or one without a writer, gives an unknown mark.
  if (!Active() || !FWriter) return TWatermark();
  try {
    return ReadLargest(nullptr);
  } catch (const Exception&) {
    // A target that failed with the item is not read again.
    return TWatermark();
  }
}

std::string TIncrementalRange::IntegerPrimaryKey(TUniDBReader& reader) {
  TUniConnection* connection = reader.Query() ? reader.Query()->Connection() : nullptr;
  const std::string table = reader.TableName();
  if (connection && !table.empty()) {
    TUniQuery query(connection);
    // Returns the column that is the whole primary key and is declared INTEGER; a composite key
    // gives no row.
    query.SetSQL(
        "select name from pragma_table_info(:t, :s) where pk = 1 and upper(trim(type)) = "
        "'INTEGER' and (select count(*) from pragma_table_info(:t, :s) where pk > 0) = 1");
    query.ParamByName("t").SetText(table);
    query.ParamByName("s").SetText(SchemaOrMain(reader.SchemaName()));
    query.Open();
    if (!query.Eof()) return query.AsString(0);
  }
  // Reached both when there is no connection or table name and when no such column exists.
  throw Exception("Incremental by each table's integer primary key: the source table " + table +
                  " has no INTEGER PRIMARY KEY (a primary key of one column declared INTEGER). "
                  "Give the table a column of its own to go by, or copy it whole in a session "
                  "of its own.");
}

bool TIncrementalRange::IsUniqueInTarget() const {
  const TTableStruct* table = FWriter->TableStruct();
  TUniQuery query(FWriter->Connection());
  // The one column of the primary key (an INTEGER PRIMARY KEY has no
  // index), or a unique index, not partial, of the column alone.
  query.SetSQL(
      "select 1 from pragma_table_info(:t, :s) where name = :c collate nocase and pk = 1 "
      "and (select count(*) from pragma_table_info(:t, :s) where pk > 0) = 1 "
      "union all select 1 from pragma_index_list(:t, :s) l where l.\"unique\" = 1 "
      "and l.partial = 0 and (select count(*) from pragma_index_info(l.name, :s)) = 1 "
      "and (select name from pragma_index_info(l.name, :s)) = :c collate nocase");
  query.ParamByName("t").SetText(table->TableName());
  query.ParamByName("s").SetText(SchemaOrMain(table->SchemaName()));
  query.ParamByName("c").SetText(FTargetColumn);
  query.Open();
  return !query.Eof();
}

std::string TIncrementalRange::Description() const {
  if (!Active()) return std::string();
  // With a look-back, the description gives the lowered bound.
  if (!FFrom.empty())
    return "Incremental by " + FColumn + ": rows at or after " + FFrom + " (" + FBefore.Text +
           " less the look-back)";
  // Without a look-back the range is inclusive for Upsert and exclusive for Append, and an empty
  // target reads from the start.
  return "Incremental by " + FColumn + ": rows " + (FInclusive ? "at or after " : "after ") +
         (FBefore.Known ? FBefore.Text : std::string("the start (the target holds none)"));
}
