/*
 * Gives the schema view the target dictionary when a target factory exists, and moves DestSchema
 * between the options and the view's combo.
 */
#include "UDestSchemaController.h"

#include "UDBGlobalStore.h"
#include "UDBObjectFactory.h"
#include "UDestSchemaOptions.h"
#include "UDestSchemaView.h"

void TDestSchemaController::CreateView() {
  // Without a logged-on target the view gets a null dictionary and hides the schema label and
  // combo.
  TDBDictionary* dictionary =
      TargetDBObjectFactory ? &TargetDBObjectFactory->GetDBDictionary() : nullptr;
  SetView(std::make_unique<TDestSchemaView>(PackageAs<TDestSchemaUIPackage>(), dictionary));
}

std::string TDestSchemaController::Schema() const { return ViewAs<TDestSchemaView>().Schema(); }

void TDestSchemaController::SaveViewToOptions() {
  OptionsAs<TDestSchemaOptions>().DestSchema = Schema();
}

void TDestSchemaController::LoadOptionsToView() {
  TDataConvertView::TEventsOff off(View());
  ViewAs<TDestSchemaView>().SelectSchema(OptionsAs<TDestSchemaOptions>().DestSchema);
}
