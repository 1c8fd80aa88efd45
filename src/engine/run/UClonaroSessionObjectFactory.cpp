/*
 * Registers this system's session kinds, their file settings and the class names of their sources
 * and destinations with the inherited convert-session factory, and makes the per-item column
 * options of table sets. The constructor registers the option classes first, then calls
 * Initialize. Each Register* override fills one table of the base factory by name, with no checks
 * of its own. The two New* methods take only the type "TableSet" and raise for any other.
 */
#include "UClonaroSessionObjectFactory.h"

#include "UException.h"
#include "USessionsRegistration.h"
#include "UTableItemMapDestColumnOptions.h"
#include "UTableItemMapSourceColumnOptions.h"

TClonaroSessionObjectFactory::TClonaroSessionObjectFactory() {
  // Option classes are registered before Initialize. Initialize runs in this class's own
  // constructor body, so any virtual call it makes reaches this class's overrides.
  RegisterOptionClasses();
  Initialize();
}

void TClonaroSessionObjectFactory::RegisterOptionClasses() { RegisterSessionsClasses(); }

void TClonaroSessionObjectFactory::RegisterSessionKinds() {
  // Each extension, dot included, is tied to one kind name; the kind names here are the keys of
  // the file settings and sessions below.
  RegisterSessionKind(".uld", "TableToTable");
  RegisterSessionKind(".ulq", "QueryToTable");
  RegisterSessionKind(".ula", "TableSetToTableSet");
  RegisterSessionKind(".uls", "TableSetToTable");
}

void TClonaroSessionObjectFactory::RegisterFileSettings() {
  // The second value follows the "description|pattern" filter form, and its pattern agrees with
  // the bare extension that comes third.
  RegisterFileSetting("TableToTable",
                      {"TableSessions", "Import From Table Session(*.uld)|*.uld", "uld", "Load"});
  RegisterFileSetting("QueryToTable",
                      {"QuerySessions", "Import From Query Session(*.ulq)|*.ulq", "ulq", "Load"});
  RegisterFileSetting("TableSetToTableSet",
                      {"AllSessions", "Batch Tables Import Session(*.ula)|*.ula", "ula", "Load"});
  RegisterFileSetting("TableSetToTable",
                      {"SimilarTablesSessions",
                       "Similar Tables To 1 Table Import Session(*.uls)|*.uls", "uls", "Load"});
}

void TClonaroSessionObjectFactory::RegisterClassNames() {
  // Each origin gets three roles: UI package, options and controller. "Table" and "Query" share
  // the show-data UI package and controller but keep separate options classes, and only "Table"
  // has the set choice and set contain roles.
  RegisterSourceClass("Table_Origin", "SourceUIPackage", "TableSourceUIPackage");
  RegisterSourceClass("Table_Origin", "SourceOptions", "TableSourceOptions");
  RegisterSourceClass("Table_Origin", "SourceController", "TableSourceController");
  RegisterSourceClass("Query_Origin", "SourceUIPackage", "QuerySourceUIPackage");
  RegisterSourceClass("Query_Origin", "SourceOptions", "QuerySourceOptions");
  RegisterSourceClass("Query_Origin", "SourceController", "QuerySourceController");
  RegisterSourceClass("Table", "SourceUIPackage", "ShowDataSourceUIPackage");
  RegisterSourceClass("Table", "SourceOptions", "TableSourceOptions");
  RegisterSourceClass("Table", "SourceController", "ShowDataSourceController");
  RegisterSourceClass("Query", "SourceUIPackage", "ShowDataSourceUIPackage");
  RegisterSourceClass("Query", "SourceOptions", "QuerySourceOptions");
  RegisterSourceClass("Query", "SourceController", "ShowDataSourceController");
  RegisterSourceClass("Table", "SourceSetChoiceUIPackage", "SchemaChoiceUIPackage");
  RegisterSourceClass("Table", "SourceSetChoiceOptions", "SchemaChoiceOptions");
  RegisterSourceClass("Table", "SourceSetChoiceController", "SchemaChoiceController");
  RegisterDestClass("Table", "DestUIPackage", "TableDestUIPackage");
  RegisterDestClass("Table", "DestOptions", "TableDestOptions");
  RegisterDestClass("Table", "DestController", "TableDestController");
  RegisterDestClass("Table", "DestSetContainUIPackage", "SchemaContainUIPackage");
  RegisterDestClass("Table", "DestSetContainOptions", "SchemaContainOptions");
  RegisterDestClass("Table", "DestSetContainController", "SchemaContainController");
}

std::unique_ptr<TDataConvertModel> TClonaroSessionObjectFactory::NewItemMapSourceColumnOptions(
    const std::string& sourceType) {
  // The comparison is exact and case-sensitive, so "tableset" raises.
  if (sourceType != "TableSet")
    throw Exception(
        "TClonaroSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: " +
        sourceType);
  return std::make_unique<TTableItemMapSourceColumnOptions>();
}

std::unique_ptr<TDataConvertModel> TClonaroSessionObjectFactory::NewItemMapDestColumnOptions(
    const std::string& destType) {
  if (destType != "TableSet")
    throw Exception("TClonaroSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: " +
                    destType);
  return std::make_unique<TTableItemMapDestColumnOptions>();
}
