// The table structure of a database side: fills itself from the data
// dictionary and from the result fields of a query.
#pragma once

#include <string>
#include <vector>

#include "UDBDictionary.h"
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

  // The result columns of "select * from" a table: names and declared
  // types ("" for none), in order.
  struct TSelectColumns {
    std::vector<std::string> Names;
    std::vector<std::string> DeclaredTypes;
  };

  // Reads the database type names of SchemaName.TableName from the data
  // dictionary, and with them the field names and kinds of the columns
  // "select * from" the table lists (their declared types, as the table's
  // empty result tells them). A table the dictionary does not know is asked
  // for its empty result, whose error propagates unchanged, as do the
  // dictionary's. selectAll, when given, are the result columns of "select
  // * from" the table that a statement prepared a moment ago gave: the
  // field names and kinds are those columns'.
  void FillStruct(const TSelectColumns* selectAll = nullptr);
  // After a FillStruct that read every column of the table (the
  // dictionary knew it): true, and hidden tells whether the table has a
  // column that is not a plain stored one (a generated column, a virtual
  // table's hidden column). False otherwise.
  bool HiddenColumnsKnown(bool& hidden) const;
  // Every column of the table as that FillStruct read them, in order;
  // null when it did not.
  const std::vector<TDBDictionary::TListedColumn>* ListedColumns() const {
    return FColumnsListed ? &FListedColumns : nullptr;
  }
  // The generated columns FillStruct left out (the table computes them;
  // no value is written to them), in table order.
  const TStringList& GeneratedFieldNames() const { return FGeneratedFieldNames; }
  TStringList& GeneratedFieldNames() { return FGeneratedFieldNames; }
  // Replaces all field names, the names in use and the kinds by the result
  // fields of select (run once, reading no row). Two result fields of the
  // same name raise the kind dictionary's duplicate error.
  void FetchFieldNamesAndTypes(const std::string& select);

 private:
  TUniConnection& CheckedConnection() const;
  // The names and kinds an empty result of columns gives.
  void TakeFieldNamesAndTypes(const TSelectColumns& columns);
  // Moves generated column name from the field names to GeneratedFieldNames.
  void LeaveOutGenerated(const std::string& name);

  TDBObjectFactory* FFactory = nullptr;
  TUniConnection* FConnection = nullptr;
  TStringList FGeneratedFieldNames;
  std::vector<TDBDictionary::TListedColumn> FListedColumns;
  bool FColumnsListed = false;
};
