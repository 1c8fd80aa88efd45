/*
 * Fills the schema combo from the destination dictionary, selects its default schema and keeps the
 * optional table grid listing the chosen schema's tables. When the user picks another schema, the
 * grid is refilled under a wait cursor and the change is then reported. With no dictionary the
 * combo stays empty and hidden.
 */
#include "UDestSchemaView.h"

#include "UDBDictionary.h"
#include "UWaitCursor.h"

TDestSchemaView::TDestSchemaView(TDestSchemaUIPackage& package, TDBDictionary* dictionary)
    : FPackage(package), FDictionary(dictionary) {
  RegisterEvent(FPackage.cbbDestSchema, "OnChange");
  // Events are off while the combo is filled and the default is chosen, and the handler is
  // connected only afterwards, so the fill reports nothing.
  TEventsOff off(this);
  const bool schemas = FDictionary && FDictionary->HasSchemas();
  FPackage.cbbDestSchema->setVisible(schemas);
  FPackage.lblDestSchema->setVisible(schemas);
  FPackage.cbbDestSchema->clear();
  if (FDictionary) {
    const auto list = FDictionary->GetSchemas();
    for (int i = 0; i < list->Count(); ++i)
      FPackage.cbbDestSchema->addItem(QString::fromStdString((*list)[i]));
    SelectSchema(FDictionary->GetDefaultSchema());
  }
  QObject::connect(FPackage.cbbDestSchema, &QComboBox::currentIndexChanged, Context(), [this] {
    {
      // The wait cursor's scope closes before NotifyChange, so only the table lookup runs under
      // it.
      TWaitCursor wait;
      FillTableGrid();
    }
    NotifyChange(FPackage.cbbDestSchema);
  });
}

std::string TDestSchemaView::Schema() const {
  return FPackage.cbbDestSchema->currentText().toStdString();
}

void TDestSchemaView::SelectSchema(const std::string& name) {
  QComboBox* box = FPackage.cbbDestSchema;
  int index = box->findText(QString::fromStdString(name), Qt::MatchFixedString);
  // Example: the name "SALES" missing from a non-empty list gives index 0, the first schema; an
  // empty name leaves the current index as it is.
  if (index < 0 && !name.empty() && box->count() > 0) index = 0;
  if (index >= 0) box->setCurrentIndex(index);
  FillTableGrid();
}

void TDestSchemaView::FillTableGrid() {
  QTableWidget* grid = FPackage.grdTableList;
  if (!grid || !FDictionary) return;
  const auto tables = FDictionary->GetTables(Schema());
  // setRowCount drops rows left from an earlier schema; only column 0 is written.
  grid->setRowCount(tables->Count());
  for (int r = 0; r < tables->Count(); ++r)
    grid->setItem(r, 0, new QTableWidgetItem(QString::fromStdString((*tables)[r])));
}
