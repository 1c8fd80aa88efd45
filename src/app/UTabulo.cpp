/*
 * Builds and stores the application object on first use, then returns it as this type.
 */
#include "UTabulo.h"

#include "URttiUtil.h"

TTabulo& TTabulo::Instance() {
  if (!StoredInstance()) {
    auto app = std::make_unique<TTabulo>();
    app->Init();
    AdoptInstance(std::move(app));
  }
  return *TRttiUtil::CheckedCast<TTabulo>(StoredInstance());
}
