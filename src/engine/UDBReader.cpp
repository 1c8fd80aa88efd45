/*
 * Builds a database reader's description and its bad-file path from the source options the reader
 * holds.
 */
#include "UDBReader.h"

#include "UAppFolders.h"
#include "UException.h"
#include "UFileUtils.h"
#include "UStrUtils.h"

std::string TDBReader::GetDesc() const {
  // Any source type other than "Table", compared ignoring case, counts as a query.
  if (!SameText(FSourceType, "Table")) return "From Query: " + FSql;
  if (!FSchemaName.empty()) return "From Table: " + FSchemaName + "." + FTableName;
  return "From Table: " + FTableName;
}

std::string TDBReader::GetBadFileName() const {
  const std::string folder = GetDocumentsFolder() + "/Tabulo";
  try {
    ForceFolders(folder);
  } catch (const Exception&) {
    // Not reported here: opening the bad file in the folder then fails.
  }
  std::string name = LowerCase(FTableName);
  // A NUL byte is replaced as well as a slash.
  for (char& c : name)
    if (c == '/' || c == '\0') c = '_';
  return folder + "/" + name + "_bad.csv";
}
