// The six option objects of one session of a kind, built as the session
// object factory builds them, saved and loaded in the session's order.
#pragma once

#include <memory>
#include <string>

#include "U1ItemDestSetOptions.h"
#include "U1ItemSourceSetOptions.h"
#include "U1To1ItemMapOptions.h"
#include "UConvertMiscOptions.h"
#include "UConvertRowsSelectOptions.h"
#include "UConvertTypeOptions.h"
#include "UNItemDestSetOptions.h"
#include "UNItemSourceSetOptions.h"
#include "UNTo1ItemMapOptions.h"
#include "UNToNItemMapOptions.h"
#include "UQuerySourceOptions.h"
#include "USchemaChoiceOptions.h"
#include "USchemaContainOptions.h"
#include "UTableDestOptions.h"
#include "UTableSourceOptions.h"

// SessionParts owns all six models through unique_ptr.
struct SessionParts {
  explicit SessionParts(const std::string& kind)
      : Kind(TConvertTypeOptions::CreateFromConvertType(kind)) {
    // Only "Query" gives a query source; any other type gives a table source.
    auto sourceOf = [](const std::string& type) -> std::unique_ptr<TSourceOptions> {
      if (type == "Query") return std::make_unique<TQuerySourceOptions>();
      return std::make_unique<TTableSourceOptions>();
    };
    // 1-to-1 kinds use the source type of the kind, while both N kinds always read tables and
    // choose them through schema choice options.
    if (Kind->Is1To1()) {
      SourceSet =
          std::make_unique<T1ItemSourceSetOptions>(Kind->SourceType, sourceOf(Kind->SourceType));
      DestSet = std::make_unique<T1ItemDestSetOptions>(Kind->DestType,
                                                       std::make_unique<TTableDestOptions>());
      ItemMap = std::make_unique<T1To1ItemMapOptions>();
    } else if (Kind->IsNTo1()) {
      SourceSet = std::make_unique<TNItemSourceSetOptions>(
          "Table", "SetTypeNTo1", sourceOf("Table"), std::make_unique<TSchemaChoiceOptions>());
      DestSet = std::make_unique<T1ItemDestSetOptions>(Kind->DestType,
                                                       std::make_unique<TTableDestOptions>());
      ItemMap = std::make_unique<TNTo1ItemMapOptions>();
    } else {
      SourceSet = std::make_unique<TNItemSourceSetOptions>(
          "Table", "SetTypeNToN", sourceOf("Table"), std::make_unique<TSchemaChoiceOptions>());
      DestSet =
          std::make_unique<TNItemDestSetOptions>("Table", std::make_unique<TTableDestOptions>(),
                                                 std::make_unique<TSchemaContainOptions>());
      ItemMap = std::make_unique<TNToNItemMapOptions>();
    }
    // The item map keeps raw pointers to the two sets. Members are destroyed in reverse order of
    // declaration, so ItemMap goes before the sets it points to.
    ItemMap->SetSourceSet(SourceSet.get());
    ItemMap->SetDestSet(DestSet.get());
  }

  // Fixes the order Kind, SourceSet, DestSet, ItemMap, Rows, Misc that Save, Load and
  // FirstDifference share; i runs from 0 to kModels - 1.
  TDataConvertModel* Model(int i) const {
    TDataConvertModel* models[] = {Kind.get(),    SourceSet.get(), DestSet.get(),
                                   ItemMap.get(), Rows.get(),      Misc.get()};
    return models[i];
  }
  static constexpr int kModels = 6;

  // The models write in this order, so on a new section the key ConvertType, written by Kind,
  // comes before the others.
  void Save(const std::string& file, const std::string& section = "Load") {
    for (int i = 0; i < kModels; ++i) Model(i)->SaveToFile(file, section);
  }
  // Each model is prepared right after it is loaded, before the next model is loaded.
  void Load(const std::string& file, const std::string& section = "Load") {
    for (int i = 0; i < kModels; ++i) {
      Model(i)->LoadFromFile(file, section);
      Model(i)->PrepareConvert();
    }
  }
  // Index of the first model that differs, or -1.
  int FirstDifference(const SessionParts& other) const {
    // For example, when only Misc differs the result is 5.
    for (int i = 0; i < kModels; ++i)
      if (!Model(i)->IsEqual(*other.Model(i))) return i;
    return -1;
  }

  TSourceOptions& Source() const { return SourceSet->SourceOptions(); }
  TTableDestOptions& Dest() const {
    // All three branches build a TTableDestOptions destination, so the cast holds for every kind.
    return *TRttiUtil::CheckedCast<TTableDestOptions>(&DestSet->DestOptions());
  }
  TSchemaChoiceOptions& Choice() const {
    // Only the N-to-1 and N-to-N kinds build a TNItemSourceSetOptions; Contain needs the N-to-N
    // destination set.
    auto* n = TRttiUtil::CheckedCast<TNItemSourceSetOptions>(SourceSet.get());
    return *TRttiUtil::CheckedCast<TSchemaChoiceOptions>(&n->ChoiceOptions());
  }
  TSchemaContainOptions& Contain() const {
    auto* n = TRttiUtil::CheckedCast<TNItemDestSetOptions>(DestSet.get());
    return *TRttiUtil::CheckedCast<TSchemaContainOptions>(&n->ContainOptions());
  }
  TNToNItemMapOptions& NToN() const {
    return *TRttiUtil::CheckedCast<TNToNItemMapOptions>(ItemMap.get());
  }

  std::unique_ptr<TConvertTypeOptions> Kind;
  std::unique_ptr<TSourceSetOptions> SourceSet;
  std::unique_ptr<TDestSetOptions> DestSet;
  std::unique_ptr<TItemMapOptions> ItemMap;
  // Rows and Misc are the same for every kind, so their initializers build them instead of the
  // constructor.
  std::unique_ptr<TConvertRowsSelectOptions> Rows = std::make_unique<TConvertRowsSelectOptions>();
  std::unique_ptr<TConvertMiscOptions> Misc = std::make_unique<TConvertMiscOptions>();
};
