// The base of every source of a copy item. It keeps which source columns
// are delivered and in which order ("Columns": 1-based numbers joined by
// "|"; empty means all), the names of all source columns as the reader
// reports them, up to 10 sample rows for the screens, and, read when
// asked, up to 1,000 rows for the detection of date formats.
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
  static constexpr int kDetectionRowCount = 1000;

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
  // Whether PrepareConvert reads the sample's rows (on by default). The
  // windows show them; an item's set-up in a run needs the origin columns
  // alone (the values it weighs it reads apart).
  void SetSampleRowsWanted(bool wanted) { FSampleRowsWanted = wanted; }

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

  // Writes "Columns" and "ReadAsOneInstant".
  void SaveToFile(const std::string& fileName, const std::string& section) override;
  // Reads "ReadAsOneInstant" and "Columns"; an empty value leaves the
  // selection as it was. A piece that is not a column number (from 1)
  // raises an Exception naming the key and its value, and the selection
  // stays as it was.
  void LoadFromFile(const std::string& fileName, const std::string& section) override;
  // Compares ReadAsOneInstant and the selected columns; no selection equals
  // the selection of every origin column in its order.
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
  // The rows with the selected columns only, in the selection's order (an
  // empty text where a row has no such column).
  std::vector<TStringList> PickSelectedColumns(const std::vector<TStringList>& rows) const;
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
  // The rows "auto detect" weighs: up to kDetectionRowCount rows of the
  // source in origin column order, as SampleRows: every row of a table
  // that holds fewer, else those OpenDetectionRows opens. Read on first use after PrepareConvert, with the reader of
  // the source, which is then pointed where it was (at the sample, or at
  // the run's rows after PrepareRun). Database errors propagate.
  const std::vector<TStringList>& DetectionRows();
  // DetectionRows with the selected columns in selection order: column i
  // holds what the run delivers as column i (origin columns when none is
  // selected).
  std::vector<TStringList> SelectedDetectionRows();
  // The same rows with only the texts of fields (positions in selection
  // order) read; the other columns hold empty texts. Unless DetectionRows
  // was read already, the rows are read for this call alone.
  std::vector<TStringList> SelectedDetectionRows(const std::vector<int>& fields);

  // "ReadAsOneInstant": a run reads the whole source as one instant (the
  // default, also for files written before the key). SaveToFile and
  // LoadFromFile handle it; a set whose source keys are not saved with it
  // (tables to tables) uses SaveInstantKey and LoadInstantKey.
  bool ReadAsOneInstant = true;
  void SaveInstantKey(const std::string& fileName, const std::string& section) const;
  void LoadInstantKey(const std::string& fileName, const std::string& section);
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
  // The columns of "select * from" the table the reader reads, as this
  // item's sample read them, when it did; null otherwise (the base).
  virtual const std::vector<std::string>* SampledTableColumns() const { return nullptr; }
  // Opens the reader, pointed at the sample (ResetDataReader), on the rows
  // of DetectionRows: a database reader spreads them over a table and
  // takes the first ones of a query (TUniDBReader::OpenSpread), without
  // counting the source's rows; other readers open their first
  // kDetectionRowCount rows. tableColumns: the table's columns when known
  // (TUniDBReader::OpenSpread).
  static void OpenDetectionRows(TDataReader& reader,
                                const std::vector<std::string>* tableColumns = nullptr,
                                const std::string& selectList = "*");
  // Points the reader (at the sample) at the origin columns wanted marks
  // alone, in origin order: columnOf takes the origin column of each of
  // its columns and selectList their list (TUniDBReader::OpenSpread).
  // False, the reader untouched, when the source cannot name them (the
  // base).
  virtual bool NarrowDetectionRead(const std::vector<bool>& /*wanted*/,
                                   std::vector<int>& /*columnOf*/, std::string& /*selectList*/) {
    return false;
  }
  // True while PrepareRun brings the table structure up to date: the
  // sample was read for this run, by it or by the item's set-up a moment
  // before.
  bool SampleReadForRun() const { return FSampleReadForRun; }

  TStringList FSelectedColumns;
  TStringList FOriginColumns;
  std::vector<TStringList> FSampleRows;
  bool FSampleRowsWanted = true;
  std::vector<std::vector<bool>> FSampleNulls;

 private:
  bool SelectionIsIdentity() const;
  // No selection, or every origin column selected in its order.
  bool SelectsEveryColumn() const;
  // Appends up to limit rows of the open reader, from the row it stands on.
  // With nulls, also whether each value is SQL NULL.
  // With wanted, only the texts of the columns it marks are read; the
  // others are empty.
  static void ReadRows(TDataReader& reader, int limit, std::vector<TStringList>& rows,
                       std::vector<std::vector<bool>>* nulls = nullptr,
                       const std::vector<bool>* wanted = nullptr);
  // Appends up to limit rows of the open reader, whose column k is origin
  // column columnOf[k], as rows of width columns (the others empty).
  static void ReadColumnsOfRows(TDataReader& reader, int limit, std::vector<TStringList>& rows,
                                const std::vector<int>& columnOf, int width);
  // Reads the rows of DetectionRows into rows (only the wanted columns'
  // texts, as ReadRows) and points the reader back where it was.
  void ReadDetectionRows(std::vector<TStringList>& rows, const std::vector<bool>* wanted);

  std::unique_ptr<TDataReader> FDataReader;
  std::unique_ptr<TTableStruct> FTableStruct;
  TPartColumnDataReaderAdapter FColumnAdapter;
  bool FPreparedForRun = false;
  bool FSampleReadForRun = false;
  std::vector<TStringList> FDetectionRows;
  bool FDetectionRead = false;
  // PrepareRun pointed the reader at the run's rows.
  bool FConfiguredForRun = false;
};
