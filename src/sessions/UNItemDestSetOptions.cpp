/*
 * Hands saving, loading, comparing and preparing to the owned container options, the only part
 * that persists; the single destination from TDestSetOptions is pointed at each item's table by
 * ConfigItem.
 */
#include "UNItemDestSetOptions.h"

TNItemDestSetOptions::TNItemDestSetOptions(std::string itemType,
                                           std::unique_ptr<TDestOptions> destOptions,
                                           std::unique_ptr<TDestSetContainOptions> containOptions)
    : TDestSetOptions(std::move(itemType), std::move(destOptions)),
      FContainOptions(std::move(containOptions)) {}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

void TNItemDestSetOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  FContainOptions->SaveToFile(fileName, section);
}

void TNItemDestSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  FContainOptions->LoadFromFile(fileName, section);
}

bool TNItemDestSetOptions::IsEqual(const TDataConvertModel& other) const {
  // Only the containers are compared: two sets that differ only in their destination options count
  // as equal.
  return FContainOptions->IsEqual(*SameClass<TNItemDestSetOptions>(other).FContainOptions);
}

void TNItemDestSetOptions::PrepareConvert() { FContainOptions->PrepareConvert(); }

void TNItemDestSetOptions::ConfigItem(const std::string& destName) {
  // The name goes through the container's SafeItemName before the container configures
  // FDestOptions for that table.
  FContainOptions->ConfigDestForItem(*FDestOptions, FContainOptions->SafeItemName(destName));
}

std::string TNItemDestSetOptions::GetSetDescription() const {
  return FContainOptions->GetContainerName();
}
