/*
 * Checks the XDG folder lookups, with XDG_CONFIG_HOME pointed at a temporary folder or at a
 * relative path. A relative path is ignored in favour of .config under the home folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "UXdgFolders.h"

using tabulo::test::TempDir;

// Each case first removes user-dirs.dirs. $HOME is expanded and a trailing slash dropped. A
// relative path, or a file without XDG_DOCUMENTS_DIR, falls back to Documents under the home
// folder.
TEST(XdgFoldersTest, DocumentsFolderFollowsUserDirsFile) {
  TempDir dir;
  tabulo::test::EnvScope scope("XDG_CONFIG_HOME", dir.Path().string());
  const std::string home = tabulo::test::TestHome();
  struct Case {
    const char* File;
    std::string Expected;
  } cases[] = {
      {nullptr, home + "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", home + "/Papers"},
      {"# comment\nXDG_DOCUMENTS_DIR=\"/data/docs/\"\n", "/data/docs"},
      {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", home + "/Documents"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n", home + "/Documents"},
  };
  for (const auto& c : cases) {
    std::remove(dir.File("user-dirs.dirs").c_str());
    if (c.File) tabulo::test::WriteFile(dir.File("user-dirs.dirs"), c.File);
    EXPECT_EQ(XdgDocumentsFolder(), c.Expected) << (c.File ? c.File : "(no file)");
  }
}

TEST(XdgFoldersTest, RelativeConfigHomeIsIgnored) {
  tabulo::test::EnvScope scope("XDG_CONFIG_HOME", "relative");
  EXPECT_EQ(XdgConfigHome(), tabulo::test::TestHome() + "/.config");
}
