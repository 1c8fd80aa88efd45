// Registers the window classes that lower layers create by name (the logon
// forms of the database kinds) or through a maker (the batch file dialog). Called once when window mode starts;
// registering again is harmless.
#pragma once

void RegisterWorkbenchClasses();
