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
// look-back of n from n below it (a number column), for sources that
// commit rows late. The largest
// value is read in the transaction the item writes in. With an index on
// the source column the read is a range scan ("where col > ? order by col",
// the value bound as a parameter).
#pragma once

#include <string>

#include "UConvertRunResult.h"
#include "UStringList.h"
#include "UUniParam.h"

class TUniDBReader;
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
  // lookback (Upsert only; 0: none) lowers the value the rows are read
  // from by that much; a text value cannot be lowered and is refused.
  void Prepare(const std::string& column, TUniDBReader& reader, TUniDBWriter& writer,
               const TStringList& sourceNames, long long lookback = 0);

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
  bool IsUniqueInTarget() const;

  std::string FColumn;
  std::string FTargetColumn;
  bool FInclusive = false;
  TUniDBWriter* FWriter = nullptr;
  TWatermark FBefore;
  // The value the rows are read from, as text, when a look-back lowered it.
  std::string FFrom;
};
