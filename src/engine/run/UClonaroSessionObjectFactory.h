// This system's session object factory: the four session kinds of tables
// and queries, their extensions and file settings, and the classes of their
// table and query sources and table destinations.
#pragma once

#include "UConvertSessionObjectFactory.h"

class TClonaroSessionObjectFactory : public TConvertSessionObjectFactory {
 public:
  // Fills every table; also registers the option classes with the class
  // registry.
  TClonaroSessionObjectFactory();

  // Only for the type "TableSet"; any other raises
  // "TClonaroSessionObjectFactory.<operation> Error SourceType: " (or
  // "DestType: ") + type.
  std::unique_ptr<TDataConvertModel> NewItemMapSourceColumnOptions(
      const std::string& sourceType) override;
  std::unique_ptr<TDataConvertModel> NewItemMapDestColumnOptions(
      const std::string& destType) override;
  // The field map grid of this system hides its NULLIF column.
  bool ShowNullIfColumn() const override { return false; }

  // Registers the option classes that the name table names.
  static void RegisterOptionClasses();

 protected:
  // ".uld" TableToTable, ".ulq" QueryToTable, ".ula" TableSetToTableSet,
  // ".uls" TableSetToTable.
  void RegisterSessionKinds() override;
  void RegisterFileSettings() override;
  void RegisterClassNames() override;
};
