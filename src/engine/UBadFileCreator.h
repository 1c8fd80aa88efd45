// The bad file of an item: a comma-separated file with one line per
// rejected row holding the row's source values, created with the first
// rejected row and deleted at the end of an item that rejected none.
#pragma once

#include <memory>
#include <string>

#include "UObject.h"

class TDataReader;
class TTxtWriter;

// Per item: SetDataReader -> StartCreate -> AddBadRow per rejected row ->
// EndCreate. One creator serves every item of a session in turn.
//
// The file is UTF-8 with a byte-order mark; every value is between double
// quotes with inner double quotes doubled, so a CSV reader reads each value
// back as it was (line breaks inside values are turned into blanks so that
// a row stays on one line). Failures of the bad file are logged at debug
// level and never stop the copy; an unwritable location falls back to the
// folder "Tabulo" in the user's documents.
class TBadFileCreator : public TObject {
 public:
  TBadFileCreator();
  ~TBadFileCreator() override;

  // The reader of the item (not owned): the file's name and the columns.
  void SetDataReader(TDataReader* reader);
  void StartCreate();
  // Writes the reader's current row.
  void AddBadRow();
  bool HasBadRows() const { return FHasBadRows; }
  const std::string& FileName() const { return FFileName; }
  // The reader's current row (its first columns values) as a line of the
  // file holds it, without the line break.
  static std::string LineOf(TDataReader& reader, int columns);
  // Closes the file; deletes it when no row was written.
  void EndCreate();

 private:
  void OpenFile();

  std::string FFileName;
  bool FHasBadRows = false;
  bool FFileOpen = false;
  TDataReader* FDataReader = nullptr;
  int FColumnCount = 0;
  std::unique_ptr<TTxtWriter> FWriter;
};
