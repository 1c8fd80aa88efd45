// The source schema and "Show Views". A database without schemas hides the
// schema label and combo (Show Views then stands at the left). Checking
// Show Views or choosing another schema reports a change.
#pragma once

#include <string>

#include "UDataConvertView.h"
#include "USourceSchemaUIPackage.h"

class QComboBox;
class TDBDictionary;

class TSourceSchemaView : public TDataConvertView {
 public:
  // dictionary: the source's (not owned). The combo lists its schemas with
  // the current schema (else the default one) selected.
  TSourceSchemaView(TSourceSchemaUIPackage& package, TDBDictionary* dictionary);

  std::string Schema() const;
  // Selects by name ignoring case; a non-empty name that is not listed
  // shows "Source DB Schema: \"name\" not exists." and selects nothing new.
  void SelectSchema(const std::string& name);
  // The same on any source-schema combo (the table sets' step has its own).
  static void SelectSchemaIn(QComboBox* box, const std::string& name);
  bool ShowViews() const;
  void SetShowViews(bool show);

  // Only when schemas are listed: an empty schema text shows "choice or
  // input schema name".
  bool Validate() override;

 private:
  TSourceSchemaUIPackage& FPackage;
  TDBDictionary* FDictionary;
};
