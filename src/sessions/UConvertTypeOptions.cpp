/*
 * Holds the four keys that name a session's kind and builds them from a ConvertType string, from a
 * session file or from another instance. It classifies the kind by whether the source and
 * destination type names contain "Set". CreateFromConvertType splits the string at its first "To",
 * and Clone reuses that split through FillTypesFromConvertType to fill only the empty types.
 * Saving and loading go through TSessionIniFile, and a missing key loads as empty.
 */
#include "UConvertTypeOptions.h"

#include "UFileUtils.h"
#include "USessionIniFile.h"
#include "UStrUtils.h"

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromConvertType(
    const std::string& kind) {
  auto o = std::make_unique<TConvertTypeOptions>();
  o->ConvertType = kind;
  // The search for "To" is case-sensitive and takes the first one; without one, both types stay
  // empty.
  size_t to = kind.find("To");
  if (to != std::string::npos) {
    o->SourceType = kind.substr(0, to);
    o->DestType = kind.substr(to + 2);
  }
  return o;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::CreateFromSessionFile(
    const std::string& fileName) {
  std::string text;
  try {
    // The whole file is lowercased, so the headers below match in any letter case; a read that
    // throws Exception yields null.
    text = LowerCase(ReadTextFile(TSessionIniFile::AbsoluteFileName(fileName)));
  } catch (const Exception&) {
    return nullptr;  // an unreadable file has no kind of its own
  }
  // The headers are checked in this order and the first one found wins, so a file holding both
  // "[load]" and "[convert]" is read as Load. The search is a plain substring test anywhere in the
  // text.
  static const std::pair<const char*, const char*> kSections[] = {{"[load]", "Load"},
                                                                  {"[unload]", "Unload"},
                                                                  {"[import]", "Import"},
                                                                  {"[export]", "Export"},
                                                                  {"[convert]", "Convert"}};
  for (const auto& [header, section] : kSections) {
    if (text.find(header) == std::string::npos) continue;
    auto o = std::make_unique<TConvertTypeOptions>();
    o->LoadFromFile(fileName, section);
    // Only the first matching section is tried; empty types there give null even when a later
    // section would be complete.
    if (o->SourceType.empty() || o->DestType.empty()) return nullptr;
    return o;
  }
  return nullptr;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone(const TConvertTypeOptions& other) {
  auto o = std::make_unique<TConvertTypeOptions>();
  o->ConvertType = other.ConvertType;
  o->SourceType = other.SourceType;
  o->DestType = other.DestType;
  o->SourceStoreType = other.SourceStoreType;
  o->FillTypesFromConvertType();
  return o;
}

void TConvertTypeOptions::FillTypesFromConvertType() {
  // Stored types are never overwritten. A ConvertType without "To" parses to empty types, so
  // nothing changes in that case.
  if (!SourceType.empty() && !DestType.empty()) return;
  auto parsed = CreateFromConvertType(ConvertType);
  if (SourceType.empty()) SourceType = parsed->SourceType;
  if (DestType.empty()) DestType = parsed->DestType;
}

void TConvertTypeOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ini.WriteString(section, "ConvertType", ConvertType);
  ini.WriteString(section, "SourceType", SourceType);
  ini.WriteString(section, "DestType", DestType);
  ini.WriteString(section, "SourceStoreType", SourceStoreType);
}

void TConvertTypeOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSessionIniFile ini(fileName);
  ConvertType = ini.ReadString(section, "ConvertType", "");
  SourceType = ini.ReadString(section, "SourceType", "");
  DestType = ini.ReadString(section, "DestType", "");
  SourceStoreType = ini.ReadString(section, "SourceStoreType", "");
}

bool TConvertTypeOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TConvertTypeOptions>(other);
  return ConvertType == o.ConvertType && SourceType == o.SourceType && DestType == o.DestType &&
         SourceStoreType == o.SourceStoreType;
}

bool TConvertTypeOptions::IsSetType(const std::string& type) {
  return type.find("Set") != std::string::npos;
}

// A single source with a set destination makes all three predicates false.
bool TConvertTypeOptions::Is1To1() const { return !IsSetType(SourceType) && !IsSetType(DestType); }
bool TConvertTypeOptions::IsNTo1() const { return IsSetType(SourceType) && !IsSetType(DestType); }
bool TConvertTypeOptions::IsNToN() const { return IsSetType(SourceType) && IsSetType(DestType); }

std::string TConvertTypeOptions::ItemTypeOfSet(const std::string& type) {
  size_t p = type.find("Set");
  // Cuts at the first "Set", case-sensitive as in IsSetType; a type without "Set" comes back
  // unchanged.
  return p == std::string::npos ? type : type.substr(0, p);
}

std::string TConvertTypeOptions::ToText() const {
  return "ConvertType: " + ConvertType + ", SourceType: " + SourceType + ", DestType: " + DestType +
         ", SourceStoreType: " + SourceStoreType;
}
