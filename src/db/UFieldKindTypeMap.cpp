/*
 * Maps field-kind names to the column types of created tables. Only SQLite has a table; SelectKind
 * picks it and LookupType reads it.
 */
#include "UFieldKindTypeMap.h"

#include "UDBFunctions.h"
#include "UStrUtils.h"

namespace {
const TStringList& SqliteTable() {
  // Built once on first use and never destroyed before exit, so the pointer that SelectKind keeps
  // stays valid.
  static const TStringList table = {"integer=integer",
                                    "largeint=bigint",
                                    "bytes=string",
                                    "boolean=boolean",
                                    "string=varchar(255)",
                                    "datetime=datetime",
                                    "date=date",
                                    "time=time",
                                    "float=double",
                                    "blob=blob",
                                    "widestring=vargraphic(255)",
                                    "memo=text",
                                    "unknown=varchar(255)",
                                    "timestamp=timestamp"};
  return table;
}
}  // namespace

void TFieldKindTypeMap::SelectKind(const std::string& kind) {
  Kind_ = kind;
  Selected_ = LowerCase(NormalizeKind(kind)) == "sqlite" ? &SqliteTable() : nullptr;
}

std::string TFieldKindTypeMap::LookupType(std::string_view fieldKindName) const {
  if (Selected_ == nullptr) return {};
  // Worked through: "ftWideString" becomes "widestring", which gives "vargraphic(255)". "ftFoo"
  // becomes "foo", which is not in the table, so the "unknown" row gives "varchar(255)".
  const std::string key = ReplaceAll(LowerCase(fieldKindName), "ft", "");
  const int i = Selected_->IndexOfName(key);
  return i >= 0 ? Selected_->ValueFromIndex(i) : Selected_->Values("unknown");
}
