// The table structure of a database side: fills itself from the data
// dictionary and from the result fields of a query.
#pragma once

#include <string>

#include "UTableStruct.h"

class TDBObjectFactory;
class TUniConnection;

class TDBTableStruct : public TTableStruct {
 public:
  // Keeps the database object factory of the structure's side (not owned)
  // and takes its database kind; the factory's connection and dictionary
  // serve FillStruct.
  void SetFactory(TDBObjectFactory* factory);
  TDBObjectFactory* Factory() const { return FFactory; }
  // Binds the structure to a connection alone (not owned), without a
  // factory: the kind comes from the provider name and FillStruct makes
  // its own dictionary.
  void SetConnection(TUniConnection* connection);
  TUniConnection* Connection() const;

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

  TDBObjectFactory* FFactory = nullptr;
  TUniConnection* FConnection = nullptr;
};
