/*
 * Turns one configured item's options into the reader and writer that the record loop uses.
 * SetOptions hands over the non-owned options, then Prepare runs once per item in a fixed order:
 * source, destination writer, carrying, row window, writer set-up from the source, deletes of
 * missing rows, incremental narrowing. DoAfterDataReaderOpen checks the opened reader against the
 * writer. The reader, writer, carrying writer and helper objects stay in members from one item to
 * the next, so later items of an N-to-1 session reuse the first item's writer.
 */
#include "UConvertItem.h"

#include <cstdio>
#include <limits>

#include "UBadFileCreator.h"
#include "UConvertMiscOptions.h"
#include "UConvertRowsSelectOptions.h"
#include "UDataReader.h"
#include "UDataWriter.h"
#include "UDestOptions.h"
#include "UException.h"
#include "UIncrementalRange.h"
#include "ULog.h"
#include "UMissingRowsDeleter.h"
#include "UPartRowDataReader.h"
#include "USourceOptions.h"
#include "UStrUtils.h"
#include "UTableDestOptions.h"
#include "UTableStruct.h"
#include "UUniDBReader.h"
#include "UUniDBWriter.h"

// The three helpers live as long as the item object and are reused for every item; Prepare clears
// the two range helpers.
TConvertItem::TConvertItem()
    : FBadFileCreator(std::make_unique<TBadFileCreator>()),
      FIncremental(std::make_unique<TIncrementalRange>()),
      FMissingRows(std::make_unique<TMissingRowsDeleter>()) {}

TConvertItem::~TConvertItem() = default;

// Row selection and misc options may be null and are checked where used; a null source or
// destination makes Prepare raise.
void TConvertItem::SetOptions(TSourceOptions* source, TDestOptions* dest,
                              TConvertRowsSelectOptions* rowsSelect, TConvertMiscOptions* misc) {
  FSourceOptions = source;
  FDestOptions = dest;
  FRowsSelectOptions = rowsSelect;
  FMiscOptions = misc;
}

void TConvertItem::Prepare() {
  if (!FSourceOptions || !FDestOptions)
    throw Exception("TConvertItem.Prepare: item not configured");
  // The window of the previous item wraps a reader that is about to change.
  FDataReader = nullptr;
  // The window is destroyed on the next line; nulling both pointers first leaves nothing pointing
  // into it.
  FWindowedReader = nullptr;
  FPartRowReader.reset();

  FIncremental->Clear();
  FMissingRows->Clear();
  LogDebug("SourceOptions.PrepareConvert");
  FSourceOptions->PrepareRun();
  LogDebug("SourceOptions.DataReader");
  FDataReader = FSourceOptions->DataReader();
  // A table's reader reads every row unless this item is incremental (the
  // sample of the set-up above does not bind).
  auto* dbReader = dynamic_cast<TUniDBReader*>(FDataReader);
  if (dbReader) dbReader->ClearAfter();

  // In an N-to-1 session only the first item prepares the destination; later items keep
  // FDataWriter from the previous Prepare. For three items into one table, item 0 fetches the
  // writer and items 1 and 2 reuse it.
  if (!FDestOptions->IsNTo1 || FDestOptions->IsFirstItem) {
    LogDebug("DestOptions.PrepareConvert");
    FDestOptions->PrepareRun();
    LogDebug("DestOptions.DataWriter");
    FDataWriter = FDestOptions->DataWriter;
  }
  // Raised, for example, when a later N-to-1 item runs on a fresh object that never saw the first
  // item.
  if (!FDataWriter) throw Exception("TConvertItem.Prepare: no data writer");
  // Only database writers take the mismatch and commit settings; other writers skip them.
  if (TUniDBWriter* writer = DatabaseWriter()) {
    writer->SetKeepMismatches(FMiscOptions &&
                              FMiscOptions->KeepsMismatches(FDestOptions->CreatedFromDefinition));
    writer->SetRowsPerCommit(RowsPerCommit());
  }
  SetUpCarrying();

  LogDebug("ConfigDataReaderWithConvertRowsSelectOptions");
  ConfigDataReaderWithConvertRowsSelectOptions();

  if (FDataWriter->NeedInitBySourceTableStruct()) {
    LogDebug("FDataWriter.InitBySourceTableStruct");
    FDataWriter->InitBySourceTableStruct(FSourceOptions->TableStruct());
  }
  if (FDataWriter->NeedReadSourceSample()) {
    LogDebug("FDataWriter.ReadSourceSample");
    // The rows of the columns the writer's fields take, in its order.
    // Only the texts of the fields it weighs are read.
    std::vector<int> fields;
    // When SampleFields fills the list and returns true, only those columns' detection rows are
    // read; otherwise every detection row is.
    FDataWriter->ReadSourceSample(FDataWriter->SampleFields(fields)
                                      ? FSourceOptions->SelectedDetectionRows(fields)
                                      : FSourceOptions->SelectedDetectionRows());
  }
  // The deleter is prepared first so that it captures the reader's SQL before the incremental step
  // narrows the reader.
  PrepareMissingRows(dbReader);
  PrepareIncremental(dbReader);

  TLogger& log = TLog::GlobalLogger();
  // The debug info strings are built only when debug logging is on.
  if (!log.IsEnabled(llDebug)) return;
  log.Debug(FSourceOptions->GetDebugInfo());
  log.Debug(FDestOptions->GetDebugInfo());
  log.Debug(FDataReader->GetInfo());
  log.Debug(FDataWriter->GetInfo());
}

