// The table structure of a database side: fills itself from the data
// dictionary and from the result fields of a query.
#pragma once

#include <string>

#include "UTableStruct.h"

class TUniConnection;

class TDBTableStruct : public TTableStruct {
 public:
  // Binds the structure to its side's connection (not owned) and takes the
  // database kind from the connection's provider name.
  void SetConnection(TUniConnection* connection);
  TUniConnection* Connection() const { return FConnection; }

  // Reads the database type names of SchemaName.TableName from the data
  // dictionary, then the field names and kinds from the table's empty
  // result. Errors of the dictionary or the query propagate unchanged.
  void FillStruct();
  // Replaces all field names, the names in use and the kinds by the result
  // fields of select (run once, reading no row). Two result fields of the
  // same name raise the kind dictionary's duplicate error.
  void FetchFieldNamesAndTypes(const std::string& select);

 private:
  TUniConnection& CheckedConnection() const;

  TUniConnection* FConnection = nullptr;
};
