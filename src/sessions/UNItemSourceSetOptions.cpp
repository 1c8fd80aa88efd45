/*
 * Joins the choice of source tables with one source options object that is pointed at each table
 * in turn. Saving and loading always handle the choice; the source's full keys are stored only for
 * N-to-1, otherwise just its instant key. SelectItem does the per-item setup during a run.
 */
#include "UNItemSourceSetOptions.h"

TNItemSourceSetOptions::TNItemSourceSetOptions(
    std::string itemType, std::string setType, std::unique_ptr<TSourceOptions> sourceOptions,
    std::unique_ptr<TSourceSetChoiceOptions> choiceOptions)
    : TSourceSetOptions(std::move(itemType), std::move(sourceOptions)),
      FSetType(std::move(setType)),
      FChoiceOptions(std::move(choiceOptions)) {
  // The source learns the set type at construction, before any load.
  FSourceOptions->SetType = FSetType;
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

void TNItemSourceSetOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  FChoiceOptions->SaveToFile(fileName, section);
  // For N-to-N only the source's instant key is saved; column selections live in the field maps.
  if (!IsNTo1()) {
    FSourceOptions->SaveInstantKey(fileName, section);
    return;
  }
  // Applying the container first makes the source's own "SourceSchema" equal the one the choice
  // just wrote.
  FChoiceOptions->ApplyContainerTo(*FSourceOptions);
  FSourceOptions->SaveToFile(fileName, section);
}

void TNItemSourceSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  FChoiceOptions->LoadFromFile(fileName, section);
  if (IsNTo1())
    FSourceOptions->LoadFromFile(fileName, section);
  else
    FSourceOptions->LoadInstantKey(fileName, section);
  // With no chosen table there is no first item to point at, so the source stays unprepared.
  if (FChoiceOptions->ItemCount() == 0) return;
  FChoiceOptions->ApplyContainerTo(*FSourceOptions);
  FSourceOptions->SetSourceItemName(FChoiceOptions->FirstItemName());
  FSourceOptions->PrepareConvert();
}

bool TNItemSourceSetOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TNItemSourceSetOptions>(other);
  // Beyond the choices, only ReadAsOneInstant of the sources is compared.
  return FChoiceOptions->IsEqual(*o.FChoiceOptions) &&
         FSourceOptions->ReadAsOneInstant == o.FSourceOptions->ReadAsOneInstant;
}

void TNItemSourceSetOptions::PrepareConvert() { FChoiceOptions->PrepareConvert(); }

void TNItemSourceSetOptions::MarkSucceededItems(const TStringList& names) {
  FChoiceOptions->MarkSucceededItems(names);
}

void TNItemSourceSetOptions::SelectItem(int index) {
  FChoiceOptions->ConfigSourceForItem(*FSourceOptions, index);
  // N-to-N clears the selection per item so the previous table's columns never carry over.
  if (FSetType == "SetTypeNToN") FSourceOptions->ClearSelectedColumns();
  FSourceOptions->PrepareConvert();
}

int TNItemSourceSetOptions::ItemCount() const { return FChoiceOptions->ItemCount(); }

std::string TNItemSourceSetOptions::GetSetDescription() const {
  return FChoiceOptions->GetContainerName();
}
