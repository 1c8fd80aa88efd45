#include "UGridDataConverter.h"

#include <algorithm>

#include "UAppHooks.h"
#include "UBadFileCreator.h"
#include "UCopyVerifier.h"
#include "UDBFunctions.h"
#include "UDataReader.h"
#include "UDataWriter.h"
#include "UDirectTableCopy.h"
#include "UException.h"
#include "UFileUtils.h"
#include "ULog.h"
#include "URecordLoopItem.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UTableStruct.h"
#include "UUniDBReader.h"
#include "UUniDBWriter.h"

namespace {

TLogger& Log() { return TLog::GlobalLogger(); }

}  // namespace

TGridDataConverter::TGridDataConverter()
    : FDirect(std::make_unique<TDirectTableCopy>()), FVerifier(std::make_unique<TCopyVerifier>()) {
  FDirect->SetProgress([this](TRowCount rows) {
    FStatus->ConvertedRows = FDirectRows + rows;
    FStatus->RaiseProgress();
    TAppHooks::ProcessMessages();
  });
}

TGridDataConverter::~TGridDataConverter() = default;

void TGridDataConverter::EndSession() { FDirect->ReleaseSource(); }

const TVerifyOutcome* TGridDataConverter::VerifyOutcome() const {
  return FVerifying && FVerifier->Outcome().Done ? &FVerifier->Outcome() : nullptr;
}

void TGridDataConverter::StartVerify() {
  FVerifying = false;
  auto* writer = dynamic_cast<TUniDBWriter*>(FDataWriter);
  if (!FConvertItem->Verify() || !writer || !writer->TableStruct()) return;
  // The verify file goes beside the bad file, else beside the target.
  std::string folder = FBadFileCreator && !FBadFileCreator->FileName().empty()
                           ? ExtractFileDir(FBadFileCreator->FileName())
                           : std::string();
  if (folder.empty() && writer->Connection()) folder = ExtractFileDir(writer->Connection()->Database());
  const bool emptied = WriterStartsHere() && SameText(writer->TableStruct()->LoadType(), "Replace");
  FVerifier->BeginItem(*writer, folder, emptied);
  writer->SetWriteObserver(FVerifier.get());
  FVerifying = true;
}

void TGridDataConverter::StopVerify() {
  if (auto* writer = dynamic_cast<TUniDBWriter*>(FDataWriter)) writer->SetWriteObserver(nullptr);
  FVerifier->Abandon();
}

bool TGridDataConverter::WriterStartsHere() const {
  return !FConvertItem->IsNTo1() || FConvertItem->IsFirstItem();
}

bool TGridDataConverter::WriterEndsHere() const {
  return !FConvertItem->IsNTo1() || FConvertItem->IsLastItem();
}

void TGridDataConverter::Init() {
  FDataReader = nullptr;
  FDataWriter = nullptr;
  FBadFileCreator = nullptr;
  if (!FConvertItem) throw Exception("TGridDataConverter: no convert item");
  LogDebug("TGridDataConverter.Init ConvertItem.Prepare");
  FConvertItem->Prepare();
  LogDebug("TGridDataConverter.Init DataReader");
  FDataReader = FConvertItem->DataReader();
  LogDebug("TGridDataConverter.Init DataWriter");
  FDataWriter = FConvertItem->DataWriter();
  LogDebug("TGridDataConverter.Init BadFileCreator");
  // A plan writes no bad file: it keeps the first rejected rows itself.
  FBadFileCreator = FPlanning ? nullptr : FConvertItem->BadFileCreator();
  FErrorsToAllow = FConvertItem->ErrorsToAllow();
  FPlanWriter = nullptr;
  if (FPlanning) FPlan = TCopyPlan();
  if (!FDataReader) throw Exception("TGridDataConverter: no data reader");
  if (!FDataWriter) throw Exception("TGridDataConverter: no data writer");
  FStatus->SourceDesc = FDataReader->GetDesc();
  FStatus->DestDesc = FDataWriter->GetDesc();
  LogDebug("TGridDataConverter.SetupNeedDebugOnRecordLevel: -1");
  // A table that SQLite may copy itself is not counted first: the copy
  // learns its rows without reading the source an extra time.
  auto* dbReader = dynamic_cast<TUniDBReader*>(FDataReader);
  if (dbReader)
    dbReader->SetCountOnOpen(
        FPlanning || !TDirectTableCopy::MayCopy(FDataReader, FDataWriter, FConvertItem->IsNTo1()));
  LogDebug("TGridDataConverter.Init DataReader.Open");
  FDataReader->Open();
  if (dbReader) dbReader->SetCountOnOpen(true);
  LogDebug("TGridDataConverter.Init ConvertItem.DoAfterDataReaderOpen");
  FConvertItem->DoAfterDataReaderOpen();
  LogDebug("TGridDataConverter.Init BadFileCreator.StartCreate");
  if (FBadFileCreator) FBadFileCreator->StartCreate();
  FColumnCount = FDataReader->GetFieldCount();
}

