#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "UXdgFolders.h"

using tabulo::test::TempDir;

namespace {
// Points XDG_CONFIG_HOME at a folder for the test's lifetime.
class ConfigHomeScope {
 public:
  explicit ConfigHomeScope(const std::string& path) : Old_(std::getenv("XDG_CONFIG_HOME")) {
    ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  ~ConfigHomeScope() { ::setenv("XDG_CONFIG_HOME", Old_.c_str(), 1); }

 private:
  std::string Old_;
};
}  // namespace

TEST(XdgFoldersTest, DocumentsFolderFollowsUserDirsFile) {
  TempDir dir;
  ConfigHomeScope scope(dir.Path().string());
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
  ConfigHomeScope scope("relative");
  EXPECT_EQ(XdgConfigHome(), tabulo::test::TestHome() + "/.config");
}
