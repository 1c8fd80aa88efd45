// Registers the classes of every layer with the class registry. Called once
// at program start, before the application object is built: registration
// is explicit because static initialisers in static libraries are dropped
// by the linker.
#pragma once

void RegisterAllClasses();
