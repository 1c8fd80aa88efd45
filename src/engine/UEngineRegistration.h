// Registers the conversion engine's classes with the class registry, so that
// the database object factories create them by name ("UUniDBReader.
// TUniDBReader"). Called once at program start; calling it again changes
// nothing.
#pragma once

void RegisterEngineClasses();
