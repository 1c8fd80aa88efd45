/*
 * Holds the destination's table structure for the database writers, shares it with the statement
 * builder, and passes source sampling on to it.
 */
#include "UDBWriter.h"

#include "UException.h"
#include "UTableStruct.h"

TDBWriter::TDBWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {}

TDBWriter::~TDBWriter() = default;

void TDBWriter::SetTableStruct(TTableStruct* structure) {
  FTableStruct = structure;
  FSqlCreator->SetTableStruct(structure);
}

TTableStruct& TDBWriter::CheckedStruct() const {
  // Throws while SetTableStruct has given no structure; ReadSourceSample depends on it.
  if (!FTableStruct) throw Exception("FieldNames is not init.");
  return *FTableStruct;
}

const TStringList& TDBWriter::GetFieldNames() const {
  // Without a structure, an empty shared list gives a field count of 0.
  static const TStringList none;
  return FTableStruct ? FTableStruct->FieldNames() : none;
}

bool TDBWriter::NeedReadSourceSample() const {
  return FTableStruct && FTableStruct->HasAutoDetect();
}

void TDBWriter::ReadSourceSample(const std::vector<TStringList>& rows) {
  CheckedStruct().ReadSourceSample(rows);
  FDateTally.Notes = CheckedStruct().SampleNotes();
}

bool TDBWriter::SampleFields(std::vector<int>& fields) const {
  if (!FTableStruct) return false;
  fields = FTableStruct->AutoDetectPositions();
  return true;
}
