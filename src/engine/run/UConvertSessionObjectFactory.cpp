/*
 * Maps session files to session kinds and kinds to file settings, and creates a convert session's
 * option objects from class names registered per item kind and role. Each name is expanded to a
 * qualified name and instantiated through the RTTI registry. A derived factory fills the extension
 * list, the file settings and the class tables in the Register hooks that Initialize runs; the
 * lookup and New methods only read these tables afterwards. CreateSessionFromFile resolves the
 * kind, builds a TConvertSession carrying that kind's file setting and loads the file into it. The
 * three set-level New methods choose 1-1, N-1 or N-N classes from the kind and raise for any
 * other.
 */
#include "UConvertSessionObjectFactory.h"

#include "U1ItemDestSetOptions.h"
#include "U1ItemSourceSetOptions.h"
#include "U1To1ItemMapOptions.h"
#include "UConvertSession.h"
#include "UConvertSessionExecutor.h"
#include "UConvertTypeOptions.h"
#include "UDestSetContainOptions.h"
#include "UException.h"
#include "ULogConvertOutputer.h"
#include "UNItemDestSetOptions.h"
#include "UNItemSourceSetOptions.h"
#include "UNTo1ItemMapOptions.h"
#include "UNToNItemMapOptions.h"
#include "URttiUtil.h"
#include "USourceSetChoiceOptions.h"

// Null until some other code assigns it; nothing in this file sets it.
TConvertSessionObjectFactory* GlobalSessionObjectFactory = nullptr;

namespace {

// The extension of a file name with its dot, or empty.
std::string ExtensionOf(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  // A dot before the last slash belongs to a directory, so "dir.v1/file" gives empty while
  // "a/b.uld" gives ".uld"; only '/' counts as a separator.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return fileName.substr(dot);
}

// Builds the exception without throwing it; the set-level New methods throw the result.
Exception KindError(const char* operation, const TConvertTypeOptions& kind) {
  return Exception(std::string("TConvertSessionObjectFactory.") + operation +
                   " Error ConvertTypeOptions: " + kind.ToText());
}

template <class T>
std::unique_ptr<T> CreateByName(const std::string& className) {
  // A registered name "Foo" is handed to the registry as "UFoo.TFoo" and created as T.
  return TRttiUtil::CreateObjectAs<T>(TConvertSessionObjectFactory::QualifiedClassName(className));
}

}  // namespace

TConvertSessionObjectFactory::TConvertSessionObjectFactory() = default;

TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

// Until this runs every table is empty, so IsSessionFile returns false and every class lookup
// raises.
void TConvertSessionObjectFactory::Initialize() {
  RegisterSessionKinds();
  RegisterFileSettings();
  RegisterForms();
  RegisterClassNames();
}

void TConvertSessionObjectFactory::RegisterSessionKind(const std::string& extension,
                                                       const std::string& kind) {
  // Stored as a "name=value" line so that lookups can use Names and ValueFromIndex; if an
  // extension is registered twice and both lines are kept, GetKindOfExtension returns the first.
  FExtensions.Add(extension + "=" + kind);
}

void TConvertSessionObjectFactory::RegisterFileSetting(const std::string& kind,
                                                       const TSessionFileSetting& setting) {
  // A second registration for the same kind replaces the first.
  FFileSettings[kind] = setting;
}

bool TConvertSessionObjectFactory::IsSessionFile(const std::string& fileName) const {
  const std::string ext = ExtensionOf(fileName);
  // A name without an extension is never a session file; otherwise a linear scan compares the
  // extension case-sensitively.
  if (ext.empty()) return false;
  for (int i = 0; i < FExtensions.Count(); ++i)
    if (FExtensions.Names(i) == ext) return true;
  return false;
}

std::string TConvertSessionObjectFactory::GetKindOfExtension(const std::string& extension) const {
  for (int i = 0; i < FExtensions.Count(); ++i)
    if (FExtensions.Names(i) == extension) return FExtensions.ValueFromIndex(i);
  // Empty when no line matches; CreateSessionFromFile passes this empty text on as a kind.
  return {};
}

TSessionFileSetting TConvertSessionObjectFactory::GetFileSetting(const std::string& kind) const {
  auto it = FFileSettings.find(kind);
  // An unknown kind, including the empty one, yields a default-constructed setting.
  return it == FFileSettings.end() ? TSessionFileSetting() : it->second;
}

