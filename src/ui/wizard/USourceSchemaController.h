// Moves the schema and the Show Views flag ("SourceSchema", "ShowViews")
// between the source schema options and their controls.
#pragma once

#include <string>

#include "UDataConvertController.h"

class TSourceSchemaView;

class TSourceSchemaController : public TDataConvertController {
 public:
  void CreateView() override;
  void SaveViewToOptions() override;
  void LoadOptionsToView() override;

  std::string Schema() const;
  bool ShowViews() const;
  TSourceSchemaView& SchemaView() const;
};
