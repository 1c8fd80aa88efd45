// The protocol through which the record loop stores rows: one writer per
// destination, fed value by value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "UFieldValue.h"
#include "UObject.h"
#include "URowCount.h"
#include "UStringList.h"

class TDateTally;
class TTableStruct;

// Call order of the record loop: BeforeWork once; per row BeginRecord,
// SetValue(i, value) for every column i, Write; AfterWork once at the end.
// An exception from SetValue or Write rejects that row only.
//
// Values: SetValue(i, TFieldValue) takes a reader's value with its NULL flag
// and storage class: a NULL stays NULL, and the implicit NULL texts ("null",
// "(null)", the null-date texts such as "1899-12-30") are data. SetValue(i,
// text) takes a bare text whose NULL flag was lost in a text rendering; for
// it the implicit NULL texts stand for NULL. A field's configured NULL text
// applies to both.
class TDataWriter : public TObject {
 public:
  virtual const TStringList& GetFieldNames() const = 0;
  virtual void BeforeWork() {}
  virtual void AfterWork() {}
  virtual void BeginRecord() {}
  void SetValue(int index, const TFieldValue& value) { DoSetValue(index, value, true); }
  void SetValue(int index, std::string_view text) {
    DoSetValue(index, TFieldValue::OfText(text), false);
  }
  virtual void Write() {}
  // Rows of the run (since BeforeWork) that Write sent without error but
  // that changed nothing: an update whose key names no row of the target.
  // They are neither stored nor rejected.
  virtual TRowCount UnmatchedRows() const { return 0; }
  virtual std::string GetDesc() const { return std::string(); }
  virtual bool NeedInitBySourceTableStruct() const { return true; }
  virtual void InitBySourceTableStruct(const TTableStruct& /*source*/) {}
  virtual bool NeedReadSourceSample() const { return false; }
  virtual void ReadSourceSample(const std::vector<TStringList>& /*rows*/) {}
  // The fields (positions in the writer's order) whose texts
  // ReadSourceSample looks at; false when it may look at every one.
  virtual bool SampleFields(std::vector<int>& /*fields*/) const { return false; }
  // What the writer noted of its date values (texts kept as they came,
  // the sampling's lines for the log); none in the base.
  virtual TDateTally* DateTally() { return nullptr; }

  // "DataWriter class " + class name + "\r\n" + " Desc: " + GetDesc.
  std::string GetInfo() const;
  int GetFieldCount() const { return GetFieldNames().Count(); }

 protected:
  // Field index's value; hasNullFlag tells whether value.IsNull() is known
  // (a reader's value) or the value is a bare text.
  virtual void DoSetValue(int /*index*/, const TFieldValue& /*value*/, bool /*hasNullFlag*/) {}
};
