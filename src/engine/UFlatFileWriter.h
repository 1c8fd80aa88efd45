// A file writer that writes text to one output file in the chosen encoding.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "UFileWriter.h"

class TFlatFileWriter : public TFileWriter {
 public:
  TFlatFileWriter() = default;
  ~TFlatFileWriter() override;

  // Creates the file's folders; keeps an existing file as the name followed
  // by ".bak" (replacing an older backup); creates the file and writes the
  // byte-order mark of the encoding (EF BB BF for "UTF-8 + BOM", FF FE for
  // "Unicode", FE FF for "Unicode Big Endian"). Raises "Cannot create " +
  // the quoted name + the reason when the file cannot be made.
  void BeforeWork() override;
  // Closes the file; raises when the data cannot be written out.
  void AfterWork() override;
  bool IsOpen() const { return FStream != nullptr; }

 protected:
  // Writes UTF-8 text in the file's encoding: as it is for "ANSI" and the
  // "UTF-8" encodings (the system's code page is UTF-8), as UTF-16 for the
  // others, little-endian for "Unicode" and big-endian for "Unicode Big
  // Endian".
  void WriteText(std::string_view text);

 private:
  void Close();

  std::FILE* FStream = nullptr;
  std::string FWide;  // reused UTF-16 buffer
};
