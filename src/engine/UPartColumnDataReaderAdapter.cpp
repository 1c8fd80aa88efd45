/*
 * Keeps a single column-subset reader and replaces the previous one whenever a new one is made.
 */
#include "UPartColumnDataReaderAdapter.h"

TPartColumnDataReader* TPartColumnDataReaderAdapter::MakeReader(TDataReader* reader,
                                                                const TStringList* columnIndexes) {
  FReader.reset();
  FReader = std::make_unique<TPartColumnDataReader>(reader, columnIndexes);
  return FReader.get();
}
