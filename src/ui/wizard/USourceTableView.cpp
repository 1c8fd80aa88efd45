/*
 * Drives the editable source table combo. SetTables refills it and keeps the shown table where it
 * can, SelectTable picks a stored name, and Validate refuses empty text. Only picks from the list
 * reach NotifyChange; typed text is read through Table.
 */
#include "USourceTableView.h"

#include "UMessageDlg.h"
#include "UStrUtils.h"

TSourceTableView::TSourceTableView(TSourceTableUIPackage& package) : FPackage(package) {
  QComboBox* box = FPackage.cbbSourceTable;
  // The combo is editable so a name can be typed; NoInsert keeps typed names out of the list.
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  RegisterEvent(box, "OnChange");
  QObject::connect(box, &QComboBox::currentIndexChanged, Context(), [this](int index) {
    // Index -1 comes from clearing or deselecting, and it is not reported.
    if (index >= 0) NotifyChange(FPackage.cbbSourceTable);
  });
}

void TSourceTableView::SetTables(const TStringList& tables) {
  QComboBox* box = FPackage.cbbSourceTable;
  const QString kept = box->currentText();
  // The combo's signals are blocked for the whole refill, so clearing and reselecting report
  // nothing.
  const QSignalBlocker quiet(box);
  box->clear();
  for (int i = 0; i < tables.Count(); ++i) box->addItem(QString::fromStdString(tables[i]));
  // A kept "orders" with a new list holding "Orders" selects "Orders". Kept text that is empty or
  // not listed gives -1 and clears the edit text.
  const int index = kept.isEmpty() ? -1 : box->findText(kept, Qt::MatchFixedString);
  box->setCurrentIndex(index);
  if (index < 0) box->setEditText(QString());
}

void TSourceTableView::SelectTable(const std::string& name) {
  QComboBox* box = FPackage.cbbSourceTable;
  const int index =
      name.empty() ? -1 : box->findText(QString::fromStdString(name), Qt::MatchFixedString);
  box->setCurrentIndex(index);
  if (index >= 0) return;
  // Clears any text left in the edit field, so an unmatched name shows nothing.
  box->setEditText(QString());
  if (!name.empty())
    TMessageDlg::ShowMessage(box->window(),
                             QString::fromStdString("The source database has no table " + name +
                                                    ". Choose another table on the source step."));
}

std::string TSourceTableView::Table() const {
  return FPackage.cbbSourceTable->currentText().toStdString();
}

bool TSourceTableView::Validate() {
  if (!Trim(Table()).empty()) return true;
  return Refuse(FPackage.cbbSourceTable, "Choose the source table, or type its name.");
}
