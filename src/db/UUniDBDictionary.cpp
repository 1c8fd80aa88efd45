/*
 * Lists a schema's tables or views by opening the "Tables" metadata of the dictionary's connection
 * with catalog, schema and type restrictions. It also builds a display name from the parts of the
 * connection settings that are filled in.
 */
#include "UUniDBDictionary.h"

#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniMetaData.h"
#include "UUniQuery.h"

std::string TUniDBDictionary::GetConnectionName() const {
  const TUniConnection& c = Connection();
  std::string name;
  if (!c.Username().empty()) name += c.Username() + "@";
  if (!c.Server().empty()) name += c.Server() + ":";
  if (c.Port() > 0) name += IntToStr(c.Port()) + ":";
  if (!c.Database().empty()) name += c.Database();
  // Only one trailing ':' is dropped, which is left when there is no database: "sa@db:1433:"
  // becomes "sa@db:1433".
  if (!name.empty() && name.back() == ':') name.pop_back();
  return name;
}

std::unique_ptr<TStringList> TUniDBDictionary::GetObjects(const std::string& schema,
                                                          const std::string& type) {
  TUniMetaData meta(&Connection());
  meta.SetMetaDataKind("Tables");
  // The catalog is the dictionary's database name, and the schema passes through NormalizeName
  // before it becomes a restriction.
  meta.Restrictions().SetValue("TABLE_CATALOG", GetDatabaseName());
  meta.Restrictions().SetValue("TABLE_SCHEMA", NormalizeName(schema));
  meta.Restrictions().SetValue("TABLE_TYPE", type);
  meta.Open();
  auto names = std::make_unique<TStringList>();
  // The names are added in the order the metadata returns them.
  for (; !meta.Eof(); meta.Next()) names->Add(meta.FieldByName("TABLE_NAME"));
  return names;
}

std::unique_ptr<TStringList> TUniDBDictionary::GetTables(const std::string& schema) {
  return GetObjects(schema, "TABLE");
}

std::unique_ptr<TStringList> TUniDBDictionary::GetViews(const std::string& schema) {
  return GetObjects(schema, "VIEW");
}

std::unique_ptr<TUniQuery> TUniDBDictionary::NewQuery() const {
  return std::make_unique<TUniQuery>(&Connection());
}