void TGridDataConverter::CalcTotalRows() {
  FStatus->TotalRows = FDataReader->GetRecordCount();
  TLogger& log = Log();
  if (log.IsEnabled(llDebug)) log.Debug("CalcTotalRows: " + IntToStr(FStatus->TotalRows));
}

void TGridDataConverter::StartConvert() {
  // Nothing of this item is counted until its status starts.
  FStatus->ConvertedRows = 0;
  FStatus->ErrorCount = 0;
  FAbandoned = false;
  // In several items into one table the writer started with the first.
  FWriterStarted = !WriterStartsHere();
  TIterativeConverter::StartConvert();
  // The writer counts the date texts it keeps per item; what its sampling
  // noted goes with the first item it writes.
  if (TDateTally* dates = FDataWriter->DateTally()) {
    dates->Reset();
    FStatus->DateNotes = std::move(dates->Notes);
    dates->Notes.clear();
  }
  FVerifying = false;
  FDirectRows = 0;
  FDirectRowsTotal = 0;
  FDirectDone = false;
  // The source is attached before the writer opens the item's transaction.
  // A plan looks at every value: it goes row by row.
  const bool direct =
      !FPlanning && FDirect->Prepare(FDataReader, FDataWriter, FConvertItem->IsNTo1(),
                                     FConvertItem->SourceTableStruct());
  try {
    if (WriterStartsHere()) {
      LogDebug("TGridDataConverter.StartConvert DataWriter.BeforeWork");
      FDataWriter->BeforeWork();
      FWriterStarted = true;
      LogDebug("TGridDataConverter.StartConvert ConvertItem.AfterWriterStart");
      FConvertItem->AfterWriterStart();
    }
    // Several tables into one table share the writer's run: a failing item
    // takes back only its own rows.
    if (FConvertItem->IsNTo1())
      if (auto* writer = dynamic_cast<TUniDBWriter*>(FDataWriter)) writer->Transaction().MarkItem();
    FUnmatchedBefore = FDataWriter->UnmatchedRows();
    if (FPlanning)
      BeginPlan();
    else
      StartVerify();
    LogDebug("TGridDataConverter.StartConvert DataReader.GotoIndex");
    FDataReader->GotoIndex(1);
    LogDebug("TGridDataConverter.StartConvert Done");
  } catch (const EOperationInterrupted&) {
    throw;  // a stop: Interrupted settles the item
  } catch (const Exception& e) {
    ReportError(e);
    throw Exception(e.what());
  }
  if (direct) {
    // A verified copy inside SQLite digests what it sends as it sends it.
    std::vector<int> fields;
    int alias = -1;
    if (!FVerifying || !FVerifier->DigestFields(fields, alias)) fields.clear();
    FDirect->SetSentDigest(std::move(fields), alias);
  }
  if (direct && FDirect->Start()) {
    // A count the reader gives is kept; otherwise the rowids bound it.
    if (FStatus->TotalRows < 0) FStatus->TotalRows = FDirect->RowsAtMost();
    CopyDirect();
  } else if (FStatus->TotalRows < 0) {
    CountSourceRows();
  }
}

void TGridDataConverter::CountSourceRows() {
  auto* reader = dynamic_cast<TUniDBReader*>(FDataReader);
  if (!reader) return;
  reader->CountRecords();
  CalcTotalRows();
}

void TGridDataConverter::CopyDirect() {
  FMaybeExceptReason = "DirectCopy";
  for (;;) {
    if (FStopRequested) {
      FDirectDone = true;
      return;
    }
    TRowCount rows = 0;
    // As in the loop, a known total is not passed.
    const TRowCount left = FStatus->TotalRows < 0 ? -1 : FStatus->TotalRows - FDirectRows;
    const int64_t from = FDirect->NextFrom();
    FVerifier->BeforeDirectBatch();
    const TDirectTableCopy::TStep step = FDirect->CopyBatch(rows, left);
    FVerifier->DirectBatch(FDirect->SentRowsSql(), from, rows, FDirect->SentDigest());
    FDirectRows += rows;
    FDirectRowsTotal += rows;
    FStatus->ConvertedRows = FDirectRows;
    FStatus->RaiseProgress();
    TAppHooks::ProcessMessages();
    if (step == TDirectTableCopy::TStep::Done) {
      FDirectDone = true;
      return;
    }
    if (step == TDirectTableCopy::TStep::Failed) {
      // The reader goes past the copied rows and counts them itself.
      LogDebug("TGridDataConverter.CopyDirect row by row from row " + IntToStr(FDirectRows + 1));
      FDirect->PlaceReader(FDirectRows);
      FDirectRows = 0;
      CalcTotalRows();
      return;
    }
  }
}

