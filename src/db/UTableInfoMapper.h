// Turns the description of a source table into the description of the table
// to create in the target: defaults simplified for the target, types mapped,
// indexes the target cannot hold dropped, auto-increment columns made keys.
#pragma once

#include <memory>
#include <string>

#include "UDBFieldTypeMap.h"
#include "UTableInfo.h"

class TDBDictionary;

class TTableInfoMapper {
 public:
  TTableInfoMapper();
  ~TTableInfoMapper();

  // The dictionary Map reads the source table from (the source role's
  // dictionary); not owned.
  void SetSourceDictionary(TDBDictionary* dictionary) { SourceDictionary_ = dictionary; }

  // A new description of the source table under the target schema and name.
  // Errors of the dictionary (a missing source table) propagate.
  std::unique_ptr<TTableInfo> Map(const std::string& sourceKind, const std::string& sourceSchema,
                                  const std::string& sourceTable, const std::string& targetKind,
                                  const std::string& targetSchema, const std::string& targetTable);
  // The mapping steps of Map on a description already read.
  void MapTableInfo(TTableInfo& info, const std::string& sourceKind, const std::string& targetKind);

  // The plain value inside a default expression: 'abc' gives abc, (0) gives
  // 0, (datetime('now')) gives now. Used between different kinds, where the
  // expression itself may mean nothing to the target.
  static std::string SimplifyDefaultValue(const std::string& value);

 private:
  void SetKinds(const std::string& sourceKind, const std::string& targetKind);
  void ConvertDefaultValuesBySourceDBType(TTableInfo& info) const;
  void MapFieldTypes(TTableInfo& info) const;
  void ConvertDefaultValuesByDestDBType(TTableInfo& info) const;
  void AdjustIndexes(TTableInfo& info) const;

  std::string SourceKind_, TargetKind_, SourceKey_, TargetKey_;
  std::unique_ptr<TDBFieldTypeMap> TypeMap_;
  TDBDictionary* SourceDictionary_ = nullptr;
};
