#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "UHelpPages.h"

using tabulo::test::TempDir;
using tabulo::test::WriteFile;

// The program finds its pages beside itself in the build folder and under
// its install prefix once installed; without either it names the installed
// folder, which the missing-help message then shows.
TEST(HelpPagesTest, FindsThePagesInTheBuildFolderOrUnderTheInstallPrefix) {
  TempDir dir;
  const std::string root = dir.Path().string();
  std::filesystem::create_directories(dir.Path() / "build" / "help");
  WriteFile(dir.File("build/help/index.html"), "<html></html>");
  std::filesystem::create_directories(dir.Path() / "prefix" / "bin");
  std::filesystem::create_directories(dir.Path() / "prefix" / "share" / "tabulo" / "help");
  WriteFile(dir.File("prefix/share/tabulo/help/index.html"), "<html></html>");
  // A "help" folder without the contents page is not taken for the pages.
  std::filesystem::create_directories(dir.Path() / "prefix" / "bin" / "help");
  std::filesystem::create_directories(dir.Path() / "empty" / "bin");
  struct Case {
    std::string ProgramDir;
    std::string Folder;
  } cases[] = {
      {root + "/build", root + "/build/help"},
      {root + "/prefix/bin", root + "/prefix/share/tabulo/help"},
      {root + "/empty/bin", root + "/empty/share/tabulo/help"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(THelpPages::FolderForProgramIn(QString::fromStdString(c.ProgramDir)).toStdString(),
              c.Folder);
}
