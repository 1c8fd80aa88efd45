// Moves "DestSchema" between the destination schema options and the schema
// combo.
#pragma once

#include "UDataConvertController.h"

class TDestSchemaController : public TDataConvertController {
 public:
  void CreateView() override;
  void SaveViewToOptions() override;
  void LoadOptionsToView() override;
  std::string Schema() const;
};
