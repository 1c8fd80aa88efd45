// Owns the column-subset reader that the source options put in front of
// their reader.
#pragma once

#include <memory>

#include "UPartColumnDataReader.h"

class TPartColumnDataReaderAdapter {
 public:
  TPartColumnDataReaderAdapter() = default;
  TPartColumnDataReaderAdapter(const TPartColumnDataReaderAdapter&) = delete;
  TPartColumnDataReaderAdapter& operator=(const TPartColumnDataReaderAdapter&) = delete;

  // Frees the reader made before, makes a new one over reader and
  // columnIndexes (neither owned), keeps it and returns it.
  TPartColumnDataReader* MakeReader(TDataReader* reader, const TStringList* columnIndexes);
  // The reader made last, or null.
  TPartColumnDataReader* Reader() const { return FReader.get(); }

 private:
  std::unique_ptr<TPartColumnDataReader> FReader;
};