void TConvertItem::PrepareIncremental(TUniDBReader* reader) {
  auto* dest = dynamic_cast<TTableDestOptions*>(FDestOptions);
  if (!dest) return;
  // A blank column name falls back to the reader's integer primary key when IncrementalIntegerKey
  // is set; if that is empty too, the item is not incremental.
  std::string column = Trim(dest->DestTableOptions().IncrementalColumn);
  if (column.empty() && dest->DestTableOptions().IncrementalIntegerKey && reader)
    column = TIncrementalRange::IntegerPrimaryKey(*reader);
  if (column.empty()) return;
  TUniDBWriter* writer = DatabaseWriter();
  // A database reader and a database writer are both required, and the session must not be N-to-1.
  if (!reader || !writer || IsNTo1())
    throw Exception("Incremental by column \"" + column +
                    "\": an incremental copy reads one source table into one database table.");
  LogDebug("IncrementalRange.Prepare");
  FIncremental->Prepare(column, *reader, *writer, FSourceOptions->TableStruct().FieldNames(),
                        dest->DestTableOptions().IncrementalLookback);
}

void TConvertItem::PrepareMissingRows(TUniDBReader* reader) {
  auto* dest = dynamic_cast<TTableDestOptions*>(FDestOptions);
  if (!dest || !dest->DestTableOptions().DeleteMissing) return;
  const TDestTableOptions& options = dest->DestTableOptions();
  TUniDBWriter* writer = DatabaseWriter();
  if (!reader || !writer || IsNTo1())
    throw Exception(
        "Delete rows gone from the source: the deletes compare one source table with one "
        "database table.");
  LogDebug("MissingRowsDeleter.Prepare");
  FMissingRows->Prepare(options.MissingRowsKey(), options.AllowMassDelete, *reader, *writer,
                        FSourceOptions->TableStruct().FieldNames(), reader->Sql());
}

void TConvertItem::AfterWriterStart() {
  // The deletes run only for an item that PrepareMissingRows made active, and with the session's
  // Verify setting.
  if (!FMissingRows->Active()) return;
  LogDebug("MissingRowsDeleter.Run");
  FMissingRows->Run(Verify());
}

TUniDBWriter* TConvertItem::DatabaseWriter() const {
  return dynamic_cast<TUniDBWriter*>(FDataWriter);
}

// Case trace: items A and B share writer W with carrying on, so W keeps carrying. If B uses W2, W
// commits what it carries and stops, and W2 becomes the carrier. With carrying off, the old
// carrier is committed and the pointer becomes null.
void TConvertItem::SetUpCarrying() {
  TUniDBWriter* writer = DatabaseWriter();
  // An N-to-1 session already writes all its items in one run of its writer.
  const bool carry = FCarry && writer && !IsNTo1();
  if (FCarryingWriter && (FCarryingWriter != writer || !carry)) {
    // Carrying ends here: what the writer carries is stored first.
    FCarryingWriter->CommitCarried();
    FCarryingWriter->SetCarryTransaction(false);
  }
  FCarryingWriter = carry ? writer : nullptr;
  // An N-to-1 writer's carry setting is left untouched.
  if (writer && !IsNTo1()) writer->SetCarryTransaction(carry);
}

