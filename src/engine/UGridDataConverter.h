// The record loop over a row-and-column reader and writer: copies the rows
// of one item, rejecting the rows that fail to read, to convert or to write
// into the bad file.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "UCopyPlan.h"
#include "UIterativeConverter.h"

class TBadFileCreator;
class TCopyVerifier;
class TVerifyOutcome;
class TDataReader;
class TDirectTableCopy;
class TDataWriter;
class TRecordLoopItem;
class TUniDBWriter;

// Per item: Init (item prepared, reader opened, bad file started) ->
// StartConvert (counters cleared, writer started, reader on row 1) -> one
// record per source row -> EndConvert (writer finished) -> Finalize (bad
// file closed, reader closed). In an N-to-1 session the writer starts with
// the first item and finishes with the last.
//
// Where the item copies a table of one SQLite file into a table of another
// (TDirectTableCopy), SQLite moves the rows first, every value through the
// same rules; the loop goes on row by row from the first row such a
// statement could not take.
//
// Per record: every column's value goes from the reader to the writer with
// its NULL flag and storage class, then the writer stores the row. A failing
// row is counted; its description goes to the status; the first 5 go to the
// log at error level, detailed write failures are logged at debug level for
// the first 20; rows that could be read go to the bad file.
class TGridDataConverter : public TIterativeConverter {
 public:
  TGridDataConverter();
  ~TGridDataConverter() override;

  // The item to run next (not owned); the executor sets it before Execute.
  void SetConvertItem(TRecordLoopItem* item) { FConvertItem = item; }
  TRecordLoopItem* ConvertItem() const { return FConvertItem; }
  // After the last item: lets go of a source file that items sharing a
  // transaction kept attached to the target.
  void EndSession();
  // Rows of the last item that SQLite copied itself.
  TRowCount DirectRows() const { return FDirectRowsTotal; }
  // What the verify after the last item found; nullptr when the item was
  // not verified (Verify off, or the item did not reach its end).
  const TVerifyOutcome* VerifyOutcome() const;

  // Planning: the items run row by row through every rule of the copy
  // while the caller keeps the target from changing (a rehearsal of its
  // connection); no bad file is written and nothing is verified. Each
  // item's plan is taken from its start to its end; the work of a normal
  // run does not change.
  void SetPlanning(bool on) { FPlanning = on; }
  bool Planning() const { return FPlanning; }
  // The plan of the last item (Done once the item reached its end).
  const TCopyPlan& Plan() const { return FPlan; }

 protected:
  void Init() override;
  void StartConvert() override;
  void EndConvert() override;
  void Finalize() override;
  bool HasNext() override;
  void Next() override;
  void ConvertOneRecord() override;
  void CalcTotalRows() override;
  TRowCount GetRowIndex() override;
  TRowCount ItemUnmatchedRows() override;
  // The loop has nothing more to copy.
  void Interrupted() override;

 private:
  void ReadError(const std::exception& e);
  void SetValueError(const std::exception& e, int column, std::string_view value);
  void WriteError(const std::exception& e);
  // Planning: the item's plan begins after the writer started, and ends
  // with the rows the item leaves in the target table.
  void BeginPlan();
  void EndPlan();
  // Planning: the census of the columns a failed value left unread.
  void PlanUnreadColumns(int from);
  // The reader's current row as the bad file holds it.
  std::string BadFileLine();
  bool WriterStartsHere() const;
  bool WriterEndsHere() const;
  // Copies what SQLite can copy itself; see the class comment.
  void CopyDirect();
  // The rows of a source that was opened without counting them.
  void CountSourceRows();
  // Starts the verify of the item when it asks for one.
  void StartVerify();
  // Unhooks the verify from the writer.
  void StopVerify();
  // At the end of a stopped item: the rows written before the stop are
  // kept (EndConvert commits them). When SQLite rolled them back with a
  // write a stop interrupted, or none were written (a Replace's delete
  // alone), the writer's run ends without them and the item counts the
  // rows that its earlier commits stored.
  void SettleStop();

  TRecordLoopItem* FConvertItem = nullptr;
  int FColumnCount = 0;
  TDataReader* FDataReader = nullptr;
  TDataWriter* FDataWriter = nullptr;
  TBadFileCreator* FBadFileCreator = nullptr;
  std::unique_ptr<TDirectTableCopy> FDirect;
  std::unique_ptr<TCopyVerifier> FVerifier;
  bool FVerifying = false;
  // Rows copied by SQLite that the reader has not moved past; all rows of
  // the item were copied so (the loop has nothing to read).
  TRowCount FDirectRows = 0;
  TRowCount FDirectRowsTotal = 0;
  bool FDirectDone = false;
  // The writer's unmatched rows before this item (an N-to-1 writer runs
  // across items).
  TRowCount FUnmatchedBefore = 0;
  // A stop ended the writer's run (Interrupted): the item has nothing to
  // finish.
  bool FAbandoned = false;
  // The writer's run is going (BeforeWork done, here or by an earlier item
  // into the same table).
  bool FWriterStarted = false;
  bool FPlanning = false;
  TCopyPlan FPlan;
  // Planning: the item's database writer, from BeginPlan to EndPlan.
  TUniDBWriter* FPlanWriter = nullptr;
  // Planning: rows of the target table when the item began (-1: unknown).
  TRowCount FPlanTableRows = -1;
};
