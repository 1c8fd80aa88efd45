/*
 * Fills a QTableWidget with sample rows. Column 0 numbers the rows from 1, and column c+1 shows
 * source column c. Each width is estimated as point size times character count, starts at 40 and
 * is capped at kMaxWidth.
 */
#include "USourceDataGridMapper.h"

#include <QHeaderView>
#include <algorithm>

#include "USourceOptions.h"

namespace {
constexpr int kMaxWidth = 200;
const QString kNullText = QStringLiteral("NULL");

int TextWidth(const QTableWidget* grid, const std::string& text) {
  // Qt reports a point size of -1 for a font set in pixels, so the size is floored at 1. Example:
  // a 9-point font and "CUSTOMER_NAME" (13 characters) give 117.
  const int size = std::max(1, grid->font().pointSize());
  return int(size * int(QString::fromStdString(text).size()));
}
}  // namespace

void TSourceDataGridMapper::FillGrid(QTableWidget* grid, const TSourceOptions& source) {
  FillGrid(grid, source.OriginColumns(), source.SampleRows(), &source.SampleNulls());
}

void TSourceDataGridMapper::FillGrid(QTableWidget* grid, const TStringList& headers,
                                     const std::vector<TStringList>& rows,
                                     const std::vector<std::vector<bool>>* nulls) {
  // clear removes the items and header labels; the counts are set again below.
  grid->clear();
  // At least two columns are kept, so the grid has one data column even without headers.
  const int columns = std::max(2, headers.Count() + 1);
  grid->setColumnCount(columns);
  // An empty sample still shows one blank row under the headers.
  grid->setRowCount(std::max(1, int(rows.size())));
  QStringList labels{QString()};
  for (int c = 0; c < headers.Count(); ++c) labels << QString::fromStdString(headers[c]);
  grid->setHorizontalHeaderLabels(labels);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  std::vector<int> widths(size_t(columns), 40);
  for (int c = 0; c < headers.Count(); ++c)
    widths[size_t(c + 1)] = std::max(widths[size_t(c + 1)], TextWidth(grid, headers[c]));
  for (int r = 0; r < int(rows.size()); ++r) {
    grid->setItem(r, 0, new QTableWidgetItem(QString::number(r + 1)));
    const TStringList& row = rows[size_t(r)];
    // Cells beyond the header count are dropped, because the grid has no column for them.
    for (int c = 0; c < row.Count() && c + 1 < columns; ++c) {
      // The nulls table may be missing or shorter than the data; a cell without an entry counts as
      // not NULL.
      const bool null = nulls && size_t(r) < nulls->size() &&
                        size_t(c) < (*nulls)[size_t(r)].size() && (*nulls)[size_t(r)][size_t(c)];
      auto* item = new QTableWidgetItem(null ? kNullText : QString::fromStdString(row[c]));
      // As the data viewer shows it: NULL in the placeholder colour, apart
      // from an empty text.
      if (null) item->setForeground(grid->palette().brush(QPalette::Disabled, QPalette::Text));
      grid->setItem(r, c + 1, item);
      int& w = widths[size_t(c + 1)];
      // Measuring stops once a column is wider than 200. Example: 40, then 117 for the header,
      // then 270 for a 30-character value at 9 points; later rows are skipped, and the column is
      // set to 200.
      if (w <= kMaxWidth) w = std::max(w, TextWidth(grid, row[c]));
    }
  }
  grid->setColumnWidth(0, 40);
  for (int c = 1; c < columns; ++c) grid->setColumnWidth(c, std::min(widths[size_t(c)], kMaxWidth));
}
