// The data grid: row numbers in its indicator column, and selection of a
// whole column (title click), a row (indicator click), a cell (cell click)
// or everything (corner click), which CopySelection puts on the clipboard
// as text. It shows a TQueryDataModel.
#pragma once

#include <QTableView>

#include "UDBGridSelectOptions.h"

class TQueryDataModel;

class TPanDBGrid : public QTableView {
  Q_OBJECT
 public:
  // The indicator column is never narrower than this.
  static constexpr int kIndicatorWidth = 30;
  // Columns wider than this after the first rows are narrowed to it.
  static constexpr int kMaxColumnWidth = 200;
  // Rows that FitColumns looks at.
  static constexpr int kFitRows = 50;

  explicit TPanDBGrid(QWidget* parent = nullptr);

  void SetDataModel(TQueryDataModel* model);
  TQueryDataModel* DataModel() const { return Model_; }
  const TDBGridSelectOptions& SelectOptions() const { return Select_; }

  // Fits the columns to the first kFitRows rows, none wider than
  // kMaxColumnWidth nor narrower than ten digits.
  void FitColumns();
  // The text of the selection, empty when there are no rows:
  // - column: its label, then its value in every row, each followed by
  //   CR LF;
  // - row: the current row's values joined by TAB, no line end;
  // - cell: the selected column's value in the current row;
  // - all: the labels joined by TAB + CR LF, then every row's values
  //   joined by TAB + CR LF.
  // Column and all copies read every remaining row first.
  QString SelectionText();
  // Puts SelectionText on the clipboard (nothing when there are no rows).
  void CopySelection();
  // The indicator column's width now.
  int IndicatorWidth() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ColumnClicked(int column);
  void RowClicked(int row);
  void CellClicked(const QModelIndex& index);
  void AllClicked();
  void GrowIndicator();
  QString RowText(int row) const;

  TQueryDataModel* Model_ = nullptr;
  TDBGridSelectOptions Select_;
};
