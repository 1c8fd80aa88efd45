// Registers the window classes that lower layers create by name (the logon
// forms of the database kinds). Called once when window mode starts;
// registering again is harmless.
#pragma once

void RegisterWorkbenchClasses();
