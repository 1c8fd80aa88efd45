// Loading logon settings from a hostile session file, as a session's
// source and target sections are loaded; the settings that loaded are then
// saved to a file of their own and must load back the same (apart from
// line breaks, which an INI value cannot hold).
#include <string>

#include "FuzzSupport.h"
#include "UException.h"
#include "USqliteDBLogonOption.h"
#include "UStringList.h"

namespace {

bool Load(TSqliteDBLogonOption& o, const std::string& file, const std::string& section) {
  try {
    o.LoadFromIni(file, section);
    return true;
  } catch (const Exception&) {
    return false;  // a stored password that is not hex: refused with a message
  }
}

// An INI value as it is stored: a line break cannot be, and becomes a
// blank (a lone CR inside a line reads as part of the value).
std::string Stored(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz::WriteScratch("session.uld", fuzz::AsText(data, size));
  for (const char* section : {"SourceDB", "TargetDB"}) {
    TSqliteDBLogonOption o;
    if (!Load(o, file, section)) continue;
    (void)o.GetCmdLineParams();
    (void)o.GetDescription();

    TSqliteDBLogonOption back;
    const std::string copy = fuzz::ScratchFile("copy.uld");
    std::remove(copy.c_str());
    try {
      o.SaveToIni(copy, "Copy");
    } catch (const Exception&) {
      continue;  // a password the stored format cannot hold is refused
    }
    fuzz::Check(Load(back, copy, "Copy"), "saved settings load back");
    fuzz::Check(back.GetDatabase() == Stored(o.GetDatabase()), "the database path reads back");
    fuzz::Check(back.GetPassword() == o.GetPassword(), "the password reads back");
    fuzz::Check(back.GetSavePassword() == o.GetSavePassword(), "the save flag reads back");
  }

  // The same text as command-line "name=value" parameters.
  TStringList params;
  std::string line;
  for (char c : fuzz::AsText(data, size)) {
    if (c != '\n') {
      line += c;
      continue;
    }
    params.Add(line);
    line.clear();
  }
  params.Add(line);
  TSqliteDBLogonOption fromParams;
  fromParams.LoadFromParams(params);
  (void)fromParams.GetCmdLineParams();
  return 0;
}
