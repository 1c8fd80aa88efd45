// A stand-in for the crontab command, for the tests of scheduled tasks.
#pragma once

#include <filesystem>
#include <string>

#include "TestSupport.h"

namespace tabulo::test {

// Writes the stand-in into folder and answers its path. It keeps the table
// in the file table: "-l" prints it, or fails with "no crontab for tester"
// while there is none, as crontab does for a user without a table; "-"
// replaces it from standard input.
inline std::string WriteCrontabStandIn(const std::string& folder, const std::string& table) {
  const std::string command = folder + "/crontab";
  WriteFile(command, "#!/bin/sh\ncase \"$1\" in\n  -l) [ -f '" + table +
                         "' ] || { echo 'no crontab for tester' >&2; exit 1; }; cat '" + table +
                         "' ;;\n  -) cat > '" + table + "' ;;\nesac\n");
  std::filesystem::permissions(command, std::filesystem::perms::owner_all);
  return command;
}

}  // namespace tabulo::test