void TConvertItem::ConfigDataReaderWithConvertRowsSelectOptions() {
  if (!FRowsSelectOptions || !FRowsSelectOptions->IsPart()) return;
  // Checked against the count known before opening; DoAfterDataReaderOpen repeats it with the
  // count of the run.
  CheckSkipRows(FDataReader->GetRecordCount());
  FWindowedReader = FDataReader;
  const int limit = FRowsSelectOptions->RowLimit();
  // The window starts at a 1-based row, and a negative limit means no limit. For example, skip 10
  // with limit 5 yields rows 11 to 15.
  FPartRowReader = std::make_unique<TPartRowDataReader>(
      FDataReader, TRowCount(FRowsSelectOptions->RowsToSkip()) + 1,
      limit < 0 ? std::numeric_limits<TRowCount>::max() : limit);
  FDataReader = FPartRowReader.get();
}

// A count of zero or less passes, since no total is known then. With SkipRows 100, a count of 100
// raises and a count of 101 passes.
void TConvertItem::CheckSkipRows(TRowCount count) const {
  const int skip = FRowsSelectOptions->SkipRows;
  if (count > 0 && count <= skip)
    throw Exception("Error: Skip rows (" + IntToStr(skip) + ") >= Total rows (" + IntToStr(count) +
                    ")");
}

void TConvertItem::DoAfterDataReaderOpen() {
  // A reader learns its row count when it opens: the skip check runs again
  // on the count of the run.
  if (FPartRowReader) CheckSkipRows(FWindowedReader->GetRecordCount());
  FBadFileCreator->SetDataReader(FDataReader);
  const int readCount = FDataReader->GetFieldCount();
  const int writeCount = FDataWriter->GetFieldCount();
  // Checked with the counts taken before any trimming. For update or upsert, reading 3 columns
  // into 5 trims the writer's field names to the first 3; other load types keep all 5.
  if (writeCount > readCount) {
    // An update or upsert changes the columns the source gives values for:
    // the other columns of the row keep theirs rather than become NULL.
    auto* writer = dynamic_cast<TUniDBWriter*>(FDataWriter);
    TTableStruct* table = writer ? writer->TableStruct() : nullptr;
    const std::string loadType = table ? LowerCase(table->LoadType()) : std::string();
    if (loadType == "update" || loadType == "upsert") {
      TStringList& names = table->MutableFieldNames();
      while (names.Count() > readCount) names.Delete(names.Count() - 1);
    }
  }
  // Any writer taking at least as many columns as the reader passes; fewer raises with both counts
  // and the source's selected and origin column counts.
  if (writeCount >= readCount) return;
  char buf[256];
  // snprintf cuts the message to fit the 256-byte buffer.
  std::snprintf(
      buf, sizeof buf,
      "ReadColumnCount: %d > WriteColumnCount: %d, SourceOptions.SelectedColumnCount: %d, "
      "SourceOptions.OriginColumnCount: %d. ",
      readCount, writeCount, FSourceOptions->SelectedColumnCount(),
      FSourceOptions->OriginColumns().Count());
  throw Exception(buf);
}

int TConvertItem::ErrorsToAllow() const { return FMiscOptions ? FMiscOptions->ErrorsToAllow : 0; }

TRowCount TConvertItem::RowsPerCommit() const {
  // Without misc options, or with kCommitBySetting, the result is 0. kCommitAll maps to kAllRows,
  // and any other value passes through, so 500 stays 500.
  if (!FMiscOptions || FMiscOptions->RowsPerCommit == TConvertMiscOptions::kCommitBySetting)
    return 0;
  if (FMiscOptions->RowsPerCommit == TConvertMiscOptions::kCommitAll)
    return TWriteTransaction::kAllRows;
  return FMiscOptions->RowsPerCommit;
}

bool TConvertItem::Verify() const { return FMiscOptions && FMiscOptions->Verify; }

const TTableStruct* TConvertItem::SourceTableStruct() const {
  return FSourceOptions ? &FSourceOptions->TableStruct() : nullptr;
}

bool TConvertItem::NeedConvertData() const {
  // Without destination options the data is treated as needing conversion.
  return !FDestOptions || FDestOptions->NeedConvertData();
}

bool TConvertItem::IsNTo1() const { return FDestOptions && FDestOptions->IsNTo1; }

bool TConvertItem::IsFirstItem() const { return FDestOptions && FDestOptions->IsFirstItem; }

bool TConvertItem::IsLastItem() const { return FDestOptions && FDestOptions->IsLastItem; }
