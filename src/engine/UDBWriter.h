// The base of the database writers: the destination's table structure and
// the statement builder.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UDataWriter.h"
#include "UDateTally.h"
#include "USqlCreator.h"

class TDBWriter : public TDataWriter {
 public:
  TDBWriter();
  ~TDBWriter() override;

  // Keeps the structure (not owned; the destination options own it) and
  // hands it to the statement builder.
  void SetTableStruct(TTableStruct* structure);
  TTableStruct* TableStruct() const { return FTableStruct; }
  TSqlCreator& SqlCreator() const { return *FSqlCreator; }

  // The structure's field names.
  const TStringList& GetFieldNames() const override;
  bool NeedInitBySourceTableStruct() const override { return false; }
  // Some field's date format is "auto detect".
  bool NeedReadSourceSample() const override;
  // Lets the structure detect the "auto detect" date formats; its lines
  // for the log go to the date tally's notes.
  void ReadSourceSample(const std::vector<TStringList>& rows) override;
  bool SampleFields(std::vector<int>& fields) const override;
  TDateTally* DateTally() override { return &FDateTally; }

 protected:
  TTableStruct& CheckedStruct() const;

  TTableStruct* FTableStruct = nullptr;
  std::unique_ptr<TSqlCreator> FSqlCreator;
  TDateTally FDateTally;
};
