// The rows an incremental item reads: those of the source whose column
// value lies past the largest value of the mapped column in the target, in
// the column's order. The target itself holds where the last run stopped:
// every committed batch is a prefix of what was to be copied, so a run that
// failed, was stopped or was killed is continued exactly by the next one.
//
// Append takes the rows after the largest value and needs a column that is
// unique in the target's structure (a primary key or a unique index of
// that column alone); Upsert takes the rows at or after it, so that rows
// sharing the value of the last run's last row are not missed, and with a
// look-back from that far below it (a count on a number column, a duration
// on a date and time), for sources that commit rows late. The largest
// value is read in the transaction the item writes in. With an index on
// the source column the read is a range scan ("where col > ? order by col",
// the value bound as a parameter).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "UConvertRunResult.h"
#include "ULookback.h"
#include "UStringList.h"
#include "UUniParam.h"

class TUniDBReader;

// param takes the value as TUniQuery::Read gives it: the number for the
// Integer and Float classes, the bytes for Text and Blob.
void SetStored(TUniParam& param, TStorageClass kind, std::string_view bytes, int64_t integer,
               double real);

class TUniDBWriter;

class TIncrementalRange {
 public:
  TIncrementalRange();

  // Not incremental: the next item reads every row.
  void Clear();
  // Checks the column and narrows the reader's statement (closed, a table
  // source) to the rows past the target's largest value. column is a
  // source column; sourceNames are the reader's columns, in the order
  // that pairs them with the writer's fields. Raises an Exception naming
  // the column, before any row, when it is not read from the source, not
  // mapped to a target column, not unique in the target for Append, or the
  // load type is neither Append nor Upsert. Opens the writer's
  // transaction (TUniDBWriter::StartTransactionEarly) before the read.
  // lookback (Upsert only) lowers the value the rows are read from: a
  // count, from a number; a duration, from a date and time as SQLite's
  // date functions read it (the result in the value's own form, never
  // above the value). Another pairing is refused.
  void Prepare(const std::string& column, TUniDBReader& reader, TUniDBWriter& writer,
               const TStringList& sourceNames, const TLookback& lookback = TLookback());

  // The INTEGER PRIMARY KEY column of the reader's source table (a
  // primary key of that column alone); raises an Exception naming the
  // table when it has none.
  static std::string IntegerPrimaryKey(TUniDBReader& reader);

  bool Active() const { return !FColumn.empty(); }
  // The source column, and the target column it is mapped to.
  const std::string& Column() const { return FColumn; }
  const std::string& TargetColumn() const { return FTargetColumn; }
  // The target's largest value before the item's rows.
  const TWatermark& Before() const { return FBefore; }
  // The target's largest value now (its own rows included); not known
  // when it cannot be read.
  TWatermark ReadAfter() const;
  // "Incremental by <column>: rows after <value>".
  std::string Description() const;

 private:
  TWatermark ReadLargest(TUniParam* value) const;
  // Lowers value (the target's largest) by lookback; raises with what
  // (the message's start) when the two do not go together.
  void LowerBy(const TLookback& lookback, TUniParam& value, const std::string& what);
  bool IsUniqueInTarget() const;

  std::string FColumn;
  std::string FTargetColumn;
  bool FInclusive = false;
  TUniDBWriter* FWriter = nullptr;
  TWatermark FBefore;
  // The value the rows are read from, as text, when a look-back lowered it.
  std::string FFrom;
};
