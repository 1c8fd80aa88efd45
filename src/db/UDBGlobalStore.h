// The process-wide database factories of the two roles. The application
// object publishes them (TPublishedDBFactories) once at start-up, after
// creating the factories, and withdraws them before freeing them; nothing
// here owns anything.
#pragma once

#include <memory>

class TDBObjectFactory;
class TDBConvertObjectFactory;

// Absent when the application has no source kind.
extern TDBObjectFactory* SourceDBObjectFactory;
// The same object as SourceDBObjectFactory when source and target share
// one database; the copier uses two.
extern TDBObjectFactory* TargetDBObjectFactory;
extern TDBConvertObjectFactory* SourceDBConvertObjectFactory;
extern TDBConvertObjectFactory* TargetDBConvertObjectFactory;

// Publishes the four factories above while it lives and withdraws them at
// its end (each one still its own). The application object holds one; so
// do the window tests, the screenshots and the benchmarks that stand in
// for it.
class TPublishedDBFactories {
 public:
  // Publishes the four as given (not owned).
  TPublishedDBFactories(TDBObjectFactory* source, TDBObjectFactory* target,
                        TDBConvertObjectFactory* sourceConvert,
                        TDBConvertObjectFactory* targetConvert);
  // Publishes source and target (not owned) with convert factories of
  // their connections, which it makes and owns.
  TPublishedDBFactories(TDBObjectFactory& source, TDBObjectFactory& target);
  ~TPublishedDBFactories();
  TPublishedDBFactories(const TPublishedDBFactories&) = delete;
  TPublishedDBFactories& operator=(const TPublishedDBFactories&) = delete;

 private:
  TDBObjectFactory* FSource;
  TDBObjectFactory* FTarget;
  TDBConvertObjectFactory* FSourceConvert;
  TDBConvertObjectFactory* FTargetConvert;
  std::unique_ptr<TDBConvertObjectFactory> FOwnSourceConvert;
  std::unique_ptr<TDBConvertObjectFactory> FOwnTargetConvert;
};
