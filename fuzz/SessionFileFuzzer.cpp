// A hostile session file loaded as one of the four session kinds through
// the session object factory: every option object reads its keys (the
// option-list codec splits and unescapes the table and field maps) and
// prepares itself against real source and target databases. A file either
// loads or is refused with the system's exception. What loaded is saved and
// loaded again until it settles: the second save must equal the first
// save's reload, byte for byte and option for option.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "UClonaroSessionObjectFactory.h"
#include "UDBConvertObjectFactory.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UDbRegistration.h"
#include "UEngineRegistration.h"
#include "UException.h"
#include "UStringList.h"
#include "UTaskSession.h"
#include "UUniConnection.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::unique_ptr<TDBObjectFactory> LogOn(const std::string& file) {
  auto f = std::make_unique<TDBObjectFactory>("Sqlite");
  f->GetConnection().SpecificOptions().SetValue("ForceCreateDatabase", "True");
  TStringList params{"sqlite_database=" + file};
  fuzz::Check(f->GetDBLogon().LogonFromParams(params), "the fuzzer's databases open");
  return f;
}

// Source and target databases with a few tables, published as the
// application publishes them; the session object factory.
struct TWorld {
  std::unique_ptr<TDBObjectFactory> Source, Target;
  std::unique_ptr<TDBConvertObjectFactory> SourceConvert, TargetConvert;
  std::unique_ptr<TClonaroSessionObjectFactory> Factory;

  TWorld() {
    RegisterDbClasses();
    RegisterEngineClasses();
    Source = LogOn(fuzz::ScratchFile("source.db"));
    Target = LogOn(fuzz::ScratchFile("target.db"));
    const char* tables =
        "create table if not exists t (id integer primary key, name text, d date, r real);"
        "create table if not exists u (k text unique, v blob);"
        "insert or ignore into t values (1, 'a', '2024-01-31', 1.5), (2, null, '31.01.2024', 2);"
        "insert or ignore into u values ('x', x'00ff')";
    Source->GetConnection().ExecSQL(tables);
    Target->GetConnection().ExecSQL(tables);
    SourceConvert = std::make_unique<TDBConvertObjectFactory>(&Source->GetConnection());
    TargetConvert = std::make_unique<TDBConvertObjectFactory>(&Target->GetConnection());
    SourceDBObjectFactory = Source.get();
    TargetDBObjectFactory = Target.get();
    SourceDBConvertObjectFactory = SourceConvert.get();
    TargetDBConvertObjectFactory = TargetConvert.get();
    Factory = std::make_unique<TClonaroSessionObjectFactory>();
    GlobalSessionObjectFactory = Factory.get();
  }
};

std::unique_ptr<TTaskSession> Load(TClonaroSessionObjectFactory& factory, const std::string& file) {
  try {
    return factory.CreateSessionFromFile(file);
  } catch (const Exception&) {
    return nullptr;  // refused with a message
  }
}

// Saves to a fresh file; false when the session refuses to be saved.
bool Save(TTaskSession& session, const std::string& file) {
  std::remove(file.c_str());
  try {
    session.SaveOptions(file);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TWorld* world = new TWorld();
  // The kind comes from the input's length, so that mutations reach all four.
  static const char* const kExtensions[] = {".uld", ".ulq", ".ula", ".uls"};
  {
    const char* ext = kExtensions[size % 4];
    const std::string file =
        fuzz::WriteScratch(std::string("input") + ext, fuzz::AsText(data, size));
    auto first = Load(*world->Factory, file);
    if (!first) return 0;
    (void)first->GetDescription();
    const std::string once = fuzz::ScratchFile(std::string("once") + ext);
    if (!Save(*first, once)) return 0;
    auto second = Load(*world->Factory, once);
    fuzz::Check(second != nullptr, "a saved session loads");
    const std::string twice = fuzz::ScratchFile(std::string("twice") + ext);
    fuzz::Check(Save(*second, twice), "a loaded session saves");
    auto third = Load(*world->Factory, twice);
    fuzz::Check(third != nullptr, "a session saved twice loads");
    fuzz::Check(third->IsEqual(*second), "a saved session loads back equal");
    const std::string thrice = fuzz::ScratchFile(std::string("thrice") + ext);
    fuzz::Check(Save(*third, thrice), "a reloaded session saves");
    fuzz::Check(ReadAll(thrice) == ReadAll(twice), "saving settles");
  }
  return 0;
}
