/*
 * Provides a SQL query on the source database as a copy source. The query text lives in an owned
 * TSourceQueryOptions that is saved, loaded and compared together with the base's settings.
 * GetRunSql is the one text given both to the reader and to the field-structure fetch, and the
 * item's description is the query cut at a UTF-8 character boundary.
 */
#include "UQuerySourceOptions.h"

#include "UDBConvertObjectFactory.h"
#include "UDBTableStruct.h"
#include "USessionDB.h"
#include "UStrUtils.h"

namespace {

// Byte length of the first n characters of a UTF-8 text (the whole text when
// it has fewer), so that a cut never splits a character.
size_t Utf8Prefix(const std::string& s, size_t n) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Continuation bytes (10xxxxxx) are skipped, so the loop stops only at character starts.
    // Example: n = 2 on "aéb" returns 3, the byte where "b" begins.
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (chars == n) return i;
    ++chars;
  }
  return s.size();
}

}  // namespace

TQuerySourceOptions::TQuerySourceOptions()
    : FQueryOptions(std::make_unique<TSourceQueryOptions>()) {
  ItemName = "Data";
}

TQuerySourceOptions::~TQuerySourceOptions() = default;

void TQuerySourceOptions::SaveToFile(const std::string& fileName, const std::string& section) {
  TSourceOptions::SaveToFile(fileName, section);
  // Both write into the same section, base keys first; LoadFromFile reads them in the same order.
  FQueryOptions->SaveToFile(fileName, section);
}

void TQuerySourceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
  TSourceOptions::LoadFromFile(fileName, section);
  FQueryOptions->LoadFromFile(fileName, section);
}

bool TQuerySourceOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TQuerySourceOptions>(other);
  // && stops at the first difference, so the base comparison runs only when the query options
  // match.
  return FQueryOptions->IsEqual(*o.FQueryOptions) && TSourceOptions::IsEqual(other);
}

std::string TQuerySourceOptions::GetSourceDescription() const {
  const std::string& sql = GetQuery();
  // A text of up to 84 characters is shown whole. One of 100 characters becomes its first 80 plus
  // " ...", never cut inside a character.
  if (Utf8Prefix(sql, 84) == sql.size()) return sql;
  return sql.substr(0, Utf8Prefix(sql, 80)) + " ...";
}

std::string TQuerySourceOptions::GetRunSql() const {
  std::string sql = Trim(GetQuery());
  // Only one final ";" is dropped: "select 1;  " gives "select 1", while "x;;" gives "x;".
  if (!sql.empty() && sql.back() == ';') sql.pop_back();
  return sql;
}

std::unique_ptr<TDataReader> TQuerySourceOptions::CreateDataReader() {
  return TSessionDB::SourceConvert().CreateReaderAs<TDBReader>();
}

void TQuerySourceOptions::ConfigDataReader() {
  auto* r = TRttiUtil::CheckedCast<TDBReader>(&Reader());
  r->SetSourceType("Query");
  r->SetSql(GetRunSql());
}

std::unique_ptr<TTableStruct> TQuerySourceOptions::CreateTableStruct() {
  auto s = std::make_unique<TDBTableStruct>();
  s->SetFactory(&TSessionDB::Source());
  return s;
}

void TQuerySourceOptions::FillTableStruct() {
  TRttiUtil::CheckedCast<TDBTableStruct>(&TableStruct())->FetchFieldNamesAndTypes(GetRunSql());
}

std::string TQuerySourceOptions::GetDebugInfo() const {
  auto& self = const_cast<TQuerySourceOptions&>(*this);
  return TSourceOptions::GetDebugInfo() + "\r\n" + "Source Field Kind:" + "\r\n" +
         self.TableStruct().GetFieldKindNames()->Text();
}
