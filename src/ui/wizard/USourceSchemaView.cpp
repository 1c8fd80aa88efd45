/*
 * Fills and reads the source schema combo and the Show Views check box from a database dictionary.
 * The constructor lists the dictionary's schemas with events off and selects the current or
 * default schema. Only then does it connect both controls, so that later user changes reach
 * NotifyChange. Schema and ShowViews read the controls directly, and SelectSchemaIn is a static
 * helper that also serves other schema combos.
 */
#include "USourceSchemaView.h"

#include "UDBDictionary.h"
#include "UMessageDlg.h"
#include "UStrUtils.h"

TSourceSchemaView::TSourceSchemaView(TSourceSchemaUIPackage& package, TDBDictionary* dictionary)
    : FPackage(package), FDictionary(dictionary) {
  RegisterEvent(FPackage.cbbSourceSchema, "OnChange");
  RegisterEvent(FPackage.chkShowViews, "OnClick");
  {
    // Events stay off while the combo is filled and a schema is selected, so the setup itself
    // reports no change.
    TEventsOff off(this);
    // Without a dictionary, or when it has no schemas, the label and combo are hidden and the
    // combo stays empty, which Validate then accepts.
    const bool schemas = FDictionary && FDictionary->HasSchemas();
    FPackage.lblSourceSchema->setVisible(schemas);
    FPackage.cbbSourceSchema->setVisible(schemas);
    FPackage.cbbSourceSchema->clear();
    if (FDictionary && schemas) {
      const auto list = FDictionary->GetSchemas();
      for (int i = 0; i < list->Count(); ++i)
        FPackage.cbbSourceSchema->addItem(QString::fromStdString((*list)[i]));
      const std::string current = FDictionary->GetCurrentSchema();
      // An empty current schema falls back to the default: current "" and default "main" selects
      // "main" when it is listed.
      SelectSchema(current.empty() ? FDictionary->GetDefaultSchema() : current);
    }
  }
  // The signals are connected after the filling, so the addItem and selection calls above never
  // reach these handlers.
  QObject::connect(FPackage.cbbSourceSchema, &QComboBox::currentIndexChanged, Context(),
                   [this] { NotifyChange(FPackage.cbbSourceSchema); });
  QObject::connect(FPackage.chkShowViews, &QCheckBox::toggled, Context(),
                   [this] { NotifyChange(FPackage.chkShowViews); });
}

std::string TSourceSchemaView::Schema() const {
  return FPackage.cbbSourceSchema->currentText().toStdString();
}

void TSourceSchemaView::SelectSchema(const std::string& name) {
  SelectSchemaIn(FPackage.cbbSourceSchema, name);
}

void TSourceSchemaView::SelectSchemaIn(QComboBox* box, const std::string& name) {
  // With an empty combo there is no schema to pick, so the name is ignored and no message is
  // shown.
  if (box->count() == 0) return;
  // MatchFixedString compares without case, so "PUBLIC" finds "public".
  const int index = box->findText(QString::fromStdString(name), Qt::MatchFixedString);
  if (index >= 0) {
    box->setCurrentIndex(index);
    return;
  }
  // An empty name that is not listed keeps the current selection without a message.
  if (!name.empty())
    TMessageDlg::ShowMessage(box->window(),
                             QString::fromStdString("Source DB Schema: \"" + name + "\" not exists."));
}

bool TSourceSchemaView::ShowViews() const { return FPackage.chkShowViews->isChecked(); }

void TSourceSchemaView::SetShowViews(bool show) { FPackage.chkShowViews->setChecked(show); }

bool TSourceSchemaView::Validate() {
  // An empty combo passes because there is nothing to choose; text made only of spaces counts as
  // empty.
  if (FPackage.cbbSourceSchema->count() == 0 || !Trim(Schema()).empty()) return true;
  return Refuse(FPackage.cbbSourceSchema, "Choose the source schema, or type its name.");
}
