// Logon settings: INI sections, registry entries and command-line
// parameters, read and written as earlier versions did.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "UException.h"
#include "UIniFile.h"
#include "UPasswordStore.h"
#include "URegistryStore.h"
#include "USSHConnection.h"
#include "USqliteDBLogonOption.h"
#include "UUniConnection.h"

namespace {

using tabulo::test::ReadFile;
using tabulo::test::TempDir;
using tabulo::test::WriteFile;

// "secret" enciphered with the default pass phrase (see PasswordCipherTest
// for the openssl command).
constexpr const char* kSecretHex = "336e7c5e4875d1b3";

// Returns only the permission bits (st_mode & 0777), so a plain file reads as 0600 and not with
// its file-type bits; if stat fails, the failure is recorded with the path and the zeroed struct
// gives 0.
mode_t FileMode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// The save flag is off so that the tests can show the password is written anyway, and UseUnicode
// is given as the text "true", which an INI round trip reads back as "True" while a connection
// keeps it as "true".
void Fill(TSqliteDBLogonOption& o) {
  o.SetDatabase("/data/source.db");
  o.SetPassword("secret");
  o.SetSavePassword(false);
  o.SetUseUnicode("true");
}

// Flags are written to the INI as "0"/"1", and no SSHHost key is written while SSH is off.
TEST(LogonOptionTest, IniSectionRoundTripsWithEncipheredPasswordInOwnerOnlyFile) {
  TempDir dir;
  const std::string file = dir.File("copy.uld");
  TSqliteDBLogonOption filled;
  Fill(filled);
  filled.SaveToIni(file, "SourceDB");

  TIniFile ini(file);
  EXPECT_EQ(ini.ReadString("SourceDB", "SavePassword", "?"), "0");
  EXPECT_EQ(ini.ReadString("SourceDB", "PasswordEncrypted", "?"), "1");
  // Written whatever the save flag says, sealed under the user's key.
  EXPECT_TRUE(TPasswordStore::IsSealed(ini.ReadString("SourceDB", "Password", "?")));
  EXPECT_EQ(ini.ReadString("SourceDB", "UseUnicode", "?"), "1");
  EXPECT_EQ(ini.ReadString("SourceDB", "UseSSH", "?"), "0");
  EXPECT_EQ(ini.ReadString("SourceDB", "DBType", "?"), "Sqlite");
  EXPECT_EQ(ini.ReadString("SourceDB", "Database", "?"), "/data/source.db");
  EXPECT_FALSE(ini.ValueExists("SourceDB", "SSHHost"));
  // Searches the whole file text, not just the Password key, so the plain password must appear
  // nowhere in the file.
  EXPECT_EQ(ReadFile(file).find("secret"), std::string::npos);
  EXPECT_EQ(FileMode(file), 0600u);

  TSqliteDBLogonOption back;
  back.LoadFromIni(file, "SourceDB");
  EXPECT_EQ(back.GetDatabase(), "/data/source.db");
  EXPECT_EQ(back.GetPassword(), "secret");
  EXPECT_TRUE(back.GetPasswordEncrypted());
  EXPECT_FALSE(back.GetSavePassword());
  // The "1" stored for UseUnicode reads back as "True", not as the "true" that was set.
  EXPECT_EQ(back.GetUseUnicode(), "True");
  EXPECT_FALSE(back.GetUseSSH());
}

// A file that already holds another section keeps its 0644 mode while only a password-less section
// is saved; the first save that writes a password narrows it to 0600, and the [Load] section
// survives both saves.
TEST(LogonOptionTest, ExistingSessionFileBecomesOwnerOnlyWhenPasswordIsWritten) {
  TempDir dir;
  const std::string file = dir.File("shared.uld");
  WriteFile(file, "[Load]\r\nConvertType=1\r\n");
  ::chmod(file.c_str(), 0644);
  TSqliteDBLogonOption noPassword;
  noPassword.SetDatabase("/data/a.db");
  noPassword.SaveToIni(file, "TargetDB");
  EXPECT_EQ(FileMode(file), 0644u);

  TSqliteDBLogonOption filled;
  Fill(filled);
  filled.SaveToIni(file, "SourceDB");
  EXPECT_EQ(FileMode(file), 0600u);
  EXPECT_EQ(TIniFile(file).ReadString("Load", "ConvertType", ""), "1");
  // "" rather than the "?" default shows that a Password key is written, empty, even when no
  // password was set.
  EXPECT_EQ(TIniFile(file).ReadString("TargetDB", "Password", "?"), "");
}

// With no PasswordEncrypted key the password is taken as written; with 1 the hex is deciphered
// under the default pass phrase; with 0 the hex text itself becomes the password; a missing
// UseUnicode gives "False".
TEST(LogonOptionTest, HandWrittenSectionTakesPlainOrEncipheredPassword) {
  struct TCase {
    const char* Section;
    const char* Password;
  };
  TempDir dir;
  const std::string file = dir.File("hand.ini");
  WriteFile(file,
            "[Plain]\r\nDatabase=/x/a.db\r\nPassword=secret\r\n"
            "[Flagged]\r\nDatabase=/x/a.db\r\nPasswordEncrypted=1\r\nPassword=" +
                std::string(kSecretHex) +
                "\r\n"
                "[FlagOff]\r\nDatabase=/x/a.db\r\nPasswordEncrypted=0\r\nPassword=" +
                kSecretHex + "\r\n");
  const TCase cases[] = {{"Plain", "secret"}, {"Flagged", "secret"}, {"FlagOff", kSecretHex}};
  for (const TCase& c : cases) {
    TSqliteDBLogonOption o;
    o.LoadFromIni(file, c.Section);
    EXPECT_EQ(o.GetPassword(), c.Password) << c.Section;
    EXPECT_EQ(o.GetDatabase(), "/x/a.db");
    EXPECT_EQ(o.GetUseUnicode(), "False") << c.Section;
  }
}

// A session file of an earlier version keeps its password form until it
// is saved: reading never writes, saving writes the sealed form only.
TEST(LogonOptionTest, OldFormPasswordOpensAndTakesTheSealedFormOnlyWhenSaved) {
  TempDir dir;
  const std::string file = dir.File("old.uld");
  const std::string old = "[SourceDB]\r\nDatabase=/x/a.db\r\nPasswordEncrypted=1\r\nPassword=" +
                          std::string(kSecretHex) + "\r\n";
  WriteFile(file, old);
  TSqliteDBLogonOption o;
  o.LoadFromIni(file, "SourceDB");
  EXPECT_EQ(o.GetPassword(), "secret");
  EXPECT_EQ(o.GetPasswordProblem(), "");
  // Byte-for-byte equal, so loading neither rewrote the old form nor touched the file in any other
  // way.
  EXPECT_EQ(ReadFile(file), old);

  o.SaveToIni(file, "SourceDB");
  // Reads the raw INI value, so the check is on the stored form and not on the password the option
  // holds.
  const std::string stored = TIniFile(file).ReadString("SourceDB", "Password", "?");
  EXPECT_TRUE(TPasswordStore::IsSealed(stored)) << stored;
  TSqliteDBLogonOption back;
  back.LoadFromIni(file, "SourceDB");
  EXPECT_EQ(back.GetPassword(), "secret");
}

// A sealed password that cannot be opened (here: sealed under a key that is
// gone) is no error while reading: the logon asks for the password instead.
TEST(LogonOptionTest, UnreadableSealedPasswordIsKeptAsAProblemUntilAPasswordIsGiven) {
  TempDir dir;
  const std::string file = dir.File("s.uld");
  TSqliteDBLogonOption filled;
  Fill(filled);
  filled.SaveToIni(file, "SourceDB");
  // The key file is saved aside and deleted between the save and the load, so the sealed text in
  // the INI has no key to open it.
  const std::string key = TPasswordStore::KeyFileName();
  const std::string keyBytes = ReadFile(key);
  ASSERT_EQ(std::remove(key.c_str()), 0);

  TSqliteDBLogonOption o;
  o.LoadFromIni(file, "SourceDB");
  // The key file is put back right after the load, with owner-only mode, so later tests can still
  // open passwords sealed under it; the loaded object has already recorded the problem.
  WriteFile(key, keyBytes);
  ::chmod(key.c_str(), 0600);
  EXPECT_EQ(o.GetPassword(), "");
  EXPECT_NE(o.GetPasswordProblem().find("no password key file"), std::string::npos)
      << o.GetPasswordProblem();
  EXPECT_EQ(o.GetDatabase(), "/data/source.db");
  // Giving a password clears the recorded problem; a later load with the key back in place opens
  // the stored password again.
  o.SetPassword("given");
  EXPECT_EQ(o.GetPasswordProblem(), "");
  o.LoadFromIni(file, "SourceDB");
  EXPECT_EQ(o.GetPassword(), "secret");
  EXPECT_EQ(o.GetPasswordProblem(), "");
}

// Unlike an unopenable sealed password, an old-form value that is not hex makes LoadFromIni throw;
// the '!' is not a hex digit.
TEST(LogonOptionTest, NonHexStoredPasswordRaises) {
  TempDir dir;
  const std::string file = dir.File("bad.ini");
  WriteFile(file, "[SourceDB]\r\nDatabase=/x/a.db\r\nPasswordEncrypted=1\r\nPassword=secret!\r\n");
  TSqliteDBLogonOption o;
  try {
    o.LoadFromIni(file, "SourceDB");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error: not a Hex String");
  }
}

TEST(LogonOptionTest, SshSettingsAreStoredAndReadBackUnchanged) {
  TempDir dir;
  const std::string file = dir.File("ssh.ini");
  TSqliteDBLogonOption o;
  Fill(o);
  o.SetUseSSH(true);
  // Every field is set; the last one is saved as false, yet every load path below reads it back as
  // true, so `expected` differs from what was set only in that field.
  o.GetSSHOption() = {"gate.example", 2222, "alice", true, "tunnel pw", false};
  o.SaveToIni(file, "TargetDB");
  // The tunnel password must not be stored in plain text either.
  EXPECT_EQ(ReadFile(file).find("tunnel pw"), std::string::npos);

  TSqliteDBLogonOption back;
  back.LoadFromIni(file, "TargetDB");
  EXPECT_TRUE(back.GetUseSSH());
  const TSSHConnectionOption expected{"gate.example", 2222, "alice", true, "tunnel pw", true};
  EXPECT_EQ(back.GetSSHOption(), expected);

  const std::string entry = "ssh entry";
  // The registry path yields the same settings as the INI path.
  o.SaveToRegistry(entry);
  TSqliteDBLogonOption fromRegistry;
  fromRegistry.LoadFromRegistry(entry);
  EXPECT_EQ(fromRegistry.GetSSHOption(), expected);

  // Through the tunnel object and back: the settings survive.
  TUniConnection conn;
  TSSHConnection tunnel;
  // The SSH settings survive the trip through the connection and the tunnel objects, but UseSSH
  // comes back from whether the tunnel is open, not from the saved flag.
  back.SaveToConnection(conn, tunnel);
  TSqliteDBLogonOption again;
  again.LoadFromConnection(conn, tunnel);
  EXPECT_EQ(again.GetSSHOption(), expected);
  EXPECT_FALSE(again.GetUseSSH());  // no tunnel is open
}

TEST(LogonOptionTest, SshPortDefaultsTo22) {
  TempDir dir;
  const std::string file = dir.File("ssh.ini");
  // No SSHPort key is given, so loading falls back to port 22.
  WriteFile(file, "[S]\r\nUseSSH=1\r\nSSHHost=h\r\n");
  TSqliteDBLogonOption o;
  o.LoadFromIni(file, "S");
  EXPECT_EQ(o.GetSSHOption().Port, 22);
  EXPECT_EQ(o.GetSSHOption().Host, "h");
}

// This exercises the registry path under the user's hive: "Save Password" (with a space) holds the
// flag, and Password is written empty when the flag is off, or sealed with PasswordEncrypted "1"
// when it is on.
TEST(LogonOptionTest, RegistryWritesPasswordOnlyWhenToBeSaved) {
  const std::string key = "Software\\Korvane\\SqliteList\\";
  TRegistryStore reg = TRegistryStore::CurrentUser();
  std::string value;

  TSqliteDBLogonOption o;
  Fill(o);
  o.SaveToRegistry("not saved");
  // ReadString returns true only when the value exists, so the assertion proves an empty Password
  // value was written rather than left out.
  ASSERT_TRUE(reg.ReadString(key + "not saved", "Password", value));
  EXPECT_EQ(value, "");
  ASSERT_TRUE(reg.ReadString(key + "not saved", "Save Password", value));
  EXPECT_EQ(value, "0");

  o.SetSavePassword(true);
  o.SaveToRegistry("saved");
  ASSERT_TRUE(reg.ReadString(key + "saved", "Password", value));
  EXPECT_TRUE(TPasswordStore::IsSealed(value)) << value;
  ASSERT_TRUE(reg.ReadString(key + "saved", "PasswordEncrypted", value));
  EXPECT_EQ(value, "1");
  ASSERT_TRUE(reg.ReadString(key + "saved", "UseUnicode", value));
  EXPECT_EQ(value, "1");
  // The registry is backed by a file, and that file is kept owner-only.
  EXPECT_EQ(FileMode(reg.FileName()), 0600u);

  TSqliteDBLogonOption back;
  back.LoadFromRegistry("saved");
  EXPECT_EQ(back.GetPassword(), "secret");
  EXPECT_TRUE(back.GetSavePassword());
  EXPECT_EQ(back.GetDatabase(), "/data/source.db");
  EXPECT_EQ(back.GetUseUnicode(), "True");
}

// Here a missing UseUnicode gives the text "0", whereas an INI section without it gives "False".
TEST(LogonOptionTest, RegistryEntryWithoutUseUnicodeGivesZeroText) {
  TRegistryStore::CurrentUser().WriteString("Software\\Korvane\\SqliteList\\old entry", "Database",
                                            "/x/old.db");
  TSqliteDBLogonOption o;
  o.LoadFromRegistry("old entry");
  EXPECT_EQ(o.GetUseUnicode(), "0");
  EXPECT_FALSE(o.GetUseSSH());
  EXPECT_EQ(o.GetDatabase(), "/x/old.db");
}

TEST(LogonOptionTest, EntryNamesWithBackslashesRoundTripThroughSubkeyNames) {
  // Each backslash becomes "//"; DecodeEntryName reverses this and also accepts the "_$slash$_"
  // form.
  EXPECT_EQ(TLogonOption::EncodeEntryName("C:\\data\\a.db"), "C://data//a.db");
  EXPECT_EQ(TLogonOption::DecodeEntryName("C://data//a.db"), "C:\\data\\a.db");
  EXPECT_EQ(TLogonOption::DecodeEntryName("C:_$slash$_data_$slash$_a.db"), "C:\\data\\a.db");

  TSqliteDBLogonOption o;
  EXPECT_EQ(o.GetRegistryKey(), "Software\\Korvane\\SqliteList");
  EXPECT_EQ(o.GetEntryKey("C:\\b.db"), "Software\\Korvane\\SqliteList\\C://b.db");
  o.SetDatabase("C:\\b.db");
  o.SaveToRegistry("C:\\b.db");
  TRegistryStore::CurrentUser().CreateKey("Software\\Korvane\\SqliteList\\LastTime");
  TRegistryStore::CurrentUser().CreateKey("Software\\Korvane\\SqliteList\\D:_$slash$_old.db");

  // "stale" is added first to show that GetRecentNames replaces the list rather than appending to
  // it; the LastTime subkey is not listed, and each listed subkey name comes back decoded.
  TStringList names;
  names.Add("stale");
  o.GetRecentNames(names);
  EXPECT_GE(names.IndexOf("C:\\b.db"), 0);
  EXPECT_GE(names.IndexOf("D:\\old.db"), 0);
  EXPECT_LT(names.IndexOf("LastTime"), 0);
  EXPECT_LT(names.IndexOf("stale"), 0);
}

// WriteLastName stores the name under "Last<role>Server" in the root key, for example
// LastSourceServer; a role never written reads as "".
TEST(LogonOptionTest, LastNamePerRole) {
  TSqliteDBLogonOption o;
  EXPECT_EQ(o.ReadLastName("Nobody"), "");
  o.WriteLastName("/x/src.db", "Source");
  o.WriteLastName("/x/dst.db", "Dest");
  EXPECT_EQ(o.ReadLastName("Source"), "/x/src.db");
  EXPECT_EQ(o.ReadLastName("Dest"), "/x/dst.db");
  std::string value;
  ASSERT_TRUE(TRegistryStore::CurrentUser().ReadString("Software\\Korvane\\SqliteList",
                                                       "LastSourceServer", value));
  EXPECT_EQ(value, "/x/src.db");
}

TEST(LogonOptionTest, CommandLineParameters) {
  struct TCase {
    TStringList Params;
    const char* Database;
    const char* Password;
    const char* Unicode;
  };
  // Values are trimmed, and " TRUE " becomes "true"; an empty sqlite_database lets the unprefixed
  // database= and password= be read, a non-empty one wins over database=, and with no parameters
  // UseUnicode is "False".
  const TCase cases[] = {
      {{"sqlite_database= /x/a.db ", "sqlite_password= pw ", "sqlite_unicode= TRUE "},
       "/x/a.db",
       "pw",
       "true"},
      {{"sqlite_database=", "database=/x/b.db", "password=p2"}, "/x/b.db", "p2", "False"},
      {{"sqlite_database=/x/c.db", "database=/x/ignored.db"}, "/x/c.db", "", "False"},
      {{}, "", "", "False"},
  };
  for (const TCase& c : cases) {
    TSqliteDBLogonOption o;
    o.LoadFromParams(c.Params);
    EXPECT_EQ(o.GetDatabase(), c.Database) << c.Params.Text();
    EXPECT_EQ(o.GetPassword(), c.Password) << c.Params.Text();
    EXPECT_EQ(o.GetUseUnicode(), c.Unicode) << c.Params.Text();
  }
  TSqliteDBLogonOption o;
  Fill(o);
  // Each parameter begins with a space and has its value in double quotes.
  EXPECT_EQ(o.GetCmdLineParams(),
            " sqlite_database=\"/data/source.db\" sqlite_password=\"secret\" "
            "sqlite_unicode=\"true\"");
}

TEST(LogonOptionTest, ValidateNamesWhatIsMissing) {
  TempDir dir;
  const std::string existing = dir.File("there.db");
  WriteFile(existing, "");
  struct TCase {
    std::string Path;
    bool Valid;
    std::string Message;
  };
  // An empty path asks for a file; a missing path and a directory both get "not exists"; an
  // existing file, even an empty one, is valid with an empty message.
  const TCase cases[] = {
      {"", false, "Please choose Sqlite file."},
      {dir.File("missing.db"), false, "File " + dir.File("missing.db") + " not exists."},
      {dir.Path().string(), false, "File " + dir.Path().string() + " not exists."},
      {existing, true, ""},
  };
  for (const TCase& c : cases) {
    TSqliteDBLogonOption o;
    o.SetDatabase(c.Path);
    EXPECT_EQ(o.Validate(), c.Valid) << c.Path;
    EXPECT_EQ(o.GetErrorMessage(), c.Message) << c.Path;
  }
}

TEST(LogonOptionTest, ConnectionSettingsAndNames) {
  TSqliteDBLogonOption o;
  Fill(o);
  TUniConnection conn;
  // SetConnectionDefaults only sets the provider options Direct and NativeDate; WriteToConnection
  // copies the database, the password and the UseUnicode text unchanged.
  o.SetConnectionDefaults(conn);
  EXPECT_EQ(conn.SpecificOptions().Values("Direct"), "True");
  EXPECT_EQ(conn.SpecificOptions().Values("NativeDate"), "False");
  o.WriteToConnection(conn);
  EXPECT_EQ(conn.Database(), "/data/source.db");
  EXPECT_EQ(conn.Password(), "secret");
  EXPECT_EQ(conn.SpecificOptions().Values("UseUnicode"), "true");
  // With no user or server on the connection, the name is just the database path.
  EXPECT_EQ(o.GetConnectionName(conn), "/data/source.db");
  TSqliteDBLogonOption back;
  back.ReadFromConnection(conn);
  EXPECT_EQ(back.GetDatabase(), "/data/source.db");
  EXPECT_EQ(back.GetPassword(), "secret");
  EXPECT_EQ(back.GetUseUnicode(), "true");

  // The description lists DBType, UseSSH as 0/1 and UseUnicode as stored.
  EXPECT_EQ(o.GetDescription(), "DBType: Sqlite, UseSSH: 0, UseUnicode: true");
  EXPECT_EQ(o.GetDisplayType(), "Sqlite");

  conn.SetUsername("bob");
  conn.SetServer("db.example");
  conn.SetPort(5432);
  // With a user, server and port set, the name becomes user@server:port:database; an empty
  // database drops that part together with its colon.
  EXPECT_EQ(o.GetConnectionName(conn), "bob@db.example:5432:/data/source.db");
  conn.SetDatabase("");
  EXPECT_EQ(o.GetConnectionName(conn), "bob@db.example:5432");
}

}  // namespace
