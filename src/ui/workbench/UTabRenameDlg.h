// Asks for a new caption of a child-window tab.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class TTabRenameDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TTabRenameDlg(QWidget* parent = nullptr);

  // Shows the current name and starts the new name with it, selected.
  void SetCurrentName(const QString& name);
  QString NewName() const;

 private:
  QLabel* lblCurrentName;
  QLineEdit* edtNewName;
};
