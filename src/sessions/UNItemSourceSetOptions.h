// The source side of a session of several tables: the choice of tables and
// one source that is pointed at each table in turn. Set type "SetTypeNTo1"
// (similar tables into one table) also stores the source's own keys, the
// column selection made on the first table; "SetTypeNToN" (tables to
// tables) keeps its column selections in the field maps.
#pragma once

#include <memory>
#include <string>

#include "USourceSetChoiceOptions.h"
#include "USourceSetOptions.h"

class TNItemSourceSetOptions : public TSourceSetOptions {
 public:
  TNItemSourceSetOptions(std::string itemType, std::string setType,
                         std::unique_ptr<TSourceOptions> sourceOptions,
                         std::unique_ptr<TSourceSetChoiceOptions> choiceOptions);
  ~TNItemSourceSetOptions() override;

  // The choice; for N-to-1 then the source, after it took the choice's
  // schema, so that the "SourceSchema" both write holds one value.
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  // The choice; for N-to-1 the source; then the source is pointed at the
  // first chosen table and prepared (nothing is prepared when no table is
  // chosen).
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // Compares the choices.
  bool IsEqual(const TDataConvertModel& other) const override;
  void PrepareConvert() override;

  void MarkSucceededItems(const TStringList& names) override;
  // Points the source at chosen item index; for N-to-N clears its column
  // selection; then prepares the source (reads its sample).
  void SelectItem(int index) override;
  int ItemCount() const override;
  std::string GetSetDescription() const override;

  const std::string& SetType() const { return FSetType; }
  bool IsNTo1() const { return FSetType == "SetTypeNTo1"; }
  TSourceSetChoiceOptions& ChoiceOptions() const { return *FChoiceOptions; }

 private:
  std::string FSetType;
  std::unique_ptr<TSourceSetChoiceOptions> FChoiceOptions;
};
