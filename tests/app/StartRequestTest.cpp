/*
 * Checks how start-up arguments are sorted into opening the window, opening a file, running the
 * command line or refusing. The predicate treats names ending in ".uld" as sessions.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "UStartRequest.h"

using tabulo::test::TempDir;
using tabulo::test::WriteFile;

// Only a lone path is taken for a file to open; parameters, options, plain
// words (sub-commands) and several arguments go to the command line.
TEST(StartRequestTest, OnlyALonePathIsAFileToOpen) {
  TempDir dir;
  WriteFile(dir.File("orders.uld"), "[Load]\n");
  // A folder named "x=y" gives a path containing '=' that must still count as a file, not as a
  // parameter.
  std::filesystem::create_directories(dir.Path() / "x=y");
  WriteFile(dir.File("x=y/orders.uld"), "[Load]\n");
  // Names of four characters or fewer never match.
  auto isSession = [](const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".uld") == 0;
  };
  using K = TStartRequest;
  struct Case {
    std::vector<std::string> Args;
    TStartRequest::TKind Kind;
  } cases[] = {
      {{}, K::skWindow},
      {{dir.File("orders.uld")}, K::skOpenFile},
      {{dir.File("x=y/orders.uld")}, K::skOpenFile},
      {{"session=" + dir.File("orders.uld")}, K::skCmdLine},
      {{"SESSION=orders.uld"}, K::skCmdLine},
      {{"--version"}, K::skCmdLine},
      {{"copy"}, K::skCmdLine},
      {{"copy", dir.File("orders.uld")}, K::skCmdLine},
      {{dir.File("orders.uld"), "logfile=run.log"}, K::skCmdLine},
      {{dir.File("missing.uld")}, K::skRefused},
      {{"shop.db"}, K::skRefused},
      {{dir.Path().string()}, K::skRefused},
  };
  for (const auto& c : cases) {
    // FileName is set only for a file to open, and Message only when the request is refused.
    TStartRequest r = TStartRequest::FromArgs(c.Args, isSession, "tabulo");
    EXPECT_EQ(r.Kind, c.Kind) << (c.Args.empty() ? "(none)" : c.Args[0]);
    EXPECT_EQ(r.FileName, c.Kind == K::skOpenFile ? c.Args[0] : "");
    EXPECT_EQ(r.Message.empty(), c.Kind != K::skRefused) << r.Message;
  }
}
