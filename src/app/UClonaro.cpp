#include "UClonaro.h"

#include "UException.h"

#ifdef TABULO_GUI
#include "UWorkbenchRunner.h"
#endif

void TClonaro::RunGUI() {
#ifdef TABULO_GUI
  RunWorkbench("Tabulo");
#else
  throw Exception("This build of Tabulo has no window mode; start it with arguments.");
#endif
}
