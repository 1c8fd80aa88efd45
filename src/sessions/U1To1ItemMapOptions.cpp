#include "U1To1ItemMapOptions.h"

#include <vector>

#include "UAutoMapper.h"
#include "UTableDestOptions.h"

bool T1To1ItemMapOptions::ConfigItem(int /*index*/) {
  if (!FSourceSet || !FDestSet) return false;
  TSourceOptions& source = FSourceSet->SourceOptions();
  auto* table = dynamic_cast<TTableDestOptions*>(&FDestSet->DestOptions());
  // A field list, or a selection of columns, is the user's mapping.
  if (!table || table->FieldCount() > 0 || source.SelectedColumnCount() > 0) return false;
  if (source.OriginColumns().Empty()) source.PrepareConvert();
  if (table->AllFieldNames().Empty()) table->PrepareConvert();
  const TStringList fields = table->AllFieldNames();
  const TStringList& columns = source.OriginColumns();
  if (fields.Empty() || columns.Count() == fields.Count()) return false;
  // By name only when what stays unmapped is what the table computes
  // itself: any other column left out would be data lost without a word,
  // and the run rather says that the counts differ.
  const std::vector<int> map = TAutoMapper::MapFields(columns, fields);
  for (size_t i = 0; i < map.size(); ++i)
    if (map[i] < 0 && table->GeneratedFieldNames().IndexOf(columns[int(i)]) < 0) return false;
  TAutoMapper::MapColumnsToFields(source, *table, fields);
  return false;
}

bool T1To1ItemMapOptions::IsEqual(const TDataConvertModel& other) const {
  SameClass<T1To1ItemMapOptions>(other);
  return true;
}
