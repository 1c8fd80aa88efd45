// The table map of a tables-to-tables session: the source column, the
// destination column and the Fields column, in this order, on one map view
// and the session's TNToNItemMapOptions. They load, save and check in that
// order; the first failing check stops the step.
#pragma once

#include <memory>

#include "UItemMapController.h"

class TItemMapView;
class TTableItemMapDestColumnController;
class TTableItemMapFiledsConfigColumnController;
class TTableItemMapSourceColumnController;

class TNToNItemMapController : public TItemMapController {
 public:
  TNToNItemMapController();
  ~TNToNItemMapController() override;

  void SetOptions(TDataConvertModel* options) override;
  void CreateView() override;
  void InitUIForSubControllers() override;
  // The rows again from the chosen tables; rows already shown keep their
  // destination while it is still a choice.
  void SourceChanged() override;
  // The destination's tables again; rows keep their destination while it
  // is still a choice.
  void DestChanged() override;
  // Rows "To Be Created" show the tables the run created.
  void AfterConvert() override;

  TItemMapView& MapView() const;
  TTableItemMapSourceColumnController& SourceColumn() const { return *FSource; }
  TTableItemMapDestColumnController& DestColumn() const { return *FDest; }
  TTableItemMapFiledsConfigColumnController& FieldsColumn() const { return *FFields; }

 private:
  void Remap(bool rebuild);
  std::unique_ptr<TTableItemMapSourceColumnController> FSource;
  std::unique_ptr<TTableItemMapDestColumnController> FDest;
  std::unique_ptr<TTableItemMapFiledsConfigColumnController> FFields;
};
