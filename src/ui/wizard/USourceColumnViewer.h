// The "..." of the field grid's format column: every value of one source
// column in the data viewer (caption "View Data"), read from the source
// database, so that the user sees which date or number format the values
// are in. The viewer fetches rows as it scrolls, so a large table opens at
// once.
#pragma once

#include <string>

class QWidget;
class TSourceOptions;

class TSourceColumnViewer {
 public:
  // The statement that lists the column's values: from the table for a
  // table source, from the query for a query source; empty for any other
  // source or column.
  static std::string SelectText(const TSourceOptions& source, const std::string& column);
  // Shows the viewer modally on the source connection; nothing without a
  // source database or a statement. Database errors propagate.
  static void Show(QWidget* parent, const TSourceOptions& source, const std::string& column);
};
