// The field grid of a table destination: the choices are every field of
// the destination table, and the check adds the update key: an update key
// must be the destination of an included row.
#pragma once

#include "UFieldMapController.h"

class TTableFieldMapController : public TFieldMapController {
 public:
  // "Please check Update Key: " + key when no included row goes to the
  // load's update key (Update and Upsert only).
  bool CheckOptions() override;

 protected:
  TStringList DestFieldChoices() const override;
};
