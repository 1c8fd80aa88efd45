// The recent SQL files of the SQL window, kept in the current user's
// registry under "Software\Korvane\Tabulo\SqlFileList". The list is not
// shown anywhere; it is kept for the user's other tools and later use.
#pragma once

#include <string>
#include <vector>

class TSqlMruList {
 public:
  // At most this many files are kept; the oldest go first.
  static constexpr int kCapacity = 10;

  // The registry key of the list.
  static std::string RegistryKey();

  // Makes fileName the newest entry (moving it when present). A store that
  // cannot be written changes nothing and raises nothing: the list is a
  // convenience, never a reason for a save to fail.
  void Add(const std::string& fileName);
  // The files, newest first.
  std::vector<std::string> Files() const;
};
