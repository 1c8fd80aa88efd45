/*
 * Matches source names to destination tables and source columns to destination fields.
 * MapColumnsToFields rebuilds both the source's column selection and the destination's field list
 * from the result of MapFields.
 */
#include "UAutoMapper.h"

#include "UDestOptions.h"
#include "USourceOptions.h"
#include "UStrUtils.h"
#include "UTableCreator.h"

void TAutoMapper::MapColumnsToFields(TSourceOptions& source, TDestOptions& dest,
                                     const TStringList& fields) {
  const std::vector<int> map = MapFields(source.OriginColumns(), fields);
  // Both lists are cleared first so the new selection and the new field list stay paired, entry by
  // entry in the same order.
  source.ClearSelectedColumns();
  dest.ClearFields();
  for (size_t i = 0; i < map.size(); ++i) {
    if (map[i] < 0) continue;
    source.SelectColumn(int(i));
    dest.AddField({fields[map[i]], "auto detect", "", false});
  }
}

std::string TAutoMapper::MapTable(const std::string& sourceName, const TStringList& choices,
                                  const TTableCreator* creator) {
  std::string name = sourceName;
  // Example: C:\data\orders.csv keeps orders.csv here and becomes orders once the extension is cut
  // below.
  size_t sep = name.find_last_of("\\:");
  if (sep != std::string::npos) name = name.substr(sep + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  int i = choices.IndexOf(name);
  if (i < 0 && creator) i = choices.IndexOf(creator->CleanTableName(name));
  return i >= 0 ? choices[i] : kToBeCreated;
}

std::string TAutoMapper::SanitizeFieldName(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c == '.' || c == ':' || c == '\\') c = '_';
  return out;
}

std::vector<int> TAutoMapper::MapFields(const TStringList& columns, const TStringList& fields) {
  std::vector<int> result(size_t(columns.Count()), -1);
  if (fields.Empty()) return result;
  for (int i = 0; i < columns.Count(); ++i) {
    int f = fields.IndexOf(Trim(columns[i]));
    if (f < 0) f = fields.IndexOf(SanitizeFieldName(Trim(columns[i])));
    // Position is the last resort and only with equal counts: columns A, B, Qty and fields A, B,
    // Quantity map Qty to field 2.
    if (f < 0 && fields.Count() == columns.Count()) f = i;
    result[size_t(i)] = f;
  }
  return result;
}
