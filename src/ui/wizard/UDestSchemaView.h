// The destination schema: hidden for a database without schemas; the
// optional table grid lists the chosen schema's tables.
#pragma once

#include <string>

#include "UDataConvertView.h"
#include "UDestSchemaUIPackage.h"

class TDBDictionary;

class TDestSchemaView : public TDataConvertView {
 public:
  // dictionary: the destination's (not owned).
  TDestSchemaView(TDestSchemaUIPackage& package, TDBDictionary* dictionary);

  std::string Schema() const;
  // Selects the schema by name (ignoring case); an unknown non-empty name
  // selects the first entry. The table grid follows.
  void SelectSchema(const std::string& name);

 private:
  void FillTableGrid();
  TDestSchemaUIPackage& FPackage;
  TDBDictionary* FDictionary;
};
