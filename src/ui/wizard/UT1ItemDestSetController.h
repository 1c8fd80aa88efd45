// The destination side of a one-item session: the destination controller
// of the kind on the set's destination options. It learns the source set,
// so that new tables can be made from the source.
#pragma once

#include <memory>

#include "UDestSetController.h"

class TSourceSetOptions;
class TTableDestController;

class T1ItemDestSetController : public TDestSetController {
 public:
  T1ItemDestSetController();
  ~T1ItemDestSetController() override;

  // The destination controller of the kind, made by the window-side
  // factory.
  void SetDestController(std::unique_ptr<TTableDestController> controller);

  // The options must be a T1ItemDestSetOptions.
  void SetOptions(TDataConvertModel* options) override;
  // Not owned; set before InitUI.
  void SetSourceSet(TSourceSetOptions* sourceSet) override;
  void InitUIForSubControllers() override;
  // The source changed: the destination selects the same-named table.
  void SourceChanged() override;
  // The destination's rows (the run step's View button).
  void ShowDestData() override;

  TTableDestController& DestController() const { return *FDest; }

 private:
  std::unique_ptr<TTableDestController> FDest;
};
