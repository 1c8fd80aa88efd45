// The main of every test program. Before any test runs it points HOME and
// the XDG folders at a fresh temporary folder, so that no test ever reads or
// writes the real user's settings, logs or documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestSupport.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  fs::path home = fs::temp_directory_path() / ("tabulo-test-home-" + std::to_string(::getpid()));
  fs::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
  ::setenv("TZ", "UTC", 0);
  tabulo::test::SetTestHome(home.string());
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  fs::remove_all(home, ec);
  return rc;
}
