#include "UClonaro.h"

#include "UClonaroSessionObjectFactory.h"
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

void TClonaro::CreateSessionObjectFactory() {
  FSessionObjectFactory = std::make_unique<TClonaroSessionObjectFactory>();
}
