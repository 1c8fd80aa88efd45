// The per-user folders of the system.
#pragma once

#include <string>

// "$XDG_CONFIG_HOME/<name>/" (default "~/.config/<name>/"), created when
// missing. Raises "Cannot create \"<folder>\"" when it cannot be made.
std::string GetAppDataFolder(const std::string& name);

// The user's documents folder by the XDG user-dirs rules, without a
// trailing separator. Not created.
std::string GetDocumentsFolder();

// Creates the file holding one empty line; empty on success, otherwise the
// error message (it begins with "Cannot create ").
std::string TryCreateFile(const std::string& fileName);
