// Stored passwords sealed under the user's own key file: the key file is
// made once, for its owner only; a password sealed under one user's key
// does not open under another's; a damaged key file or sealed text is
// named as such.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "UAppConfig.h"
#include "UException.h"
#include "UPasswordStore.h"

namespace {

using tabulo::test::EnvScope;
using tabulo::test::ReadFile;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;

// Points the per-user settings folder at a folder of its own for the
// test, as another user's home would be, and back afterwards.
class PasswordStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    Saved = old ? old : "";
    UseHome("a");
  }
  void TearDown() override { ::setenv("XDG_CONFIG_HOME", Saved.c_str(), 1); }

  void UseHome(const std::string& name) { ::setenv("XDG_CONFIG_HOME", Dir.File(name).c_str(), 1); }

  // The message of the exception that fn raises, or "" when none.
  template <class F>
  static std::string Raised(F fn) {
    try {
      fn();
    } catch (const Exception& e) {
      return e.Message();
    }
    return std::string();
  }

  static bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }

  TempDir Dir;
  std::string Saved;
};

TEST_F(PasswordStoreTest, SealedPasswordOpensUnderTheOwnerOnlyKeyFileMadeOnFirstUse) {
  const std::string key = TPasswordStore::KeyFileName();
  EXPECT_EQ(key, Dir.File("a") + "/Tabulo/password.key");
  EXPECT_EQ(TPasswordStore::Seal(""), "");
  EXPECT_FALSE(std::filesystem::exists(key)) << "an empty password needs no key";

  const std::string sealed = TPasswordStore::Seal("s3cret-\xC3\xA9");
  EXPECT_TRUE(TPasswordStore::IsSealed(sealed)) << sealed;
  EXPECT_FALSE(Contains(sealed, "s3cret"));
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string keyBytes = ReadFile(key);

  // A fresh nonce each time; the key file stays as it was made.
  const std::string again = TPasswordStore::Seal("s3cret-\xC3\xA9");
  EXPECT_NE(again, sealed);
  EXPECT_EQ(ReadFile(key), keyBytes);
  EXPECT_EQ(TPasswordStore::Open(sealed), "s3cret-\xC3\xA9");
  EXPECT_EQ(TPasswordStore::Open(again), "s3cret-\xC3\xA9");
}

TEST_F(PasswordStoreTest, ConcurrentFirstUsesAgreeOnOneKey) {
  std::vector<std::string> sealed(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < sealed.size(); ++i)
    threads.emplace_back(
        [&sealed, i] { sealed[i] = TPasswordStore::Seal("pw" + std::to_string(i)); });
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < sealed.size(); ++i)
    EXPECT_EQ(TPasswordStore::Open(sealed[i]), "pw" + std::to_string(i));
}

TEST_F(PasswordStoreTest, PasswordSealedUnderAnotherKeyCannotBeRead) {
  const std::string sealed = TPasswordStore::Seal("secret");
  UseHome("b");
  std::string message = Raised([&] { TPasswordStore::Open(sealed); });
  EXPECT_TRUE(Contains(
      message, "there is no password key file \"" + Dir.File("b") + "/Tabulo/password.key\""))
      << message;
  EXPECT_FALSE(std::filesystem::exists(TPasswordStore::KeyFileName()))
      << "reading never makes a key file";
  TPasswordStore::Seal("other");  // user b's own key
  message = Raised([&] { TPasswordStore::Open(sealed); });
  EXPECT_TRUE(Contains(message, "stored under another key")) << message;

  // An altered sealed text fails the same way, a cut one as damaged.
  UseHome("a");
  std::string altered = sealed;
  altered.back() = altered.back() == '0' ? '1' : '0';
  EXPECT_TRUE(Contains(Raised([&] { TPasswordStore::Open(altered); }), "or it was altered"));
  EXPECT_TRUE(Contains(Raised([&] { TPasswordStore::Open(sealed.substr(0, 20)); }),
                       "The stored password is damaged"));
}

TEST_F(PasswordStoreTest, DamagedKeyFileIsAClearErrorAndIsKept) {
  const std::string sealed = TPasswordStore::Seal("secret");
  const std::string key = TPasswordStore::KeyFileName();
  const std::string valid = ReadFile(key);
  const std::string cases[] = {"", "garbage\n", valid.substr(0, valid.size() - 10),
                               "tabulo password key 1\n" + std::string(64, 'z') + "\n"};
  for (const std::string& bytes : cases) {
    WriteFile(key, bytes);
    for (const std::string& message : {Raised([&] { TPasswordStore::Open(sealed); }),
                                       Raised([&] { TPasswordStore::Seal("new"); })}) {
      EXPECT_TRUE(Contains(message, "The password key file \"" + key + "\" is damaged"))
          << bytes << ": " << message;
      EXPECT_TRUE(Contains(message, "move the file away")) << message;
    }
    EXPECT_EQ(ReadFile(key), bytes) << "a damaged key file is never replaced silently";
  }
}

// Where the keyring cannot be reached (no session bus, as under cron):
// PasswordStore=keyring fails saying why and what to do, and stores
// nothing elsewhere; auto and unattended readers get the key file; a
// reference to a keyring item fails to open with the reason.
TEST_F(PasswordStoreTest, UnreachableKeyringFailsWhenChosenAndIsPassedOverOtherwise) {
  EnvScope noBus{"DBUS_SESSION_BUS_ADDRESS", ""};
  EnvScope noRuntime{"XDG_RUNTIME_DIR", ""};
  const TAppConfig saved = TAppConfig::Current();
  TAppConfig config;
  config.PasswordStore = "keyring";
  TAppConfig::SetCurrent(config);
  const std::string message = Raised([] { TPasswordStore::Seal("pw", "/data/enc.db"); });
  EXPECT_TRUE(Contains(message, "Cannot store the password of /data/enc.db in the desktop keyring"))
      << message;
  EXPECT_TRUE(Contains(message, "no D-Bus session bus") || Contains(message, "libsecret-1.so.0"))
      << message;
  EXPECT_TRUE(Contains(message, "PasswordStore=keyfile")) << message;
  EXPECT_FALSE(std::filesystem::exists(TPasswordStore::KeyFileName()))
      << "a chosen keyring never falls back to another store";

  const std::string unattended =
      TPasswordStore::Seal("pw", "/data/enc.db", TPasswordStore::TReader::Unattended);
  EXPECT_EQ(unattended.substr(0, 4), "kf1:") << unattended;
  config.PasswordStore = "auto";
  TAppConfig::SetCurrent(config);
  const std::string automatic = TPasswordStore::Seal("pw", "/data/enc.db");
  EXPECT_EQ(automatic.substr(0, 4), "kf1:") << automatic;
  TAppConfig::SetCurrent(saved);
  EXPECT_EQ(TPasswordStore::Open(automatic), "pw");

  const std::string reference = "kr1:" + std::string(32, 'a');
  EXPECT_TRUE(TPasswordStore::IsSealed(reference));
  const std::string unread = Raised([&] { TPasswordStore::Open(reference); });
  EXPECT_TRUE(Contains(unread,
                       "The stored password cannot be read: it is kept in the desktop "
                       "keyring, and "))
      << unread;
  EXPECT_TRUE(Contains(Raised([] { TPasswordStore::Open("kr1:0123"); }),
                       "not a reference to a keyring item"));
}

}  // namespace
