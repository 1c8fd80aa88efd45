// Automatic mapping: which destination table a source table goes to, and
// which destination field a source column goes to, by name.
#pragma once

#include <string>
#include <vector>

#include "UStringList.h"

class TDestOptions;
class TSourceOptions;
class TTableCreator;

class TAutoMapper {
 public:
  static constexpr const char* kToBeCreated = "To Be Created";

  // The destination for a source table among the choices: the source name's
  // file-name part (after the last "\" or ":") without its extension (from
  // the last "."), else that name cleaned by the creator's CleanTableName
  // (when a creator is given); both looked up without regard to case. The
  // choice as spelled in the list, or "To Be Created" when none matches.
  static std::string MapTable(const std::string& sourceName, const TStringList& choices,
                              const TTableCreator* creator);
  // Per source column, the index of its destination field or -1: the field
  // named like the trimmed column (any case), else like the column with
  // every ".", ":" and "\" made "_", else, when both sides have as many
  // entries, the field at the column's position.
  static std::vector<int> MapFields(const TStringList& columns, const TStringList& fields);
  // A destination without a stored field list: the source's origin columns
  // that MapFields maps to one of fields are selected, in source order, and
  // the destination's field list becomes their fields (format "auto
  // detect", no NULLIF text). Columns that map to no field (a generated
  // column of the source, which the target computes itself) are left out.
  static void MapColumnsToFields(TSourceOptions& source, TDestOptions& dest,
                                 const TStringList& fields);
  static std::string SanitizeFieldName(const std::string& name);
};
