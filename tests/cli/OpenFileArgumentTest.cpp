#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"

using tabulo::test::RunTabulo;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;

namespace {

const char* const kSession = "[Load]\nConvertType=TableToTable\n";

}  // namespace

// A file manager starts the program with the double-clicked file as the only
// argument. A path with a session extension is no run request: it opens the
// window, which names the file, and nothing runs.
#ifdef TABULO_GUI
TEST(OpenFileArgumentTest, SessionFileAsOnlyArgumentOpensTheWindowNamingIt) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path() / "a=b");
  for (const char* name : {"orders.uld", "totals.ulq", "all.ula", "similar.uls", "a=b/x.uld"}) {
    const std::string file = dir.File(name);
    WriteFile(file, kSession);
    auto r = RunTabulo({file}, {"QT_QPA_PLATFORM=offscreen", "TABULO_AUTOCLOSE_MS=0",
                                "XDG_CONFIG_HOME=" + dir.File("config"),
                                "XDG_RUNTIME_DIR=" + dir.Path().string()});
    EXPECT_EQ(r.ExitCode, 0) << name << "\n" << r.Err;
    EXPECT_EQ(r.Out,
              "Closing window: Tabulo - " + std::filesystem::path(file).filename().string() + "\n")
        << name;
    EXPECT_EQ(r.Err.find("error"), std::string::npos) << name << ": " << r.Err;
  }
}
#endif

// A lone path that cannot be opened is refused with a message that says why
// and what to do, without a display and without starting the window library;
// "session=" with the same file stays a command-line run.
TEST(OpenFileArgumentTest, LonePathsThatCannotOpenAreRefusedWithTheirReason) {
  TempDir dir;
  WriteFile(dir.File("notes.txt"), "text");
  WriteFile(dir.File("ORDERS.ULD"), kSession);
  WriteFile(dir.File("orders.uld"), kSession);
  std::filesystem::create_directories(dir.Path() / "folder.uld");
  struct Case {
    std::string Arg;
    std::string Err;
  } cases[] = {
      {dir.File("notes.txt"), "tabulo: error: \"" + dir.File("notes.txt") +
                                  "\" is not a session file: Tabulo opens session files ending "
                                  "in .uld, .ulq, .ula or .uls. To run one without a window give "
                                  "session=FILE; run tabulo --help for the parameters.\n"},
      {dir.File("ORDERS.ULD"),
       "tabulo: error: \"" + dir.File("ORDERS.ULD") + "\" is not a session file"},
      {dir.File("gone.ulq"),
       "tabulo: error: session file \"" + dir.File("gone.ulq") + "\" does not exist.\n"},
      {dir.File("folder.uld"),
       "tabulo: error: \"" + dir.File("folder.uld") + "\" is a folder, not a session file.\n"},
      {"session=" + dir.File("orders.uld"),
       "tabulo: error: The session file " + dir.File("orders.uld") +
           " has no [SourceDB] section, so the source database is not known: give the "
           "database file with database=FILE (both sides then use it), or open the session in "
           "the window and save it again (Save Session writes the logon of both databases).\n"},
  };
  for (const auto& c : cases) {
    auto r = RunTabulo({c.Arg}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                                 "XDG_CONFIG_HOME=" + dir.File("config")});
    EXPECT_EQ(r.ExitCode, 1) << c.Arg << "\n" << r.Err;
    EXPECT_EQ(r.Err.rfind(c.Err, 0), 0u) << c.Arg << ": " << r.Err;
    EXPECT_EQ(r.Out, "") << c.Arg;
    EXPECT_EQ(r.Err.find("qt."), std::string::npos) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "config" / "tabulo" / "exception.log"));
  }
}
