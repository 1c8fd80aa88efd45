#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

using tabulo::test::RunTabulo;
using tabulo::test::TempDir;

// Any argument, even an unknown one, runs the command line: no display is
// needed and the window library is never started (it would complain on
// standard error without a display). Only the command line's own messages
// reach standard error, and the exit code tells how the run went.
TEST(RunModesTest, AnyArgumentRunsWithoutADisplay) {
  TempDir dir;
  struct Case {
    const char* Arg;
    int ExitCode;
    const char* Err;
  } cases[] = {
      {"unknown", 1, "tabulo: error: no known parameter in \"unknown\"; run tabulo --help"},
      {"session=missing.uld", 1, "tabulo: error: session file: /"},
      {"--help", 0, ""},
  };
  for (const auto& c : cases) {
    auto r = RunTabulo({c.Arg}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "XDG_CONFIG_HOME=" + dir.Path().string()});
    EXPECT_EQ(r.ExitCode, c.ExitCode) << c.Arg << "\n" << r.Err;
    EXPECT_EQ(r.Err.rfind(c.Err, 0), 0u) << c.Arg << ": " << r.Err;
    EXPECT_EQ(r.Err.find("qt."), std::string::npos) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "tabulo" / "exception.log"));
  }
}

#ifndef TABULO_GUI
// A build without window mode says so and fails instead of opening nothing.
TEST(RunModesTest, NoArgumentInABuildWithoutWindowsFailsWithItsMessage) {
  TempDir dir;
  auto r = RunTabulo({}, {"XDG_CONFIG_HOME=" + dir.Path().string()});
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_EQ(r.Err, "This build of Tabulo has no window mode; start it with arguments.\n");
}
#else
TEST(RunModesTest, NoArgumentOpensTheMainWindowAndExitsCleanly) {
  TempDir dir;
  auto r = RunTabulo(
      {}, {"QT_QPA_PLATFORM=offscreen", "TABULO_AUTOCLOSE_MS=0",
           "XDG_CONFIG_HOME=" + dir.Path().string(), "XDG_RUNTIME_DIR=" + dir.Path().string()});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Out, "Closing window: Tabulo\n");
  // Window mode prepared its error log folder, named after the executable.
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "tabulo"));
}

#endif

TEST(RunModesTest, UncreatableDataFolderStopsWindowModeWithItsMessage) {
  TempDir dir;
  tabulo::test::WriteFile(dir.File("file"), "not a folder");
  auto r = RunTabulo({}, {"QT_QPA_PLATFORM=offscreen", "TABULO_AUTOCLOSE_MS=0",
                          "XDG_CONFIG_HOME=" + dir.File("file")});
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_NE(r.Err.find("Cannot create \"" + dir.File("file") + "/tabulo\""), std::string::npos)
      << r.Err;
}
