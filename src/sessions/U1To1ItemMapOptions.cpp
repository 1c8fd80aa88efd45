#include "U1To1ItemMapOptions.h"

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
  if (fields.Empty() || source.OriginColumns().Count() == fields.Count()) return false;
  TAutoMapper::MapColumnsToFields(source, *table, fields);
  return false;
}

bool T1To1ItemMapOptions::IsEqual(const TDataConvertModel& other) const {
  SameClass<T1To1ItemMapOptions>(other);
  return true;
}
