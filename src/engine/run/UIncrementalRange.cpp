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

constexpr const char* kAfter = "tabulo_after";

std::unique_ptr<TDBHelper> HelperOf(const TUniConnection& connection) {
  return TDBObjectFactory::CreateDBHelper(connection.ProviderName());
}

std::string SchemaOrMain(const std::string& schema) {
  return Trim(schema).empty() ? std::string("main") : Trim(schema);
}

}  // namespace

TIncrementalRange::TIncrementalRange() = default;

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
                                long long lookback) {
  Clear();
  const std::string name = Trim(column);
  const std::string what = "Incremental by column \"" + name + "\": ";
  const TTableStruct* table = writer.TableStruct();
  if (!table || !writer.Connection() || !reader.DBHelper() ||
      !SameText(reader.SourceType(), "Table"))
    throw Exception(what + "an incremental copy reads a source table into a database table.");
  const std::string loadType = table->LoadType();
  if (!SameText(loadType, "Append") && !SameText(loadType, "Upsert"))
    throw Exception(what + "the load type " + loadType +
                    " does not go on from the target's rows; use Append or Upsert.");
  int index = -1;
  for (int i = 0; i < sourceNames.Count() && index < 0; ++i)
    if (SameText(sourceNames[i], name)) index = i;
  if (index < 0)
    throw Exception(what + "the column is not read from the source table " + reader.TableName() +
                    ". Choose one of its columns read by the copy.");
  const TStringList& targetNames = table->FieldNames();
  if (index >= targetNames.Count() || Trim(targetNames[index]).empty())
    throw Exception(what + "the column is not mapped to a column of the target table " +
                    table->TableName() + ". Map it, or choose a mapped column.");
  FColumn = sourceNames[index];
  FTargetColumn = targetNames[index];
  FWriter = &writer;
  FInclusive = SameText(loadType, "Upsert");
  if (lookback > 0 && !FInclusive) {
    Clear();
    throw Exception(what +
                    "a look-back reads rows again, which an Append would store twice; "
                    "use it with Upsert by a key.");
  }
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
  TUniParam value(kAfter);
  FBefore = ReadLargest(&value);
  if (lookback > 0 && FBefore.Known) {
    if (value.StorageClass() == TStorageClass::Integer) {
      const int64_t largest = value.Int64();
      value.SetInt64(largest < INT64_MIN + lookback ? INT64_MIN : largest - lookback);
      FFrom = IntToStr(value.Int64());
    } else if (value.StorageClass() == TStorageClass::Float) {
      value.SetDouble(value.Double() - double(lookback));
      char text[32];
      std::snprintf(text, sizeof text, "%.17g", value.Double());
      FFrom = text;
    } else {
      const std::string largest = FBefore.Text;
      Clear();
      throw Exception(what +
                      "a look-back goes back on a number column; the target's largest "
                      "value is \"" +
                      largest + "\". Copy without --lookback.");
    }
  }
  const std::string quoted = reader.DBHelper()->QuoteName(FColumn);
  std::string sql = reader.Sql();
  if (FBefore.Known) {
    sql += " where " + quoted + (FInclusive ? " >= :" : " > :") + kAfter;
    reader.SetAfter(value);
  }
  reader.SetSql(sql + " order by " + quoted);
  reader.SetIncremental();
}

TWatermark TIncrementalRange::ReadLargest(TUniParam* value) const {
  TWatermark mark;
  const TTableStruct* table = FWriter->TableStruct();
  TUniConnection* connection = FWriter->Connection();
  const std::unique_ptr<TDBHelper> helper = HelperOf(*connection);
  TUniQuery query(connection);
  query.SetSQL("select max(" + helper->QuoteName(FTargetColumn) + ") from " +
               helper->GetQualifiedName(table->SchemaName(), table->TableName()));
  query.Open();
  if (query.Eof() || query.IsNull(0)) return mark;
  std::string_view bytes;
  int64_t integer = 0;
  double real = 0;
  const TStorageClass kind = query.Read(0, bytes, integer, real);
  mark.Known = true;
  mark.Number = kind == TStorageClass::Integer;
  mark.Text = query.AsString(0);
  if (!value) return mark;
  switch (kind) {
    case TStorageClass::Integer:
      value->SetInt64(integer);
      break;
    case TStorageClass::Float:
      value->SetDouble(real);
      break;
    case TStorageClass::Blob:
      value->SetBlob(bytes);
      break;
    default:
      value->SetText(bytes);
  }
  return mark;
}

TWatermark TIncrementalRange::ReadAfter() const {
  if (!Active() || !FWriter) return TWatermark();
  try {
    return ReadLargest(nullptr);
  } catch (const Exception&) {
    // A target that failed with the item is not read again.
    return TWatermark();
  }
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
  if (!FFrom.empty())
    return "Incremental by " + FColumn + ": rows at or after " + FFrom + " (" + FBefore.Text +
           " less the look-back)";
  return "Incremental by " + FColumn + ": rows " + (FInclusive ? "at or after " : "after ") +
         (FBefore.Known ? FBefore.Text : std::string("the start (the target holds none)"));
}
