/*
 * Edits the field map of one table pair in the Map Fields dialog, or makes it automatically, and
 * stores the result in the map options under the source table's name. The constructor binds the
 * package to the dialog and gives the controller the session's source and destination before
 * InitUI. A stored map reaches the grid through SetFieldsMapText and leaves it through
 * GetFieldsMapText.
 */
#include "UFieldsMapper.h"

#include <QApplication>
#include <QTableWidget>

#include "UFieldMapUIPackage.h"
#include "UMapFieldsDlg.h"
#include "UTableFieldMapController.h"
#include "UTableItemMapDestColumnOptions.h"

TFieldsMapper::TFieldsMapper(TSourceOptions& source, TDestOptions& dest,
                             TTableItemMapDestColumnOptions& maps)
    : FSource(source),
      FDest(dest),
      FMaps(maps),
      FDialog(std::make_unique<TMapFieldsDlg>(QApplication::activeWindow())),
      FPackage(std::make_unique<TFieldMapUIPackage>()),
      FController(std::make_unique<TTableFieldMapController>()) {
  FController->SetFieldMapSource(&FSource);
  FController->SetDestOptions(&FDest);
  FPackage->InitByForm(FDialog.get());
  FController->InitUI(FPackage.get());
  // The grid's own headers name a file's columns; here both sides are tables.
  FDialog->Grid()->setHorizontalHeaderLabels(
      {"Include", "Source Field", "Destination Field", "Date Format", "NULLIF"});
  // OK defers to the controller's input check.
  FDialog->OnAccept = [this] { return FController->CheckInput(); };
  Exec = [](TMapFieldsDlg& dialog) { return dialog.exec(); };
}

TFieldsMapper::~TFieldsMapper() = default;

bool TFieldsMapper::MapFields(const std::string& sourceName) {
  const std::string stored = FMaps.GetFieldsMap(sourceName);
  if (stored.empty()) {
    FController->SourceChanged();
  } else {
    // The destination choices are filled first, so the stored text is applied to boxes that
    // already list the destination fields.
    FController->FillDestFields();
    FController->SetFieldsMapText(stored);
  }
  FDialog->setWindowTitle(QString::fromStdString("Map Fields - " + sourceName));
  // Any result other than Accepted returns before storing, so the stored map stays as it was.
  if (Exec(*FDialog) != QDialog::Accepted) return false;
  FMaps.SetFieldsMap(sourceName, FieldsMapText());
  return true;
}

void TFieldsMapper::AutoConfig(const std::string& sourceName) {
  FController->SourceChanged();
  FMaps.SetFieldsMap(sourceName, FieldsMapText());
}

std::string TFieldsMapper::FieldsMapText() const { return FController->GetFieldsMapText(); }
