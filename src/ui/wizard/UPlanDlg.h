// The plan of a session as the wizard shows it after "Plan": one page per
// item (tabItems) with a line of its rows, a grid of its columns
// (grdColumns: a bar of the shares of the storage classes met, their
// counts, the notation that read the values, and the values rewritten,
// turned to NULL and rejected, with examples) and its first rejected rows
// with their reasons (grdRejected). Back returns to the summary to change
// the session; Next runs it.
#pragma once

#include <QDialog>

#include "UConvertRunResult.h"

class QTabWidget;
class QTableWidget;
class QPushButton;
class QLabel;

class TPlanDlg : public QDialog {
  Q_OBJECT
 public:
  // Shows the plans of result's items; result is copied.
  explicit TPlanDlg(const TConvertRunResult& result, QWidget* parent = nullptr);

  // The grid columns of grdColumns.
  enum TColumn {
    colName,
    colClasses,
    colInteger,
    colReal,
    colText,
    colBlob,
    colNull,
    colFormat,
    colConverted,
    colToNull,
    colRejected,
    colExamples,
    colCount
  };

  // The user chose Next (accepted) rather than Back.
  bool RunChosen() const { return result() == QDialog::Accepted; }

 private:
  QWidget* ItemPage(const TItemResult& item);
  QTableWidget* ColumnGrid(const TCopyPlan& plan, QWidget* parent);
  QTableWidget* RejectedGrid(const TCopyPlan& plan, QWidget* parent);

  QLabel* lblPlan;
  QTabWidget* tabItems;
  QPushButton* btnBack;
  QPushButton* btnNext;
};
