// What a session kind gives its sessions: the recent-files list, the file
// dialog's filter, the default extension and the session file's section.
#pragma once

#include <string>

struct TSessionFileSetting {
  // Name of the recent-files list of the kind ("TableSessions").
  std::string RegistryListName;
  // File dialog filter: description, "|", pattern.
  std::string FileFilter;
  // Extension without the dot ("uld").
  std::string DefaultExt;
  // INI section that holds the session's keys ("Load").
  std::string SectionName;
};
