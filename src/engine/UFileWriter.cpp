/*
 * Keeps the file name both as given and with its date macros expanded; the expanded name is used
 * for the description and for folder creation.
 */
#include "UFileWriter.h"

#include "UDBFunctions.h"
#include "UFileUtils.h"

void TFileWriter::SetFileName(const std::string& name) {
  FFileNameTemplate = name;
  FFileName = ExpandDateMacros(name);
}

std::string TFileWriter::GetDesc() const { return "To File: " + FFileName; }

void TFileWriter::InitBySourceTableStruct(const TTableStruct& source) {
  FFieldNames = source.FieldNames();
  FFieldKinds = source.FieldKinds();
}

void TFileWriter::ForceFolder() const {
  const std::string dir = ExtractFileDir(FFileName);
  // A bare file name has no folder part, so nothing is created.
  if (!dir.empty()) ForceFolders(dir);
}
