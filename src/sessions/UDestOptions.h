// The base of every destination of a copy item: the destination fields in
// write order with their date formats, NULLIF texts and key flags, the
// date-format matcher that decides which fields take a format, and the
// flags the N-to-1 item map sets before each item.
//
// Formats and NULLIF texts are kept as "name=value" pairs; a pair belongs to
// the field whose name it starts with, so names that hold "=" still find
// their values.
#pragma once

#include <string>

#include "UDataConvertModel.h"
#include "UDataWriter.h"
#include "UDateFormatMatcher.h"
#include "UDestItemInfo.h"
#include "UStringList.h"

class TDestOptions : public TDataConvertModel {
 public:
  TDestOptions();

  // Compares the field names, formats and NULLIF texts; not the key fields.
  bool IsEqual(const TDataConvertModel& other) const override;

  // Preparation before an item runs: PrepareConvert (or PreparedAgain when
  // the preparation was kept for the run), then SelectDataWriter.
  void PrepareRun();
  // The preparation just made belongs to the item whose run comes next:
  // that run's PrepareRun calls PreparedAgain instead of PrepareConvert.
  // Set by the item's set-up right after its own PrepareConvert; PrepareRun
  // and ForgetPrepared end it.
  void KeepPreparedForRun() { FPreparedForRun = true; }
  void ForgetPrepared() { FPreparedForRun = false; }
  // Chooses the writer of the run (DataWriter).
  virtual void SelectDataWriter() {}
  // PrepareConvert for a run whose item was prepared a moment ago; a
  // destination that can reuse what that preparation read does so. The
  // base prepares again.
  virtual void PreparedAgain() { PrepareConvert(); }
  // The base converts rows.
  virtual bool NeedConvertData() const { return true; }
  virtual std::string GetDestDescription() const = 0;
  virtual std::string GetDestItemName() const = 0;
  // Adds every field of the destination with the format "auto detect".
  virtual void SelectAllDestFields() = 0;

  // Empties the four field lists.
  void ClearFields();
  // Appends a field; its format is kept only when the matcher says the
  // field is a date field.
  void AddField(const TDestItemInfo& info);
  // Appends a field read from a session file: a non-empty format is kept.
  void AddStoredField(const TDestItemInfo& info);
  int FieldCount() const { return FieldNames.Count(); }
  const std::string& GetFieldName(int i) const { return FieldNames[i]; }
  std::string GetFieldDateFormat(int i) const;
  std::string GetFieldNullIf(int i) const;
  // True when field i's name is in KeyFields (exact comparison).
  bool IsKeyField(int i) const;

  // The value of name's pair in a "name=value" list; empty when absent.
  static std::string PairValue(const TStringList& pairs, const std::string& name);

  TStringList FieldNames;
  TStringList FieldDateFormats;
  TStringList FieldNullIfs;
  TStringList KeyFields;
  // The writer of the run; owned by the destination, never through this.
  TDataWriter* DataWriter = nullptr;
  // Not owned; the base answers "not a date field" for every field.
  TDateFormatMatcher* DateFormatMatcher = nullptr;
  bool IsNTo1 = false;
  bool IsFirstItem = false;
  bool IsLastItem = false;
  // The item's table was created by the run from its source's own
  // definition (set by the tables-to-tables item map before each item).
  bool CreatedFromDefinition = false;

 private:
  void AddFieldWith(const TDestItemInfo& info, bool keepFormat);
  TDateFormatMatcher FNoDates;
  bool FPreparedForRun = false;
};
