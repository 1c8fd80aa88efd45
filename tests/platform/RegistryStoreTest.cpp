/*
 * Checks TRegistryStore, which keeps registry-style key paths and named string values in one text
 * file. Paths and names match without regard to case, and any text survives as a name or value.
 * Deleting a key takes its subkeys, and rewriting an unchanged value skips the save. Writers in
 * separate processes lose none of each other's changes.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "URegistryStore.h"

using tabulo::test::TempDir;

namespace {
const char* const kKey = "Software\\Korvane\\Tabulo";
}

// The second write, spelled "NOTSHOWLAUNCH", updates the existing value, and the name keeps its
// first spelling in GetValueNames.
TEST(RegistryStoreTest, ValuesRoundTripWithoutRegardToCase) {
  TempDir dir;
  TRegistryStore store(dir.File("sub/registry.txt"));
  std::string v;
  EXPECT_FALSE(store.ReadString(kKey, "NotShowLaunch", v));
  store.WriteString(kKey, "NotShowLaunch", "-1");
  ASSERT_TRUE(store.ReadString("software\\KORVANE\\tabulo", "notshowlaunch", v));
  EXPECT_EQ(v, "-1");
  store.WriteString(kKey, "NOTSHOWLAUNCH", "0");
  EXPECT_EQ(store.GetValueNames(kKey), std::vector<std::string>{"NotShowLaunch"});
  ASSERT_TRUE(store.ReadString(kKey, "NotShowLaunch", v));
  EXPECT_EQ(v, "0");
}

// The expectations require that a save which changes the value gives the file a new inode. An
// unchanged inode therefore shows that the identical write did not save. Values compare
// case-sensitively, although names do not.
TEST(RegistryStoreTest, WritingTheValueAKeyHoldsLeavesTheFileAsItIs) {
  TempDir dir;
  const std::string file = dir.File("registry.txt");
  TRegistryStore store(file);
  const auto inode = [&file] {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    return st.st_ino;
  };
  store.WriteString(kKey, "LastSession", "/a.uld");
  const auto first = inode();
  store.WriteString(kKey, "LastSession", "/a.uld");
  EXPECT_EQ(inode(), first);  // not saved again
  store.WriteString(kKey, "LastSession", "/A.uld");
  EXPECT_NE(inode(), first);  // a change of case is a change
  std::string v;
  ASSERT_TRUE(store.ReadString(kKey, "LastSession", v));
  EXPECT_EQ(v, "/A.uld");
}

// The names hold '=', brackets, a leading ';', '%41', nothing at all, and UTF-8. The value carries
// line breaks, a tab and a control byte. Any value that broke into separate lines would surface as
// an Evil key, and KeyExists checks for that key.
TEST(RegistryStoreTest, AnyTextRoundTripsAsNameAndValue) {
  TempDir dir;
  TRegistryStore store(dir.File("registry.txt"));
  const std::string key = std::string(kKey) + "\\Odd [key] %41=";
  const std::string names[] = {"a=b", "[x]", ";c", "%41", "", "\xC3\xA9t\xC3\xA9"};
  const std::string value = "line1\r\nline2\n[Evil]\nx=%41\t\x01 end ";
  for (const auto& n : names) store.WriteString(key, n, value + n);
  for (const auto& n : names) {
    std::string v;
    ASSERT_TRUE(store.ReadString(key, n, v)) << n;
    EXPECT_EQ(v, value + n);
  }
  EXPECT_FALSE(store.KeyExists("Evil"));
}

// Names sort without regard to case: "A.uld", "b.uld", "B2.uld". Only direct children are listed,
// so Deeper is not. CreateKey makes missing parents.
TEST(RegistryStoreTest, SubkeysListInCaseInsensitiveOrder) {
  TempDir dir;
  TRegistryStore store(dir.File("registry.txt"));
  const std::string parent = std::string(kKey) + "\\TableSessions";
  for (const char* name : {"b.uld", "A.uld", "c.uld", "B2.uld"})
    store.CreateKey(parent + "\\" + name);
  store.CreateKey(parent + "\\A.uld\\Deeper");
  EXPECT_EQ(store.GetKeyNames(parent),
            (std::vector<std::string>{"A.uld", "b.uld", "B2.uld", "c.uld"}));
  EXPECT_TRUE(store.KeyExists(kKey));  // parents were created with the subkeys
}

// DeleteValue reports whether a value was removed, so the second call is false. A differently
// cased path still deletes the key and its Sub child, while kKey keeps its own values.
TEST(RegistryStoreTest, DeletesValuesAndWholeKeys) {
  TempDir dir;
  TRegistryStore store(dir.File("registry.txt"));
  const std::string list = std::string(kKey) + "\\SqlFileList";
  store.WriteString(list, "File0", "a.sql");
  store.WriteString(list + "\\Sub", "X", "1");
  store.WriteString(kKey, "Keep", "1");
  EXPECT_TRUE(store.DeleteValue(list, "file0"));
  EXPECT_FALSE(store.DeleteValue(list, "file0"));
  EXPECT_TRUE(store.DeleteKey("SOFTWARE\\Korvane\\Tabulo\\sqlfilelist"));
  EXPECT_FALSE(store.KeyExists(list));
  EXPECT_FALSE(store.KeyExists(list + "\\Sub"));
  EXPECT_EQ(store.GetKeyNames(kKey), std::vector<std::string>{});
  std::string v;
  EXPECT_TRUE(store.ReadString(kKey, "Keep", v));
}

// Lines before any key, lines without '=' and an unclosed header are skipped on load. A later save
// keeps the values that were parsed.
TEST(RegistryStoreTest, GarbageLinesInTheStoreFileAreSkipped) {
  TempDir dir;
  tabulo::test::WriteFile(dir.File("registry.txt"),
                          "garbage\nno key yet=1\n[Software\\A]\nx=1\nnot a value\n[broken\n");
  TRegistryStore store(dir.File("registry.txt"));
  std::string v;
  EXPECT_TRUE(store.ReadString("Software\\A", "x", v));
  EXPECT_EQ(v, "1");
  store.WriteString("Software\\A", "y", "2");
  EXPECT_EQ(store.GetValueNames("Software\\A"), (std::vector<std::string>{"x", "y"}));
}

// Two processes write many values at the same time; every value of both
// must be in the store afterwards (no change is lost to a concurrent one).
TEST(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNoValue) {
  TempDir dir;
  const std::string file = dir.File("registry.txt");
  // Each child writes 60 distinct names, so 120 must survive. A child that throws exits with 1,
  // which fails the wait check.
  const int kPerChild = 60;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      ::close(gate[1]);
      char b;
      (void)!::read(gate[0], &b, 1);  // both start when the parent opens the gate
      int rc = 0;
      try {
        TRegistryStore store(file);
        for (int i = 0; i < kPerChild; ++i)
          store.WriteString(kKey, "child" + std::to_string(c) + "_" + std::to_string(i), "v");
      } catch (...) {
        rc = 1;
      }
      ::_exit(rc);
    }
  }
  ::close(gate[0]);
  ::close(gate[1]);  // opens the gate: both readers see end of file
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // A fresh store reloads the file, so the count reflects what reached disk rather than what
  // either child held in memory.
  TRegistryStore store(file);
  EXPECT_EQ(store.GetValueNames(kKey).size(), size_t(2 * kPerChild));
  std::string v;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kPerChild; ++i)
      EXPECT_TRUE(store.ReadString(kKey, "child" + std::to_string(c) + "_" + std::to_string(i), v));
}

TEST(RegistryStoreTest, DefaultStoreLivesUnderTheXdgConfigFolder) {
  EXPECT_EQ(TRegistryStore::DefaultFileName(),
            tabulo::test::TestHome() + "/.config/Tabulo/registry.txt");
}
