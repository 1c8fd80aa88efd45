// The stored-password cipher against vectors computed with the openssl
// command line (OpenSSL 3.0), never with the code under test:
//
//   key text of the pass phrase "80613" (its first 5 UTF-16LE bytes):
//     printf '8\x000\x006' | openssl dgst -md5            -> c0725085...
//   DES key = the first 8 characters "C0725085" = 4330373235303835;
//   password p padded with NUL bytes to a multiple of 8:
//     printf 'secret\0\0' | openssl enc -des-ecb -provider legacy
//       -provider default -K 4330373235303835 -nopad | xxd -p
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "UAppConfig.h"
#include "UException.h"
#include "UPasswordCipher.h"

namespace {

struct TMd5Case {
  const char* Text;
  const char* Digest;
};

TEST(PasswordCipherTest, Md5HexUpperDigestsFirstUtf16Bytes) {
  const TMd5Case cases[] = {
      // printf '8\x000\x006' | openssl dgst -md5
      {"80613", "C0725085EFFBDBA66B81E76E2C9FD0EC"},
      // printf 'a\x00b' | openssl dgst -md5
      {"abc", "70350F6027BCE3713F6B76473084309B"},
      // printf '' | openssl dgst -md5
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5HexUpper(c.Text), c.Digest) << c.Text;
}

struct TDesCase {
  const char* Plain;
  const char* Hex;
};

TEST(PasswordCipherTest, EncryptPasswordMatchesOpensslDesEcb) {
  const TDesCase cases[] = {
      {"secret", "3393352e30d2523b"},                     // one padded block
      {"password", "2f9cfc2823ff1c91"},                   // exactly one block
      {"password1", "2f9cfc2823ff1c91d67cce9de086ce8f"},  // two blocks, second padded
      {"p\xC3\xA4ssw\xC3\xB6rd", "7ae34c409ff6483f"},     // U+00E4, U+00F6 as one byte each
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncryptPassword(c.Plain), c.Hex) << c.Plain;
    EXPECT_EQ(EncryptPassword(c.Plain, kDefaultPasswordPassPhrase), c.Hex) << c.Plain;
    EXPECT_EQ(DecryptPassword(c.Hex), c.Plain) << c.Hex;
  }
}

TEST(PasswordCipherTest, ShortKeyTextIsPaddedWithZeroBytes) {
  // printf 'hello\0\0\0' | openssl enc -des-ecb -provider legacy -provider default
  //   -K 6b65790000000000 -nopad | xxd -p
  EXPECT_EQ(DesEncryptToHex("hello", "key"), "03b3b99ecc0f6a7d");
  EXPECT_EQ(DesDecryptFromHex("03b3b99ecc0f6a7d", "key"), "hello");
}

TEST(PasswordCipherTest, DecryptAcceptsUpperCaseHexAndIgnoresOddTailAndPartialBlock) {
  EXPECT_EQ(DecryptPassword("3393352E30D2523B"), "secret");
  EXPECT_EQ(DecryptPassword("3393352e30d2523bf"), "secret");     // odd last digit
  EXPECT_EQ(DecryptPassword("3393352e30d2523bd67c"), "secret");  // partial block dropped
}

TEST(PasswordCipherTest, RejectsTextThatIsNotHex) {
  for (const char* bad : {"zz", "3393352e30d2523g", "secret", "12 4"}) {
    try {
      DecryptPassword(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Error: not a Hex String") << bad;
    }
  }
}

TEST(PasswordCipherTest, RefusesPasswordEndingInNulCharacter) {
  try {
    EncryptPassword(std::string("abc\0", 4));
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error: the last char is NULL char.");
  }
}

TEST(PasswordCipherTest, RefusesCharactersThatWouldNotReadBack) {
  // U+20AC (euro sign) has no one-byte form: storing it would silently
  // change the password.
  EXPECT_THROW(EncryptPassword("pay\xE2\x82\xAC"), Exception);
}

TEST(PasswordCipherTest, RefusesInvalidUtf8ThatWouldReadBackAsOtherText) {
  // Overlong forms, surrogates, values beyond U+10FFFF and cut sequences
  // spell no character; read as the character they seem to spell, the
  // password would be stored as a different text.
  for (const char* text :
       {"\xC0\x9E", "a\xE0\x80\xA1", "\xED\xA0\x80", "\xF4\x90\x80\x80", "b\xC3"})
    EXPECT_THROW(EncryptPassword(text), Exception) << text;
  // Found by the password fuzz target: control characters, then an
  // overlong U+001E.
  const std::string found = tabulo::test::ReadFile(std::string(TABULO_SOURCE_DIR) +
                                                   "/tests/data/fuzz/password/overlong-utf8");
  ASSERT_EQ(found.size(), 42u);
  EXPECT_THROW(EncryptPassword(found), Exception);
  // Valid two-byte characters up to U+00FF still read back.
  EXPECT_EQ(DecryptPassword(EncryptPassword("caf\xC3\xA9\xC3\xBF")), "caf\xC3\xA9\xC3\xBF");
}

TEST(PasswordCipherTest, OtherPassPhraseGivesOtherTextAndRoundTrips) {
  const std::string hex = EncryptPassword("secret", "another phrase");
  EXPECT_NE(hex, "3393352e30d2523b");
  EXPECT_EQ(DecryptPassword(hex, "another phrase"), "secret");
}

}  // namespace

namespace {

// The pass phrase is a setting of "config.ini"; without one the stored
// files of earlier versions keep reading.
TEST(PasswordCipherTest, PassPhraseComesFromConfigIniWithBuiltInDefault) {
  tabulo::test::TempDir dir;
  const std::string file = dir.File("config.ini");
  tabulo::test::WriteFile(file, "[Security]\r\nPasswordPassPhrase=another phrase\r\n");
  TAppConfig::SetCurrent(TAppConfig::LoadFromFile(file));
  EXPECT_EQ(PasswordPassPhrase(), "another phrase");
  EXPECT_EQ(DecryptPassword(EncryptPassword("secret", "another phrase")), "secret");

  TAppConfig::SetCurrent(TAppConfig::LoadFromFile(dir.File("missing.ini")));
  EXPECT_EQ(PasswordPassPhrase(), "80613");
  EXPECT_EQ(EncryptPassword("secret"), "3393352e30d2523b");
}

}  // namespace
