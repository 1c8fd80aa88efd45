// Process-wide switches that the application object sets and that lower
// layers read. The object stores of later layers (session object factory,
// database object factories) live in the layers that declare their types.
#pragma once

// True while the application object runs in window mode.
bool IsGUIMode();
void SetGUIMode(bool guiMode);

// Whether the database reader renders date/time values with the fixed
// format; set from the application object's UseFixedDateTimeText.
extern bool GlobalFixedDateTimeText;
