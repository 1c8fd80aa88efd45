// Registers the database layer's kind classes with the class registry, so
// that the database object factory can create them by name. Called once at
// program start; calling it again changes nothing.
#pragma once

void RegisterDbClasses();
