/*
 * Holds process-wide switches as plain globals; GUI mode starts false.
 */
#include "UAppStores.h"

namespace {
bool GUIMode = false;
}

bool IsGUIMode() { return GUIMode; }
void SetGUIMode(bool guiMode) { GUIMode = guiMode; }

bool GlobalFixedDateTimeText = false;
