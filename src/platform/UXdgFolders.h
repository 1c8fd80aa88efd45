// The per-user folders of the desktop, by the XDG base-directory and
// user-dirs rules. Nothing here creates a folder.
#pragma once

#include <string>

// $HOME, else the home folder of the user's password entry.
std::string UserHomeFolder();
// $XDG_CONFIG_HOME when set to an absolute path, else ~/.config.
std::string XdgConfigHome();
// XDG_DOCUMENTS_DIR from <config home>/user-dirs.dirs ("$HOME/..." or an
// absolute path), else ~/Documents. Never ends in a separator.
std::string XdgDocumentsFolder();