std::unique_ptr<TTaskSession> TConvertSessionObjectFactory::CreateSessionFromFile(
    const std::string& fileName) {
  // The kind named inside the file comes first; the extension's registered kind is used only when
  // that yields null.
  std::unique_ptr<TConvertTypeOptions> kind = TConvertTypeOptions::CreateFromSessionFile(fileName);
  if (!kind)
    kind = TConvertTypeOptions::CreateFromConvertType(GetKindOfExtension(ExtensionOf(fileName)));
  // A file that names its source and destination types but no kind this
  // system knows (none, or a damaged one) takes the kind of its extension
  // before its section is chosen: without it the options were read from a
  // section the file does not have, and every key of the file was lost.
  const auto mendKind = [&](TConvertTypeOptions& options) {
    // A kind counts as known when it has a registered file setting; any other kind is replaced.
    // For example, a ".x" file registered as "K" whose content names an unregistered kind ends
    // with ConvertType "K".
    if (FFileSettings.find(options.ConvertType) == FFileSettings.end())
      options.ConvertType = GetKindOfExtension(ExtensionOf(fileName));
  };
  // Mended before CreateSession so that the file setting looked up there is the one for the mended
  // kind.
  mendKind(*kind);
  // File destinations ("SelectFile", "SelectFileSet") belong to other
  // members of the framework; no kind of this system produces them.
  std::unique_ptr<TConvertSession> session = CreateSession(std::move(kind));
  // The session now owns the kind, so the second mend reaches it through ConvertTypeOptions.
  session->LoadFromFile(fileName);
  mendKind(session->ConvertTypeOptions());  // the load read the damaged name again
  return session;
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::CreateSession(
    std::unique_ptr<TConvertTypeOptions> kind) {
  // Read before the move hands the kind to the session; a null kind gives the empty type and so a
  // default file setting.
  const std::string convertType = kind ? kind->ConvertType : std::string();
  auto session = std::make_unique<TConvertSession>(std::move(kind));
  session->ApplyFileSetting(GetFileSetting(convertType));
  return session;
}

std::unique_ptr<TSessionExecutor> TConvertSessionObjectFactory::CreateSessionExecutor() {
  return std::make_unique<TConvertSessionExecutor>();
}

std::unique_ptr<TOutputer> TConvertSessionObjectFactory::CreateOutputer(
    const std::string& /*sessionFileName*/, const std::string& logFileName) {
  auto outputer = std::make_unique<TLogConvertOutputer>();
  outputer->SetLogFile(logFileName);
  return outputer;
}

std::unique_ptr<TSourceSetOptions> TConvertSessionObjectFactory::NewSourceSetOptions(
    const TConvertTypeOptions& kind) {
  // For 1-1 the source type is itself the item type, wrapped in a one-item source set.
  if (kind.Is1To1())
    return std::make_unique<T1ItemSourceSetOptions>(kind.SourceType,
                                                    NewSourceOptions(kind.SourceType));
  // For set kinds, TConvertTypeOptions derives the item type from the set type.
  const std::string item = TConvertTypeOptions::ItemTypeOfSet(kind.SourceType);
  const char* setType = nullptr;
  if (kind.IsNTo1()) setType = "SetTypeNTo1";
  // N-N is tested last, so it wins if both tests hold; if neither holds, setType stays null and
  // the kind is refused.
  if (kind.IsNToN()) setType = "SetTypeNToN";
  if (!setType) throw KindError("NewSourceSetOptions", kind);
  // Set sources also get choice options, created for the item type.
  return std::make_unique<TNItemSourceSetOptions>(item, setType, NewSourceOptions(item),
                                                  NewSourceSetChoiceOptions(item));
}

std::unique_ptr<TDestSetOptions> TConvertSessionObjectFactory::NewDestSetOptions(
    const TConvertTypeOptions& kind) {
  // Both 1-1 and N-1 write a single item, so the destination is a one-item set of DestType itself.
  if (kind.Is1To1() || kind.IsNTo1())
    return std::make_unique<T1ItemDestSetOptions>(kind.DestType, NewDestOptions(kind.DestType));
  // Any kind that is not N-N is refused before ItemTypeOfSet runs.
  if (!kind.IsNToN()) throw KindError("NewDestSetOptions", kind);
  const std::string item = TConvertTypeOptions::ItemTypeOfSet(kind.DestType);
  return std::make_unique<TNItemDestSetOptions>(item, NewDestOptions(item),
                                                NewDestSetContainOptions(item));
}

std::unique_ptr<TItemMapOptions> TConvertSessionObjectFactory::NewItemMapOptions(
    const TConvertTypeOptions& kind) {
  // Tested in the order 1-1, N-1, N-N; the first test that holds chooses the map class.
  if (kind.Is1To1()) return std::make_unique<T1To1ItemMapOptions>();
  if (kind.IsNTo1()) return std::make_unique<TNTo1ItemMapOptions>();
  if (kind.IsNToN()) return std::make_unique<TNToNItemMapOptions>();
  throw KindError("NewItemMapOptions", kind);
}

std::unique_ptr<TSourceOptions> TConvertSessionObjectFactory::NewSourceOptions(
    const std::string& itemKind) {
  // The role is a fixed string per method. For example, item kind "Csv" with role "SourceOptions"
  // reads the "Txt" entry of the source table, and the name found there is qualified and created.
  return CreateByName<TSourceOptions>(GetSourceTypeClass(itemKind, "SourceOptions"));
}

std::unique_ptr<TSourceSetChoiceOptions> TConvertSessionObjectFactory::NewSourceSetChoiceOptions(
    const std::string& itemKind) {
  return CreateByName<TSourceSetChoiceOptions>(
      GetSourceTypeClass(itemKind, "SourceSetChoiceOptions"));
}

std::unique_ptr<TDestOptions> TConvertSessionObjectFactory::NewDestOptions(
    const std::string& itemKind) {
  return CreateByName<TDestOptions>(GetDestTypeClass(itemKind, "DestOptions"));
}

std::unique_ptr<TDestSetContainOptions> TConvertSessionObjectFactory::NewDestSetContainOptions(
    const std::string& itemKind) {
  return CreateByName<TDestSetContainOptions>(GetDestTypeClass(itemKind, "DestSetContainOptions"));
}

std::unique_ptr<TDataConvertModel> TConvertSessionObjectFactory::NewFileExportOptions(
    const std::string& itemKind) {
  return CreateByName<TDataConvertModel>(GetDestTypeClass(itemKind, "FileExportOptions"));
}

void TConvertSessionObjectFactory::RegisterSourceClass(const std::string& itemKind,
                                                       const std::string& role,
                                                       const std::string& className) {
  // operator[] creates the role's list on first use.
  FSourceClasses[role].Add(itemKind + "=" + className);
}

void TConvertSessionObjectFactory::RegisterDestClass(const std::string& itemKind,
                                                     const std::string& role,
                                                     const std::string& className) {
  FDestClasses[role].Add(itemKind + "=" + className);
}

std::string TConvertSessionObjectFactory::TypeClass(const TClassTable& table,
                                                    const std::string& itemKind,
                                                    const std::string& role, const char* operation,
                                                    const char* typeWord) {
  // Text shared by both error messages, for example "SourceType/ClassType: Csv/SourceOptions".
  const std::string what = std::string(typeWord) + "/ClassType: " + itemKind + "/" + role;
  auto it = table.find(role);
  // A role with no registrations at all raises before any name is compared.
  if (it == table.end())
    throw Exception(std::string("TConvertSessionObjectFactory.") + operation +
                    " TryGetValue False Error " + what);
  // Csv and Tsv share the Txt classes and are never looked up under their own names.
  const std::string key = (itemKind == "Csv" || itemKind == "Tsv") ? "Txt" : itemKind;
  std::string result;
  // The first matching line wins.
  for (int i = 0; i < it->second.Count(); ++i)
    if (it->second.Names(i) == key) {
      result = it->second.ValueFromIndex(i);
      break;
    }
  // Both a missing line and a line with an empty class name end here and raise.
  if (result.empty())
    throw Exception(std::string("TConvertSessionObjectFactory.") + operation +
                    " Result Empty Error " + what);
  return result;
}

std::string TConvertSessionObjectFactory::GetSourceTypeClass(const std::string& itemKind,
                                                             const std::string& role) const {
  return TypeClass(FSourceClasses, itemKind, role, "GetSourceTypeClass", "SourceType");
}

std::string TConvertSessionObjectFactory::GetDestTypeClass(const std::string& itemKind,
                                                           const std::string& role) const {
  return TypeClass(FDestClasses, itemKind, role, "GetDestTypeClass", "DestType");
}

std::string TConvertSessionObjectFactory::QualifiedClassName(const std::string& className) {
  // "Foo" becomes "UFoo.TFoo".
  return "U" + className + ".T" + className;
}

std::string TConvertSessionObjectFactory::OriginKind(const std::string& itemKind) {
  return itemKind + "_Origin";
}

bool TConvertSessionObjectFactory::IsFileType(const std::string& itemKind) {
  // An exact, case-sensitive comparison against seven names.
  for (const char* k : {"Txt", "Csv", "Tsv", "Ini", "Excel", "Xml", "Json"})
    if (itemKind == k) return true;
  return false;
}

std::string TConvertSessionObjectFactory::GetItemsWord(const std::string& sourceType) {
  // Delegates to the executor so that the factory and the executor use the same wording.
  return TConvertSessionExecutor::ItemsWord(sourceType);
}
