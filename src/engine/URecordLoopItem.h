// What the record loop needs of the item it copies: the prepared reader,
// writer and bad-file creator, the error limit, and where the item stands
// in a session that writes several items into one table. The convert item
// of a session implements it; the record loop sees nothing else of the
// session.
#pragma once

#include "UObject.h"

class TBadFileCreator;
class TDataReader;
class TDataWriter;
class TTableStruct;

class TRecordLoopItem : public TObject {
 public:
  // Builds the reader and the writer of the item.
  virtual void Prepare() = 0;
  // Called right after the reader was opened: hands the reader to the
  // bad-file creator and checks the column counts.
  virtual void DoAfterDataReaderOpen() = 0;
  // Not owned by the caller; valid after Prepare.
  virtual TDataReader* DataReader() const = 0;
  virtual TDataWriter* DataWriter() const = 0;
  virtual TBadFileCreator* BadFileCreator() const = 0;
  // Rejected rows allowed before the loop stops; 0 or less: no limit.
  virtual int ErrorsToAllow() const = 0;
  // Several items write into one table through one writer (N to 1); the
  // writer starts with the first item and finishes with the last.
  virtual bool IsNTo1() const = 0;
  virtual bool IsFirstItem() const = 0;
  virtual bool IsLastItem() const = 0;
  // After the item, check that the target holds what was sent.
  virtual bool Verify() const { return false; }
  // Called once the writer has begun the item's run (BeforeWork: its
  // transaction open), before the first row: the item's own changes of
  // the target that go with its rows. A failure ends the item.
  virtual void AfterWriterStart() {}
  // The structure of the source as Prepare read it; null when there is
  // none (the base).
  virtual const TTableStruct* SourceTableStruct() const { return nullptr; }
};
