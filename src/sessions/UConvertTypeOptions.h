// The session kind: "ConvertType" (source kind + "To" + destination kind),
// "SourceType", "DestType" and "SourceStoreType". Its predicates choose the
// classes of a session everywhere.
#pragma once

#include <memory>
#include <string>

#include "UDataConvertModel.h"

class TConvertTypeOptions : public TDataConvertModel {
 public:
  TConvertTypeOptions() = default;

  // ConvertType := kind; SourceType and DestType from the text before and
  // after the first "To" ("TableSetToTable" gives "TableSet" and "Table").
  static std::unique_ptr<TConvertTypeOptions> CreateFromConvertType(const std::string& kind);
  // The kind read from a session file: the first of the sections "Load",
  // "Unload", "Import", "Export", "Convert" whose header occurs in the file
  // (in any letter case); null when there is none or when its SourceType or
  // DestType is empty.
  static std::unique_ptr<TConvertTypeOptions> CreateFromSessionFile(const std::string& fileName);
  // A copy; an empty SourceType or DestType is filled from ConvertType.
  static std::unique_ptr<TConvertTypeOptions> Clone(const TConvertTypeOptions& other);

  void SaveToFile(const std::string& fileName, const std::string& section) override;
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  bool IsEqual(const TDataConvertModel& other) const override;

  // Neither type is a set type (a set type contains "Set").
  bool Is1To1() const;
  // The source type is a set type and the destination type is not.
  bool IsNTo1() const;
  // Both are set types.
  bool IsNToN() const;
  // The text before "Set" ("TableSet" gives "Table").
  static std::string ItemTypeOfSet(const std::string& type);
  static bool IsSetType(const std::string& type);
  // "ConvertType: %s, SourceType: %s, DestType: %s, SourceStoreType: %s".
  std::string ToText() const;

  std::string ConvertType;
  std::string SourceType;
  std::string DestType;
  std::string SourceStoreType;

 private:
  void FillTypesFromConvertType();
};
