/*
 * Builds a form that shows a tab's present caption as selectable, read-only text beside an editor
 * for the new one. The caller sets the name with SetCurrentName, runs the dialog and, after Ok,
 * reads NewName.
 */
#include "UTabRenameDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TTabRenameDlg::TTabRenameDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("TabRenameDlg");
  setWindowTitle("Rename Tab Name");
  lblCurrentName = new QLabel(this);
  lblCurrentName->setObjectName("lblCurrentName");
  lblCurrentName->setTextInteractionFlags(Qt::TextSelectableByMouse);
  edtNewName = new QLineEdit(this);
  edtNewName->setObjectName("edtNewName");
  edtNewName->setMinimumWidth(280);

  auto* form = new QFormLayout;
  form->addRow("Current Tab name: ", lblCurrentName);
  form->addRow("New Tab name: ", edtNewName);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName("btnsRename");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void TTabRenameDlg::SetCurrentName(const QString& name) {
  lblCurrentName->setText(name);
  edtNewName->setText(name);
  // The whole prefilled name is selected, so the first keystroke replaces it while the label keeps
  // the old name in view.
  edtNewName->selectAll();
}

QString TTabRenameDlg::NewName() const { return edtNewName->text(); }
