/*
 * Holds four process-wide factory pointers and a scope object whose constructors set them and
 * whose destructor clears them. The destructor clears a pointer only while it still holds this
 * object's own value, so pointers published later by another object stay in place.
 */
#include "UDBGlobalStore.h"

#include "UDBConvertObjectFactory.h"
#include "UDBObjectFactory.h"

TDBObjectFactory* SourceDBObjectFactory = nullptr;
TDBObjectFactory* TargetDBObjectFactory = nullptr;
TDBConvertObjectFactory* SourceDBConvertObjectFactory = nullptr;
TDBConvertObjectFactory* TargetDBConvertObjectFactory = nullptr;

TPublishedDBFactories::TPublishedDBFactories(TDBObjectFactory* source, TDBObjectFactory* target,
                                             TDBConvertObjectFactory* sourceConvert,
                                             TDBConvertObjectFactory* targetConvert)
    : FSource(source), FTarget(target), FSourceConvert(sourceConvert), FTargetConvert(targetConvert) {
  SourceDBObjectFactory = source;
  TargetDBObjectFactory = target;
  SourceDBConvertObjectFactory = sourceConvert;
  TargetDBConvertObjectFactory = targetConvert;
}

// Delegates with null convert factories first, then replaces both with factories built on the two
// factories' connections.
TPublishedDBFactories::TPublishedDBFactories(TDBObjectFactory& source, TDBObjectFactory& target)
    : TPublishedDBFactories(&source, &target, nullptr, nullptr) {
  FOwnSourceConvert = std::make_unique<TDBConvertObjectFactory>(&source.GetConnection());
  FOwnTargetConvert = std::make_unique<TDBConvertObjectFactory>(&target.GetConnection());
  // Both the member and the global are set, so the destructor's comparison matches the owned
  // object.
  SourceDBConvertObjectFactory = FSourceConvert = FOwnSourceConvert.get();
  TargetDBConvertObjectFactory = FTargetConvert = FOwnTargetConvert.get();
}

namespace {
template <class T>
void Withdraw(T*& published, T* own) {
  if (published == own) published = nullptr;
}
}  // namespace

TPublishedDBFactories::~TPublishedDBFactories() {
  // The destructor body runs before the owned convert factories are destroyed, so they are
  // withdrawn while still alive.
  Withdraw(SourceDBObjectFactory, FSource);
  Withdraw(TargetDBObjectFactory, FTarget);
  Withdraw(SourceDBConvertObjectFactory, FSourceConvert);
  Withdraw(TargetDBConvertObjectFactory, FTargetConvert);
}
