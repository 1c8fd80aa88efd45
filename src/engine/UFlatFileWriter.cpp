/*
 * Writes text to one output file in a chosen encoding. BeforeWork backs up any existing file,
 * opens a new one and writes its byte-order mark. WriteText converts each UTF-8 text as it goes
 * out, and AfterWork closes the file and reports write errors.
 */
#include "UFlatFileWriter.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "UException.h"
#include "UFileUtils.h"
#include "UStrUtils.h"

namespace {

enum class TTextEncoding { Utf8, Utf16LE, Utf16BE };

TTextEncoding EncodingOf(const std::string& name) {
  // Empty, "ANSI" and any name containing "UTF-8" pass bytes through; every other name, "Unicode"
  // included, gives little-endian UTF-16.
  if (ContainsText(name, "UTF-8") || SameText(name, "ANSI") || name.empty())
    return TTextEncoding::Utf8;
  return SameText(name, "Unicode Big Endian") ? TTextEncoding::Utf16BE : TTextEncoding::Utf16LE;
}

void AppendUnit(std::string& out, uint16_t unit, bool bigEndian) {
  const char hi = char(unit >> 8), lo = char(unit & 0xFF);
  if (bigEndian) {
    out += hi;
    out += lo;
  } else {
    out += lo;
    out += hi;
  }
}

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
void Utf8ToUtf16(std::string_view in, std::string& out, bool bigEndian) {
  out.clear();
  size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      // A sequence cut off at the end yields U+FFFD for its lead byte alone.
      if (i + len > in.size()) {
        len = 1;
      } else {
        // The mask keeps the lead byte's payload bits: C3 A9 gives 0xC3 & 0x1F = 0x03, then (0x03
        // << 6) | 0x29 = U+00E9.
        cp = c & (0xFF >> (len + 1));
        for (size_t k = 1; k < len; ++k) {
          const unsigned char cc = static_cast<unsigned char>(in[i + k]);
          // A non-continuation byte replaces only the lead byte with U+FFFD; the next byte is read
          // afresh.
          if ((cc & 0xC0) != 0x80) {
            cp = 0xFFFD;
            len = 1;
            break;
          }
          cp = (cp << 6) | (cc & 0x3F);
        }
      }
    }
    i += len;
    // Above the BMP a surrogate pair is written: U+1F600 gives 0xF600, so D83D then DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUnit(out, uint16_t(0xD800 + (cp >> 10)), bigEndian);
      AppendUnit(out, uint16_t(0xDC00 + (cp & 0x3FF)), bigEndian);
    } else {
      AppendUnit(out, uint16_t(cp), bigEndian);
    }
  }
}

}  // namespace

TFlatFileWriter::~TFlatFileWriter() {
  if (FStream) std::fclose(FStream);
}

void TFlatFileWriter::BeforeWork() {
  Close();
  ForceFolder();
  namespace fs = std::filesystem;
  std::error_code ec;
  if (FileExists(FFileName)) {
    const std::string bak = FFileName + ".bak";
    fs::remove(bak, ec);
    fs::rename(FFileName, bak, ec);
    // The earlier file is never written over when it could not be kept.
    if (ec)
      throw Exception("Cannot create \"" + bak + "\". " + ec.message() + ", so \"" + FFileName +
                      "\" was not replaced.");
  }
  FStream = std::fopen(FFileName.c_str(), "wb");
  if (!FStream) throw Exception("Cannot create \"" + FFileName + "\". " + std::strerror(errno));
  if (ContainsText(FEncoding, "UTF-8") && ContainsText(FEncoding, "BOM"))
    WriteText("\xEF\xBB\xBF");
  else if (SameText(FEncoding, "Unicode"))
    std::fwrite("\xFF\xFE", 1, 2, FStream);
  else if (SameText(FEncoding, "Unicode Big Endian"))
    std::fwrite("\xFE\xFF", 1, 2, FStream);
}

void TFlatFileWriter::Close() {
  if (!FStream) return;
  std::FILE* f = FStream;
  // The stream is cleared before closing, so a throw below still leaves the writer closed and the
  // destructor does not close it again.
  FStream = nullptr;
  const bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || failed)
    throw Exception("Cannot create \"" + FFileName + "\". The file could not be written.");
}

void TFlatFileWriter::AfterWork() { Close(); }

void TFlatFileWriter::WriteText(std::string_view text) {
  if (!FStream) throw Exception("Cannot create \"" + FFileName + "\". The file is not open.");
  const TTextEncoding enc = EncodingOf(FEncoding);
  if (enc == TTextEncoding::Utf8) {
    std::fwrite(text.data(), 1, text.size(), FStream);
    return;
  }
  Utf8ToUtf16(text, FWide, enc == TTextEncoding::Utf16BE);
  std::fwrite(FWide.data(), 1, FWide.size(), FStream);
}