void TGridDataConverter::Interrupted() {
  FDirectDone = true;
  LogDebug("TGridDataConverter.Interrupted at row " + IntToStr(GetRowIndex()));
}

void TGridDataConverter::SettleStop() {
  auto* writer = dynamic_cast<TUniDBWriter*>(FDataWriter);
  if (!FWriterStarted) {
    // Stopped before the writer had begun (or while it began): what it
    // did (a Replace's delete) goes back.
    if (writer) writer->AbandonRun();
    FAbandoned = true;
    return;
  }
  if (!writer || !writer->Transaction().InRun()) return;
  const TWriteTransaction& transaction = writer->Transaction();
  // SQLite rolled back the open transaction with a write it interrupted.
  const bool lost = transaction.UsesTransactions() && writer->Connection() &&
                    !writer->Connection()->InTransaction() &&
                    transaction.RunRows() > transaction.RunCommitted();
  // Rows written and still in the open transaction are kept, as a stop
  // between two records keeps them. A stop before the first row keeps the
  // target as it was (a Replace's delete goes back too).
  if (!lost && transaction.RunRows() > 0) return;
  writer->AbandonRun();
  FStatus->ConvertedRows = writer->CommittedRowsOfRun();
  FAbandoned = true;
}

void TGridDataConverter::EndConvert() {
  if (FStopRequested) SettleStop();
  if (FAbandoned) {
    StopVerify();
    FStatus->Finish();
    return;
  }
  if (FPlanning) EndPlan();
  try {
    // A stopped run ends here, also in the middle of several items into
    // one table: what was written is committed.
    if (WriterEndsHere() || FStopRequested) {
      LogDebug("TGridDataConverter.EndConvert DataWriter.AfterWork");
      FDataWriter->AfterWork();
    }
    LogDebug("TGridDataConverter.EndConvert Done");
  } catch (const Exception& e) {
    ReportError(e);
    FFinishError = e.what();
    return;
  }
  if (FBadFileCreator && FBadFileCreator->HasBadRows())
    ReportError("Please see the Bad File: " + FBadFileCreator->FileName() + ".");
  // The rows are written (committed, or waiting in the open transaction of
  // the same connection): the check reads them back. A stopped item is
  // not verified.
  if (FVerifying && !FStopRequested) FVerifier->EndItem(FStatus->ConvertedRows);
  // A stop during the verify leaves the item unverified.
  StopVerify();
  if (TDateTally* dates = FDataWriter->DateTally()) {
    FStatus->UnconvertedFields = dates->Fields(FDataWriter->GetFieldNames().Items());
    FStatus->ValuesUnconverted = dates->Total();
  }
  TIterativeConverter::EndConvert();
}

void TGridDataConverter::Finalize() {
  StopVerify();
  FDirect->Finish();
  if (FBadFileCreator) FBadFileCreator->EndCreate();
  if (FDataReader) FDataReader->Close();
}

bool TGridDataConverter::HasNext() { return !FDirectDone && FDataReader->HasNext(); }

void TGridDataConverter::Next() { FDataReader->Next(); }

TRowCount TGridDataConverter::ItemUnmatchedRows() {
  return FDataWriter ? FDataWriter->UnmatchedRows() - FUnmatchedBefore : 0;
}

TRowCount TGridDataConverter::GetRowIndex() {
  return FDataReader ? FDataReader->GetRowIndex() + FDirectRows : 0;
}

void TGridDataConverter::ConvertOneRecord() {
  FDataWriter->BeginRecord();
  for (int c = 0; c < FColumnCount; ++c) {
    TFieldValue value;
    try {
      value = FDataReader->FilteredFieldValue(c);
    } catch (const EDatabaseStorageError&) {
      throw;  // the file fails, not the row: the item ends
    } catch (const EOperationInterrupted&) {
      throw;  // a stop, not the row
    } catch (const Exception& e) {
      TLogger& log = Log();
      if (log.IsEnabled(llDebug))
        log.Debug("TGridDataConverter.ConvertOneRecord DataReader.FilteredValue(" + IntToStr(c) +
                  ")");
      ReadError(e);
      return;
    }
    try {
      FDataWriter->SetValue(c, value);
    } catch (const Exception& e) {
      TLogger& log = Log();
      if (log.IsEnabled(llDebug))
        log.Debug("TGridDataConverter.ConvertOneRecord DataWriter.SetValue(" + IntToStr(c) + ")");
      if (FPlanning) {
        FPlan.ValueRejected(c, value.Text(), value.StorageClass, e.what());
        PlanUnreadColumns(c + 1);
      }
      SetValueError(e, c, value.Text());
      return;
    }
    if (FPlanWriter)
      FPlan.Value(c, value.Text(), value.StorageClass, FPlanWriter->BoundValue(c),
                  FPlanWriter->LastFormat());
  }
  try {
    FDataWriter->Write();
  } catch (const EDatabaseStorageError&) {
    throw;  // the file fails, not the row: the item ends
  } catch (const EOperationInterrupted&) {
    throw;  // a stop, not the row
  } catch (const Exception& e) {
    TLogger& log = Log();
    if (FStatus->ErrorCount < 20) {
      if (log.IsEnabled(llDebug))
        log.Debug("TGridDataConverter.ConvertOneRecord DataWriter.Write " +
                  FDataReader->GetPositionText() + ": " + e.what());
    } else if (FStatus->ErrorCount == 20) {
      LogDebug("TGridDataConverter.ConvertOneRecord DataWriter.Write Error Count>20");
    }
    WriteError(e);
  }
}

