// Where option objects find the two databases of a copy: the process-wide
// database object factories of the source and target roles. Option objects
// are also made while no database is logged on (a session loaded to be
// edited, a blank wizard); then the lookups that only fill lists answer
// empty instead of failing.
#pragma once

#include <string>

class TDBObjectFactory;
class TDBDictionary;
class TDBConvertObjectFactory;

class TSessionDB {
 public:
  // The role's factory; raises "No source database" / "No target database"
  // when the application has none.
  static TDBObjectFactory& Source();
  static TDBObjectFactory& Target();
  // The role's convert object factory (readers and writers); raises like
  // Source and Target.
  static TDBConvertObjectFactory& SourceConvert();
  static TDBConvertObjectFactory& TargetConvert();
  // The role's dictionary when its connection is open, otherwise null.
  static TDBDictionary* SourceDictionaryIfConnected();
  static TDBDictionary* TargetDictionaryIfConnected();
  // The logon's connection name (for SQLite the database path); empty
  // without a factory.
  static std::string SourceConnectionName();
  static std::string TargetConnectionName();
  // The role's database kind ("Sqlite"); empty without a factory.
  static std::string SourceDBType();
  static std::string TargetDBType();
};
