// Registers the window classes of the wizards that the session object
// factory's name table names (packages and controllers of the source and
// destination kinds). Called once when window mode starts; registering
// again is harmless.
#pragma once

void RegisterWizardClasses();
