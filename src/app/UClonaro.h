// The copier: both sides of kind "Sqlite", the fixed date/time text, and
// the main window in window mode.
#pragma once

#include "UDBConvertApp.h"

class TClonaro : public TDBConvertApp {
 public:
  // Runs the main window titled "Tabulo" until it closes.
  void RunGUI() override;

 protected:
  // A TClonaroSessionObjectFactory.
  void CreateSessionObjectFactory() override;
  bool UseFixedDateTimeText() const override { return true; }
  void InitSourceDBType() override { FSourceDBType = "Sqlite"; }
  void InitDestDBType() override { FDestDBType = "Sqlite"; }
};
