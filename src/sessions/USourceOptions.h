// The base of every source of a copy item. It keeps which source columns
// are delivered and in which order ("Columns": 1-based numbers joined by
// "|"; empty means all), the names of all source columns as the reader
// reports them, and up to 10 sample rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UDataConvertModel.h"
#include "UDataReader.h"
#include "UPartColumnDataReaderAdapter.h"
#include "UStringList.h"
#include "UTableStruct.h"

class TSourceOptions : public TDataConvertModel {
 public:
  static constexpr int kSampleRowCount = 10;

  TSourceOptions();
  ~TSourceOptions() override;

  // Reads the sample: the origin columns and up to 10 rows of the source
  // (rows are read while the reader has them, so a source whose row count
  // is unknown still gives its sample). Database errors propagate.
  void PrepareConvert() override;
  // Preparation before an item runs: BeforePrepareRun, PrepareConvert,
  // CheckSelectedColumns, all columns when none is selected,
  // RefreshTableStruct, ConfigDataReader.
  void PrepareRun();
  // The sample just read belongs to the item whose run comes next: that
  // run's PrepareRun keeps it instead of reading the source again. Set by
  // the item's set-up right after its own read; PrepareRun and ForgetPrepared
  // end it.
  void KeepPreparedForRun() { FPreparedForRun = true; }
  void ForgetPrepared() { FPreparedForRun = false; }

  // The reader of the run: the source's reader itself when the selection
  // is every origin column in its own order, otherwise a column-subset
  // reader over it that delivers the selected columns in selection order.
  virtual TDataReader* DataReader();
  // Points the reader at the source for the sample; the base configures it
  // as for the run.
  virtual void ResetDataReader() { ConfigDataReader(); }
  // Points the reader at the source for the run.
  virtual void ConfigDataReader() = 0;
  virtual void BeforePrepareRun() {}
  // Brings the table structure up to date with the selection; the base
  // calls FillTableStruct.
  virtual void RefreshTableStruct() { FillTableStruct(); }
  // The base gives the structure the names of the selected columns.
  virtual void FillTableStruct();
  // The source's table structure, created on first use.
  TTableStruct& TableStruct();

  // Writes "Columns".
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  // Reads "Columns"; an empty value, or one with a piece that is not a
  // number, leaves the selection as it was.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // Compares the selected columns.
  bool IsEqual(const TDataConvertModel& other) const override;
  // The base text + "\r\n" + "Source:" + GetSourceDescription.
  std::string GetDebugInfo() const override;

  // Every source of this system is available.
  virtual bool IsAvailable() const { return true; }
  // Clears the whole selection when any selected index is negative or not
  // below the number of origin columns.
  virtual void CheckSelectedColumns();
  virtual std::string GetSourceDescription() const = 0;
  virtual std::string GetSourceItemName() const = 0;
  virtual void SetSourceItemName(const std::string& name) = 0;

  // Selected column indexes (0-based, as decimal text) in delivery order.
  const TStringList& SelectedColumns() const { return FSelectedColumns; }
  int SelectedColumnCount() const { return FSelectedColumns.Count(); }
  // The 0-based origin index of selected column k; -1 when not a number.
  int SelectedColumnIndex(int k) const;
  // Position of origin column index in the selection, or -1.
  int SelectionPosOf(int index) const;
  void ClearSelectedColumns() { FSelectedColumns.Clear(); }
  void SelectColumn(int index);
  // Selects every origin column in its order.
  void SelectAllColumns();
  // The names of the selected origin columns in selection order (indexes
  // outside the origin columns are skipped).
  TStringList SelectedColumnNames() const;

  const TStringList& OriginColumns() const { return FOriginColumns; }
  const std::vector<TStringList>& SampleRows() const { return FSampleRows; }
  // Per sample row and column: the value is SQL NULL (its text is empty).
  const std::vector<std::vector<bool>>& SampleNulls() const { return FSampleNulls; }

  // "SetType1To1" unless a set of sources gives its own set type.
  std::string SetType = "SetType1To1";
  // The name of the source item, proposed as a destination table name.
  std::string ItemName;

 protected:
  // Creates the source's reader; called on first use.
  virtual std::unique_ptr<TDataReader> CreateDataReader() = 0;
  // The source's reader, created on first use.
  TDataReader& Reader();
  // Creates the table structure; the base makes a plain one.
  virtual std::unique_ptr<TTableStruct> CreateTableStruct();
  // Called by PrepareConvert while the sample's reader is open, after the
  // origin columns were taken; the base does nothing.
  virtual void SampleOpened(TDataReader& /*reader*/) {}
  // True while PrepareRun brings the table structure up to date: the
  // sample was read for this run, by it or by the item's set-up a moment
  // before.
  bool SampleReadForRun() const { return FSampleReadForRun; }

  TStringList FSelectedColumns;
  TStringList FOriginColumns;
  std::vector<TStringList> FSampleRows;
  std::vector<std::vector<bool>> FSampleNulls;

 private:
  bool SelectionIsIdentity() const;

  std::unique_ptr<TDataReader> FDataReader;
  std::unique_ptr<TTableStruct> FTableStruct;
  TPartColumnDataReaderAdapter FColumnAdapter;
  bool FPreparedForRun = false;
  bool FSampleReadForRun = false;
};
