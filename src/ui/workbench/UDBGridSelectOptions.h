// What the user last selected in a data grid: nothing, a column, a row, a
// cell or everything. It lasts until the next selection click.
#pragma once

class TDBGridSelectOptions {
 public:
  enum TMode { smNone = 0, smColumn = 1, smRow = 2, smCell = 3, smAll = 4 };

  TMode Mode = smNone;
  // The selected column, -1 when none.
  int ColumnIndex = -1;
  // The selected row (0-based), -1 when none.
  int RowNumber = -1;

  void Select(TMode mode, int column, int row) {
    Mode = mode;
    ColumnIndex = column;
    RowNumber = row;
  }
};
