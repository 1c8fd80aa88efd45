// The Map Fields dialog of one table pair of a tables-to-tables session:
// the field grid (grdFields: Include, Source Field, Destination Field,
// Date Format), Select All / Select None, OK and Cancel. OK asks OnAccept
// first (the grid's check) and closes only when it answers true; closing
// the window is Cancel.
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;
class QTableWidget;

class TMapFieldsDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TMapFieldsDlg(QWidget* parent = nullptr);

  std::function<bool()> OnAccept;

  QTableWidget* Grid() const { return grdFields; }
  QPushButton* OkButton() const { return OKBtn; }
  QPushButton* CancelButton() const { return CancelBtn; }

 private:
  QTableWidget* grdFields;
  QPushButton* btnSelectAll;
  QPushButton* btnSelectNone;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};
