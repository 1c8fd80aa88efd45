/*
 * Fills the preview grid with the source's sample rows and heads each source column with a
 * destination field name. When the field list has exactly as many fields as the source has
 * columns, column c is headed by field c; otherwise the index comes from SelectionPosOf.
 */
#include "UGridPreviewController.h"

#include "UDestOptions.h"
#include "UGridPreviewUIPackage.h"
#include "USourceDataGridMapper.h"
#include "USourceOptions.h"

void TGridPreviewController::CreateView() {
  SetView(std::make_unique<TDataConvertView>());
  Refresh();
}

void TGridPreviewController::Refresh() {
  QTableWidget* grid = PackageAs<TGridPreviewUIPackage>().grdPreview;
  if (!FSource) return;
  TStringList headers;
  const TStringList& columns = FSource->OriginColumns();
  std::vector<bool> shown(size_t(columns.Count()), true);
  // With 4 source columns and 2 fields, a column whose SelectionPosOf is 0 gets field 0; a column
  // with -1 gets no name and is hidden, unless no column is selected at all. Without a
  // destination, every header is empty and every column shows.
  const bool sameCount = FDest && FDest->FieldCount() == columns.Count();
  for (int c = 0; c < columns.Count(); ++c) {
    std::string header;
    if (FDest && sameCount) {
      header = FDest->GetFieldName(c);
    } else if (FDest) {
      const int k = FSource->SelectionPosOf(c);
      if (k >= 0 && k < FDest->FieldCount()) header = FDest->GetFieldName(k);
      shown[size_t(c)] = k >= 0 || FSource->SelectedColumnCount() == 0;
    }
    headers.Add(header);
  }
  TSourceDataGridMapper::FillGrid(grid, headers, FSource->SampleRows());
  // Grid column c + 1 shows source column c.
  for (int c = 0; c < columns.Count(); ++c) grid->setColumnHidden(c + 1, !shown[size_t(c)]);
}

void TGridPreviewController::SelectColumn(int column) {
  QTableWidget* grid = PackageAs<TGridPreviewUIPackage>().grdPreview;
  // Out-of-range columns are ignored.
  if (column < 0 || column >= grid->columnCount()) return;
  grid->selectColumn(column);
  grid->scrollToItem(grid->item(0, column));
}
