/*
 * Holds the destination field lists with their per-field lookups and drives the preparation of a
 * run. Field values are kept as "name=value" pairs beside FieldNames and found again by name, so
 * each lookup scans the pair list.
 */
#include "UDestOptions.h"

#include <utility>

#include "UStrUtils.h"

// The matcher starts at the object's own FNoDates, so AddField can ask it before a real matcher is
// set.
TDestOptions::TDestOptions() : DateFormatMatcher(&FNoDates) {}

bool TDestOptions::IsEqual(const TDataConvertModel& other) const {
  const auto& o = SameClass<TDestOptions>(other);
  return FieldNames == o.FieldNames && FieldDateFormats == o.FieldDateFormats &&
         FieldNullIfs == o.FieldNullIfs;
}

void TDestOptions::PrepareRun() {
  // std::exchange clears the flag as it reads it, so a kept preparation serves one run only and
  // the following run prepares afresh.
  if (std::exchange(FPreparedForRun, false))
    PreparedAgain();
  else
    PrepareConvert();
  SelectDataWriter();
}

void TDestOptions::ClearFields() {
  FieldNames.Clear();
  FieldDateFormats.Clear();
  FieldNullIfs.Clear();
  KeyFields.Clear();
}

// Only fields with a non-empty NULLIF get a pair, and only key fields enter KeyFields.
void TDestOptions::AddFieldWith(const TDestItemInfo& info, bool keepFormat) {
  FieldNames.Add(info.FieldName);
  if (keepFormat && !info.DateFormat.empty())
    FieldDateFormats.Add(info.FieldName + "=" + info.DateFormat);
  if (!info.NullIf.empty()) FieldNullIfs.Add(info.FieldName + "=" + info.NullIf);
  if (info.IsKey) KeyFields.Add(info.FieldName);
}

void TDestOptions::AddField(const TDestItemInfo& info) {
  bool isDate = !info.FieldName.empty() && DateFormatMatcher &&
                DateFormatMatcher->IsDateField(info.FieldName);
  AddFieldWith(info, isDate);
}

void TDestOptions::AddStoredField(const TDestItemInfo& info) { AddFieldWith(info, true); }

// Example: for the name "a=b" and the entry "a=b=x", the character after the first three is "=",
// so the value is "x". An entry "name=" answers empty, the same as no entry.
std::string TDestOptions::PairValue(const TStringList& pairs, const std::string& name) {
  // A pair spelled like the name wins over one that differs only in case.
  for (const auto& entry : pairs.Items())
    if (entry.size() > name.size() && entry[name.size()] == '=' &&
        entry.compare(0, name.size(), name) == 0)
      return entry.substr(name.size() + 1);
  for (const auto& entry : pairs.Items())
    if (entry.size() > name.size() && entry[name.size()] == '=' &&
        SameText(std::string_view(entry).substr(0, name.size()), name))
      return entry.substr(name.size() + 1);
  return "";
}

std::string TDestOptions::GetFieldDateFormat(int i) const {
  return PairValue(FieldDateFormats, FieldNames[i]);
}

std::string TDestOptions::GetFieldNullIf(int i) const {
  return PairValue(FieldNullIfs, FieldNames[i]);
}

// The comparison is exact, unlike the second, case-insensitive pass of PairValue.
bool TDestOptions::IsKeyField(int i) const {
  for (const auto& k : KeyFields.Items())
    if (k == FieldNames[i]) return true;
  return false;
}
