// The INI reader on a hostile file: every section and key the file holds is
// read the ways option objects read them, through the program's reader
// (long values) and the platform reader (values cut to 2047 characters).
// Then one value is written into the file and must read back unchanged,
// whatever else the file holds.
#include <string>

#include "FuzzSupport.h"
#include "UMyIniFile.h"
#include "UStringList.h"

namespace {

// Characters (code points) of UTF-8 text: bytes that do not continue one.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz::WriteScratch("hostile.ini", fuzz::AsText(data, size));
  const TMyIniFile ini(file);
  const TIniFile plain(file);

  TStringList sections;
  ini.ReadSections(sections);
  TStringList idents;
  TStringList values;
  for (int i = 0; i < sections.Count(); ++i) {
    const std::string section = sections[i];
    fuzz::Check(ini.SectionExists(section), "a listed section exists");
    ini.ReadSection(section, idents);
    ini.ReadSectionValues(section, values);
    for (int k = 0; k < idents.Count(); ++k) {
      const std::string ident = idents[k];
      fuzz::Check(ini.ValueExists(section, ident), "a listed key exists");
      const std::string value = ini.ReadString(section, ident, "");
      fuzz::Check(CodePoints(value) <= TMyIniFile::kMaxLongValueChars,
                  "a long value within its limit");
      const std::string cut = plain.ReadString(section, ident, "");
      fuzz::Check(CodePoints(cut) <= TIniFile::kMaxValueChars, "a value within its limit");
      fuzz::Check(value.compare(0, cut.size(), cut) == 0, "the shorter value is a prefix");
      (void)ini.ReadInteger(section, ident, 0);
      (void)ini.ReadBool(section, ident, false);
    }
  }

  // A written value reads back unchanged and leaves the file readable.
  TIniFile writer(file);
  writer.WriteString("Fuzz Section", "FuzzKey", " written value ");
  fuzz::Check(ini.ReadString("Fuzz Section", "FuzzKey", "") == " written value ",
              "a written value reads back");
  return 0;
}
