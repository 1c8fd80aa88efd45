// The item being run: joins the item's source and destination options, row
// selection and error settings, and turns them into the ready reader and
// writer of the record loop.
#pragma once

#include <memory>

#include "URecordLoopItem.h"
#include "URowCount.h"

class TBadFileCreator;
class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TDataReader;
class TDataWriter;
class TDestOptions;
class TIncrementalRange;
class TMissingRowsDeleter;
class TSourceOptions;
class TUniDBReader;
class TUniDBWriter;

class TConvertItem : public TRecordLoopItem {
 public:
  TConvertItem();
  ~TConvertItem() override;

  // The options of the item to run next (not owned); set by the session's
  // ConfigOne.
  void SetOptions(TSourceOptions* source, TDestOptions* dest, TConvertRowsSelectOptions* rowsSelect,
                  TConvertMiscOptions* misc);

  // Prepares the source (sample, selection, table structure, reader) and,
  // unless this is a later item of an N-to-1 session, the destination and
  // its writer; wraps the reader for row selection; initialises the writer
  // from the source structure and sample; narrows the reader of an
  // incremental item (TIncrementalRange), after checking the key of one
  // that deletes rows gone from the source (TMissingRowsDeleter). Each
  // step is logged at debug level before it runs.
  void Prepare() override;
  // Repeats the skip-rows check on the opened source's row count, gives the
  // reader to the bad-file creator and refuses a reader that delivers more
  // columns than the writer takes.
  void DoAfterDataReaderOpen() override;
  // With "part" row selection: wraps the reader in a row window starting at
  // SkipRows + 1; raises "Error: Skip rows (n) >= Total rows (m)" when the
  // source is known to hold no row after the skipped ones.
  void ConfigDataReaderWithConvertRowsSelectOptions();

  TDataReader* DataReader() const override { return FDataReader; }
  TDataWriter* DataWriter() const override { return FDataWriter; }
  TBadFileCreator* BadFileCreator() const override { return FBadFileCreator.get(); }
  int ErrorsToAllow() const override;
  bool NeedConvertData() const;
  bool IsNTo1() const override;
  bool IsFirstItem() const override;
  bool IsLastItem() const override;
  // The session's "Verify" option.
  bool Verify() const override;
  // The source options' table structure.
  const TTableStruct* SourceTableStruct() const override;
  // The session's "RowsPerCommit" as TUniDBWriter::SetRowsPerCommit takes it.
  TRowCount RowsPerCommit() const;

  // With carrying on, the database writer of a session of separate items
  // (not N-to-1) leaves an item's last rows in the open transaction when
  // they are fewer than a batch, so that the next items' rows join them
  // (TUniDBWriter::SetCarryTransaction). Off by default.
  void SetCarryTransaction(bool on) { FCarry = on; }
  // The writer that carries rows between items, or null.
  TUniDBWriter* CarryingWriter() const { return FCarryingWriter; }
  // The item's writer when it writes to a database; null for other writers.
  TUniDBWriter* DatabaseWriter() const;

  // The rows of an incremental item (a table destination with
  // "IncrementalColumn"), set by Prepare; not active for other items.
  const TIncrementalRange& Incremental() const { return *FIncremental; }
  // The deletes of rows gone from the source of an item with
  // "DeleteMissing", checked by Prepare and run by AfterWriterStart; not
  // active for other items.
  TMissingRowsDeleter& MissingRows() const { return *FMissingRows; }
  void AfterWriterStart() override;

  TSourceOptions* SourceOptions() const { return FSourceOptions; }
  TDestOptions* DestOptions() const { return FDestOptions; }

 private:
  // Raises the skip error when the source is known to hold no row after
  // the skipped ones.
  void CheckSkipRows(TRowCount count) const;
  // The last step of Prepare for an incremental item: narrows the
  // database reader to the rows past the target's largest value.
  void PrepareIncremental(TUniDBReader* reader);
  // Checks the key of an item that deletes rows gone from the source,
  // before the reader is narrowed.
  void PrepareMissingRows(TUniDBReader* reader);
  // Hands the carrying choice to the item's database writer.
  void SetUpCarrying();

  TSourceOptions* FSourceOptions = nullptr;
  TDestOptions* FDestOptions = nullptr;
  TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
  TConvertMiscOptions* FMiscOptions = nullptr;
  TDataReader* FDataReader = nullptr;
  TDataWriter* FDataWriter = nullptr;
  // The row window around the source's reader, when row selection made one.
  std::unique_ptr<TDataReader> FPartRowReader;
  // The source's reader inside that window.
  TDataReader* FWindowedReader = nullptr;
  std::unique_ptr<TBadFileCreator> FBadFileCreator;
  bool FCarry = false;
  TUniDBWriter* FCarryingWriter = nullptr;
  std::unique_ptr<TIncrementalRange> FIncremental;
  std::unique_ptr<TMissingRowsDeleter> FMissingRows;
};
