// Fills a grid with a source's sample: a row-number column, then one
// column per source column headed by its name. A column grows with its
// texts (font size times text length) up to 200.
#pragma once

#include <QTableWidget>
#include <vector>

#include "UStringList.h"

class TSourceOptions;

class TSourceDataGridMapper {
 public:
  static void FillGrid(QTableWidget* grid, const TSourceOptions& source);
  // nulls (when given) marks the SQL NULLs, shown as "NULL" in the
  // placeholder colour, apart from an empty text.
  static void FillGrid(QTableWidget* grid, const TStringList& headers,
                       const std::vector<TStringList>& rows,
                       const std::vector<std::vector<bool>>* nulls = nullptr);
};
