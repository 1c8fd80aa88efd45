/*
 * Converts between a source's column selection plus a destination's field list and the row list
 * that TOptionListCodec joins and splits. Each source column becomes one row, selected or not, so
 * TextToOptions can match rows back to columns by position.
 */
#include "UFieldsMapStringTranslator.h"

#include "UException.h"
#include "UOptionListCodec.h"
#include "UStrUtils.h"

std::string TFieldsMapStringTranslator::OptionsToText(const TSourceOptions& source,
                                                      const TDestOptions& dest) {
  TOptionListCodec::TRows rows;
  const TStringList& columns = source.OriginColumns();
  for (int i = 0; i < columns.Count(); ++i) {
    // k is the column's place in the selection, which is also the index of its destination field;
    // a column outside the selection (negative) or past the field list gets an unselected row with
    // empty field, format and key.
    int k = source.SelectionPosOf(i);
    if (k < 0 || k >= dest.FieldCount()) {
      rows.push_back({BoolToStr(false), columns[i], "", "", BoolToStr(false)});
      continue;
    }
    rows.push_back({BoolToStr(true), columns[i], dest.GetFieldName(k), dest.GetFieldDateFormat(k),
                    BoolToStr(dest.IsKeyField(k))});
  }
  return TOptionListCodec::JoinRows(rows);
}

void TFieldsMapStringTranslator::TextToOptions(const std::string& text, TSourceOptions& source,
                                               TDestOptions& dest) {
  TOptionListCodec::TRows rows = TOptionListCodec::SplitRows(text);
  // Both checks run before the selection and fields are cleared, so a refused text leaves source
  // and destination as they were.
  if (Trim(text).empty()) throw Exception("TFieldsMapStringTranslator.TextToOptions, Parse Error.");
  for (const auto& parts : rows)
    if (parts.size() < 3) throw Exception("TFieldsMapStringTranslator.TextToOptions, Parse Error.");
  source.ClearSelectedColumns();
  dest.ClearFields();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& parts = rows[i];
    if (!StrToBoolDef(parts[0], false)) continue;
    // Row index i is the source column index, and fields are added in row order; e.g. rows "0;a;"
    // and "-1;b;x" select column 1 only and add field x as field 0.
    source.SelectColumn(int(i));
    TDestItemInfo info;
    info.FieldName = parts[2];
    if (parts.size() > 3) info.DateFormat = parts[3];
    info.IsKey = parts.size() > 4 && StrToBoolDef(parts[4], false);
    dest.AddField(info);
  }
}
