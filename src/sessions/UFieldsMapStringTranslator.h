// Turns the column selection of a source and the fields of a destination
// into a field-map text and back. A field-map text has one entry per source
// column, in column order, joined with "|"; an entry is Selected ("-1" or
// "0"), source column, destination field, format and key flag, joined with
// ";" (the escaped form of TOptionListCodec when a name needs it).
#pragma once

#include <string>

#include "UDestOptions.h"
#include "USourceOptions.h"

class TFieldsMapStringTranslator {
 public:
  // Column i is selected when it is in the source's selection; its
  // destination field is the field at the column's position in the
  // selection (the write order).
  static std::string OptionsToText(const TSourceOptions& source, const TDestOptions& dest);
  // Clears the selection and the fields, then selects column i for every
  // selected entry i and adds its field (format, no NULLIF, key flag). An
  // empty text or an entry with fewer than 3 parts raises
  // "TFieldsMapStringTranslator.TextToOptions, Parse Error.".
  static void TextToOptions(const std::string& text, TSourceOptions& source, TDestOptions& dest);
};
