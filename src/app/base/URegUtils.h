// The registry helpers of the system, over the current user's registry
// store, and the values of the branch that no other module owns.
#pragma once

#include <string>

// The system's branch of the current user's registry.
inline constexpr const char* kTabuloRegKey = "Software\\Korvane\\Tabulo";

// The value's text. A missing value is created empty (with its key) and
// reads as empty; a store that cannot be read or written gives empty.
std::string RegReadString(const std::string& key, const std::string& name);
// Writes the value, creating the key when missing; failures are silent.
void RegWriteString(const std::string& key, const std::string& name, const std::string& text);

// "NotShowLaunch": True when the start dialog is not to be shown at start
// (the value reads as True); missing or empty means show it.
bool ReadNotShowLaunch();
// Written as "-1" (checked) or "0" each time the user changes the box.
void WriteNotShowLaunch(bool notShow);