void TGridDataConverter::ReadError(const std::exception& e) {
  ++FStatus->ErrorCount;
  if (FPlanning) FPlan.RowRejected(e.what(), std::string());
  ReportRowError("Read Data Error, at: " + FDataReader->GetPositionText(), e);
}

void TGridDataConverter::SetValueError(const std::exception& e, int column,
                                       std::string_view value) {
  ++FStatus->ErrorCount;
  const std::string text = "Set Value Error, at " + FDataReader->GetPositionText() +
                           ", Col: " + IntToStr(column) + " [" + FDataReader->GetFieldName(column) +
                           "]" + ", Value: " + std::string(value);
  if (FBadFileCreator) FBadFileCreator->AddBadRow();
  if (FPlanning) FPlan.RowRejected(e.what(), BadFileLine());
  ReportRowError(text, e);
}

void TGridDataConverter::WriteError(const std::exception& e) {
  ++FStatus->ErrorCount;
  std::string text = "Write Data Error, at: " + FDataReader->GetPositionText() + "\r\n";
  for (int i = 0; i < FColumnCount; ++i) {
    const std::string v = Trim(FDataReader->GetValue(i));
    text += "Col: " + IntToStr(i) + "  Value: " + v +
            "  Length: " + IntToStr(int64_t(Utf8Length(v))) + "\r\n";
  }
  if (FBadFileCreator) FBadFileCreator->AddBadRow();
  if (FPlanning) {
    const int c = FPlan.ColumnNamedIn(e.what());
    if (c >= 0) {
      const TFieldValue value = FDataReader->GetFieldValue(c);
      FPlan.ValueRefused(c, value.IsNull() ? std::string_view("NULL") : value.Text(), e.what());
    }
    FPlan.RowRejected(e.what(), BadFileLine());
  }
  ReportRowError(text, e);
}

std::string TGridDataConverter::BadFileLine() {
  return TBadFileCreator::LineOf(*FDataReader, FColumnCount);
}

void TGridDataConverter::PlanUnreadColumns(int from) {
  for (int c = from; c < FColumnCount; ++c) {
    try {
      const TFieldValue value = FDataReader->FilteredFieldValue(c);
      ++FPlan.Columns[size_t(c)].Classes[size_t(value.StorageClass)];
    } catch (const Exception&) {
      // The run does not read it either: it stays out of the census.
    }
  }
}

void TGridDataConverter::BeginPlan() {
  std::vector<std::string> columns;
  for (int c = 0; c < FColumnCount; ++c) columns.push_back(FDataReader->GetFieldName(c));
  const TStringList& fields = FDataWriter->GetFieldNames();
  FPlan.Begin(columns, std::vector<std::string>(fields.Items().begin(), fields.Items().end()));
  FPlanWriter = dynamic_cast<TUniDBWriter*>(FDataWriter);
  FPlanTableRows = FPlanWriter ? FPlanWriter->TableRows() : -1;
}

void TGridDataConverter::EndPlan() {
  FPlan.Rows = FStatus->ConvertedRows;
  FPlan.RowsUnmatched = ItemUnmatchedRows();
  FPlan.RowsInsert = FPlan.Rows;
  FPlan.RowsUpdate = 0;
  auto* writer = dynamic_cast<TUniDBWriter*>(FDataWriter);
  const std::string loadType =
      writer && writer->TableStruct() ? writer->TableStruct()->LoadType() : std::string();
  if (SameText(loadType, "Update") || SameText(loadType, "Upsert")) {
    // New rows are those the table gained; the others changed a row.
    const TRowCount after = writer->TableRows();
    if (FPlanTableRows >= 0 && after >= 0) {
      FPlan.RowsInsert = std::clamp<TRowCount>(after - FPlanTableRows, 0, FPlan.Rows);
      FPlan.RowsUpdate = FPlan.Rows - FPlan.RowsInsert;
    }
  }
  FPlan.SetDone(true);
  FPlanWriter = nullptr;
}
