/*
 * Accessors over the global factory pointers of the source and target roles. The reference getters
 * raise an Exception naming the role when their pointer is null. The dictionary, connection-name
 * and type lookups answer null or an empty string instead, so code that only fills lists can run
 * with nothing logged on.
 */
#include "USessionDB.h"

#include "UDBDictionary.h"
#include "UDBGlobalStore.h"
#include "UDBLogon.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UUniConnection.h"

namespace {

// Null for a missing factory and for one whose connection is closed; because || stops at the first
// true test, Connected is asked only once the factory is known to exist.
TDBDictionary* DictionaryIfConnected(TDBObjectFactory* f) {
  if (!f || !f->GetConnection().Connected()) return nullptr;
  return &f->GetDBDictionary();
}

}  // namespace

TDBObjectFactory& TSessionDB::Source() {
  if (!SourceDBObjectFactory) throw Exception("No source database");
  return *SourceDBObjectFactory;
}

TDBObjectFactory& TSessionDB::Target() {
  if (!TargetDBObjectFactory) throw Exception("No target database");
  return *TargetDBObjectFactory;
}

// Tests the convert factory's own pointer, not the object factory's, so Source can succeed while
// SourceConvert raises, with the same message.
TDBConvertObjectFactory& TSessionDB::SourceConvert() {
  if (!SourceDBConvertObjectFactory) throw Exception("No source database");
  return *SourceDBConvertObjectFactory;
}

TDBConvertObjectFactory& TSessionDB::TargetConvert() {
  if (!TargetDBConvertObjectFactory) throw Exception("No target database");
  return *TargetDBConvertObjectFactory;
}

TDBDictionary* TSessionDB::SourceDictionaryIfConnected() {
  return DictionaryIfConnected(SourceDBObjectFactory);
}

TDBDictionary* TSessionDB::TargetDictionaryIfConnected() {
  return DictionaryIfConnected(TargetDBObjectFactory);
}

// A missing factory and a logon with an empty name both give an empty string here.
std::string TSessionDB::SourceConnectionName() {
  return SourceDBObjectFactory ? SourceDBObjectFactory->GetDBLogon().GetConnectionName() : "";
}

std::string TSessionDB::TargetConnectionName() {
  return TargetDBObjectFactory ? TargetDBObjectFactory->GetDBLogon().GetConnectionName() : "";
}

std::string TSessionDB::SourceDBType() {
  return SourceDBObjectFactory ? SourceDBObjectFactory->GetDBType() : "";
}

std::string TSessionDB::TargetDBType() {
  return TargetDBObjectFactory ? TargetDBObjectFactory->GetDBType() : "";
}
