#include "URegisterClasses.h"

#include "UDbRegistration.h"
#include "UEngineRegistration.h"
#include "USessionsRegistration.h"

void RegisterAllClasses() {
  // One call per layer that registers classes, lowest layer first; the
  // database layer (SQLite provider, logon option, table creator, dialect
  // helper, dictionary), the engine (date parser) and the windows (logon
  // form) add theirs here as they appear.
  RegisterDbClasses();
  RegisterEngineClasses();
  RegisterSessionsClasses();
}
