// Registers the engine's classes that are created by name (the database
// writer and reader of the data-access layer) with the class registry.
// Called once at program start; calling it again changes nothing.
#pragma once

void RegisterEngineClasses();
