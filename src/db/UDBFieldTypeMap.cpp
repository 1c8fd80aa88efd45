#include "UDBFieldTypeMap.h"

#include "UDBFunctions.h"
#include "ULog.h"
#include "UStrUtils.h"

namespace {
std::string KindKey(const std::string& kind) { return LowerCase(NormalizeKind(kind)); }
}  // namespace

void TDBFieldTypeMap::SetSourceKind(const std::string& kind) {
  SourceKind_ = kind;
  SourceKey_ = KindKey(kind);
}

void TDBFieldTypeMap::SetDestKind(const std::string& kind) {
  DestKind_ = kind;
  DestKey_ = KindKey(kind);
}

// The kinds count as the same when their texts are equal or when they name
// the same kind ("SQLite" and "Sqlite"): no conversion tables exist that could
// serve the second case any better.
std::unique_ptr<TStringList> TDBFieldTypeMap::MapTypes(const TStringList& types) const {
  auto result = std::make_unique<TStringList>(types);
  if (SourceKind_ == DestKind_ || SourceKey_ == DestKey_) return result;
  for (int i = 0; i < result->Count(); ++i)
    (*result)[i] = result->Names(i) + "=" + ConvertType(result->ValueFromIndex(i));
  return result;
}

std::string TDBFieldTypeMap::ConvertType(const std::string& typeText) const {
  TLog::GlobalLogger().Info("TDBFieldTypeMap.ConvertType: " + SourceKind_ + " " + typeText +
                            " => " + DestKind_ + " " + typeText);
  return typeText;
}
