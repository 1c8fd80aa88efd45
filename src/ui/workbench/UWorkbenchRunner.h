// Window mode, reachable without the window library's types: the
// application layer calls this and needs no Qt of its own.
#pragma once

#include <string>

#include "UWorkbenchEnv.h"

// Creates the window application, installs the window-mode hooks (pending
// events, error report window, exceptions escaping an event handler), shows
// the main window with the given title and runs the event loop until it
// closes; the hooks are removed again before returning. Returns the loop's
// exit code.
//
// When the environment variable TABULO_AUTOCLOSE_MS holds a number, the main
// window closes itself that many milliseconds after the loop starts and
// writes "Closing window: " + its title to standard output; tests and
// screenshots use it.
int RunWorkbench(const TWorkbenchEnv& env);
int RunWorkbench(const std::string& title);
