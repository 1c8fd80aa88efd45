// Logging on to SQLite files from session file sections, command-line
// parameters and the recent-logon list, on real files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LogCapture.h"
#include "TestSupport.h"
#include "UDBLogon.h"
#include "UDBLogonForm.h"
#include "UDBLogonOption.h"
#include "UDbRegistration.h"
#include "UException.h"
#include "UFileUtils.h"
#include "URttiUtil.h"
#include "USqliteDBLogonOption.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

// A stand-in for the windows layer's SQLite logon form (the registry names
// classes by their unqualified name, so it lives outside any namespace).
class TSqliteLogonForm : public TDBLogonForm {
 public:
  using TDBLogonForm::TDBLogonForm;
};

namespace {

using tabulo::test::TempDir;
using tabulo::test::WriteFile;

// Searched for in log text, messages and saved files; a distinct value keeps unrelated text from
// matching it by chance.
constexpr const char* kPassword = "Pw-4711-never-logged";

// A database file whose table "marker" holds one row with the given text,
// so a test can tell which file a connection opened.
void MakeDatabase(const std::string& path, const std::string& marker) {
  // Creates the file through the data-access layer and stores the marker through a bound
  // parameter.
  TUniConnection c;
  tabulo::test::OpenTestDatabase(c, path);
  c.ExecSQL("create table marker(name text)");
  TUniQuery q(&c);
  q.SetSQL("insert into marker values (:name)");
  q.ParamByName("name").SetText(marker);
  q.ExecSQL();
}

// Returns the first row's text; each database made by MakeDatabase holds one row.
std::string Marker(TUniConnection& c) {
  TUniQuery q(&c);
  q.SetSQL("select name from marker");
  q.Open();
  return q.AsString(0);
}

// Builds a [SourceDB] section with CRLF line ends and a plain, unenciphered password; extra keys
// are appended as given.
std::string Section(const std::string& database, const std::string& extra = {}) {
  return "[SourceDB]\r\nDatabase=" + database + "\r\nPassword=" + kPassword + "\r\n" + extra;
}

class DBLogonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDbClasses();
    Logon = std::make_unique<TDBLogon>("Sqlite");
    // A short busy timeout keeps the locked-file case in BadDatabasesGiveClearErrors from waiting
    // long on the held lock.
    Logon->GetConnection().SetBusyTimeout(20);
  }

  // The message LogonFromIni raises for a section naming database.
  std::string IniLogonError(const std::string& database, const std::string& extra = {}) {
    const std::string file = Dir.File("session.uld");
    WriteFile(file, Section(database, extra));
    // A failed logon must also leave the logon disconnected; the message is returned for the
    // caller to check.
    try {
      Logon->LogonFromIni(file, "SourceDB");
    } catch (const Exception& e) {
      EXPECT_FALSE(Logon->IsConnected());
      return e.Message();
    }
    // Reaching here means no exception; the empty result then fails the caller's own prefix checks
    // as well.
    ADD_FAILURE() << "logon to " << database << " succeeded";
    return {};
  }

  TempDir Dir;
  LogCapture Log;
  std::unique_ptr<TDBLogon> Logon;
};

TEST_F(DBLogonTest, NewLogonHasClosedSqliteConnectionWithDefaults) {
  TUniConnection& c = Logon->GetConnection();
  EXPECT_EQ(Logon->GetDBType(), "Sqlite");
  EXPECT_EQ(c.ProviderName(), "SQLite");
  EXPECT_FALSE(c.LoginPrompt());
  EXPECT_FALSE(c.Connected());
  // A new logon is set for direct SQLite access with native dates off, before any file is named.
  EXPECT_EQ(c.SpecificOptions().Values("Direct"), "True");
  EXPECT_EQ(c.SpecificOptions().Values("NativeDate"), "False");
  EXPECT_EQ(Logon->GetLogonOption().GetDBType(), "Sqlite");
}

TEST_F(DBLogonTest, LogonFromIniOpensTheNamedFile) {
  MakeDatabase(Dir.File("a.db"), "file a");
  // Two files with different markers, so the marker read back proves that b.db, and not the first,
  // was opened.
  MakeDatabase(Dir.File("b.db"), "file b");
  const std::string file = Dir.File("session.uld");
  WriteFile(file, Section(Dir.File("b.db"), "UseUnicode=1\r\n"));
  EXPECT_TRUE(Logon->LogonFromIni(file, "SourceDB"));
  EXPECT_EQ(Marker(Logon->GetConnection()), "file b");
  EXPECT_EQ(Logon->GetConnectionName(), Dir.File("b.db"));
  // The section's "1" is written to the connection as "True".
  EXPECT_EQ(Logon->GetConnection().SpecificOptions().Values("UseUnicode"), "True");
  // The hand-written plain password arrived unchanged.
  EXPECT_EQ(Logon->GetLogonOption().GetPassword(), kPassword);

  Logon->Disconnect();
  EXPECT_FALSE(Logon->IsConnected());
}

TEST_F(DBLogonTest, LogonFromParamsOpensTheNamedFile) {
  MakeDatabase(Dir.File("p.db"), "from params");
  TStringList params{"sqlite_database=" + Dir.File("p.db"),
                     "sqlite_password=" + std::string(kPassword), "sqlite_unicode=TRUE"};
  // Parameters use the sqlite_ prefix; the unicode flag arrives in lower case here, unlike the
  // section's "1" above.
  EXPECT_TRUE(Logon->LogonFromParams(params));
  EXPECT_EQ(Marker(Logon->GetConnection()), "from params");
  EXPECT_EQ(Logon->GetConnection().SpecificOptions().Values("UseUnicode"), "true");
}

TEST_F(DBLogonTest, RegistryEntryRoundTripOpensTheSavedFile) {
  MakeDatabase(Dir.File("r.db"), "from registry");
  // The cast holds because a Sqlite logon creates a SQLite logon option.
  auto& option = dynamic_cast<TSqliteDBLogonOption&>(Logon->GetLogonOption());
  option.SetDatabase(Dir.File("r.db"));
  option.SetPassword(kPassword);
  option.SetSavePassword(true);
  // The file path serves as the saved entry's name, and WriteLastName records it as the last one
  // used for the "Source" role.
  option.SaveToRegistry(Dir.File("r.db"));
  option.WriteLastName(Dir.File("r.db"), "Source");

  // A second logon starts empty, so the password and file it connects with can only come from the
  // saved entry.
  TDBLogon other("Sqlite");
  TDBLogonOption& loaded = other.GetLogonOption();
  loaded.LoadFromRegistry(loaded.ReadLastName("Source"));
  EXPECT_EQ(loaded.GetPassword(), kPassword);
  // Connect works only after the loaded option has been copied into the connection.
  loaded.SaveToConnection(other.GetConnection(), other.GetSSHConnection());
  other.GetConnection().Connect();
  EXPECT_EQ(Marker(other.GetConnection()), "from registry");
}

TEST_F(DBLogonTest, PasswordOpensEncipheredFileWithWhicheverAlgorithmMadeIt) {
  // The program's own format and a SQLCipher one (which has no header to
  // tell it by).
  for (const std::string algorithm : {"leCast128", "SQLCipher 3"}) {
    SCOPED_TRACE(algorithm);
    const std::string path = Dir.File("secret-" + algorithm + ".db");
    {
      TUniConnection c;
      c.SetDatabase(path);
      c.SetNewFileKdfIterations(1000);
      c.SpecificOptions().SetValue("ForceCreateDatabase", "True");
      c.SpecificOptions().SetValue("EncryptionAlgorithm", algorithm);
      c.SpecificOptions().SetValue("EncryptionKey", kPassword);
      c.Connect();
      c.ExecSQL("create table marker(name text)");
      c.ExecSQL("insert into marker values ('enciphered')");
    }
    TStringList params{"sqlite_database=" + path, "sqlite_password=" + std::string(kPassword)};
    EXPECT_TRUE(Logon->LogonFromParams(params));
    EXPECT_EQ(Marker(Logon->GetConnection()), "enciphered");
    // The algorithm that opened the file is written back to the connection options.
    EXPECT_EQ(Logon->GetConnection().SpecificOptions().Values("EncryptionAlgorithm"), algorithm);
    Logon->Disconnect();

    // A failed try with the wrong password must leave every byte of the file as it was.
    const std::string before = tabulo::test::ReadFile(path);
    TStringList wrong{"sqlite_database=" + path, "sqlite_password=not-it"};
    EXPECT_THROW(Logon->LogonFromParams(wrong), Exception);
    EXPECT_FALSE(Logon->IsConnected());
    EXPECT_EQ(tabulo::test::ReadFile(path), before);
  }
}

TEST_F(DBLogonTest, MissingSourceFileFailsWithIniLogonMessage) {
  const std::string missing = Dir.File("missing.db");
  const std::string msg = IniLogonError(missing);
  // Ini logons say "via ini" and command-line logons "via cmd", each followed by the path and ".
  // ".
  EXPECT_EQ(msg.rfind("Can not via ini login database " + missing + ". ", 0), 0u) << msg;
  // A failed logon to a source must not create the file.
  EXPECT_FALSE(FileExists(missing));

  TStringList params{"sqlite_database=" + missing};
  try {
    Logon->LogonFromParams(params);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Can not via cmd login database " + missing + ". ", 0), 0u)
        << e.Message();
  }
  EXPECT_FALSE(FileExists(missing));
}

TEST_F(DBLogonTest, MissingTargetIsCreatedOnlyWhenAsked) {
  const std::string target = Dir.File("new target.db");
  TStringList params{"sqlite_database=" + target};
  EXPECT_THROW(Logon->LogonFromParams(params), Exception);
  EXPECT_FALSE(FileExists(target));

  // The option stays set on the connection, so the same parameters now create the file.
  Logon->GetConnection().SpecificOptions().SetValue("ForceCreateDatabase", "True");
  EXPECT_TRUE(Logon->LogonFromParams(params));
  EXPECT_TRUE(FileExists(target));
}

TEST_F(DBLogonTest, BadDatabasesGiveClearErrors) {
  const std::string notDb = Dir.File("notes.txt");
  WriteFile(notDb, "This is a text file, not a database. It is long enough to have a header.\n");
  const std::string locked = Dir.File("locked.db");
  MakeDatabase(locked, "locked");
  // Holds the file open with an exclusive lock: after the insert the holder keeps the write lock,
  // so any other connection finds the database locked.
  TUniConnection holder;
  holder.SetDatabase(locked);
  holder.Connect();
  holder.ExecSQL("pragma locking_mode = exclusive; insert into marker values ('held')");

  struct TCase {
    std::string Database;
    std::string Expected;  // part of the reason
  };
  // A folder, a text file and a locked file; the expected part is the folder's path, the file name
  // and SQLite's lock reason.
  const TCase cases[] = {
      {Dir.Path().string(), Dir.Path().string()},
      {notDb, "notes.txt"},
      {locked, "database is locked"},
  };
  for (const TCase& c : cases) {
    const std::string msg = IniLogonError(c.Database);
    EXPECT_EQ(msg.rfind("Can not via ini login database " + c.Database + ". ", 0), 0u) << msg;
    EXPECT_NE(msg.find(c.Expected), std::string::npos) << msg;
  }
  // Trying the text file as a database must not write into it.
  EXPECT_EQ(tabulo::test::ReadFile(notDb).substr(0, 14), "This is a text");
}

TEST_F(DBLogonTest, NonHexPasswordInSectionFailsWithoutConnecting) {
  MakeDatabase(Dir.File("a.db"), "a");
  const std::string file = Dir.File("session.uld");
  // With PasswordEncrypted=1 the password must be hex; decoding fails before any connection is
  // tried, with exactly this message.
  WriteFile(file, "[SourceDB]\r\nDatabase=" + Dir.File("a.db") +
                      "\r\nPasswordEncrypted=1\r\nPassword=not-hex\r\n");
  try {
    Logon->LogonFromIni(file, "SourceDB");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Error: not a Hex String");
  }
  EXPECT_FALSE(Logon->IsConnected());
}

TEST_F(DBLogonTest, SshSectionFailsAtTunnelWithoutConnecting) {
  MakeDatabase(Dir.File("a.db"), "a");
  const std::string msg =
      IniLogonError(Dir.File("a.db"), "UseSSH=1\r\nSSHHost=gate\r\nSSHUserName=u\r\n");
  EXPECT_EQ(
      msg.rfind("Can not via ini login database " + Dir.File("a.db") + ". At SSH connect: ", 0), 0u)
      << msg;
}

TEST_F(DBLogonTest, EnsureConnectedOpensOrReportsWithoutRaising) {
  MakeDatabase(Dir.File("e.db"), "e");
  auto& option = dynamic_cast<TSqliteDBLogonOption&>(Logon->GetLogonOption());
  option.SetDatabase(Dir.File("missing.db"));
  option.WriteToConnection(Logon->GetConnection());
  // Failure is reported as false with an error line in the log, not raised.
  EXPECT_FALSE(Logon->EnsureConnected());
  EXPECT_NE(Log.Text().find("[error]"), std::string::npos) << Log.Text();

  option.SetDatabase(Dir.File("e.db"));
  option.WriteToConnection(Logon->GetConnection());
  EXPECT_TRUE(Logon->EnsureConnected());
  // A second call on an open connection still answers true.
  EXPECT_TRUE(Logon->EnsureConnected());
  EXPECT_EQ(Marker(Logon->GetConnection()), "e");
}

TEST_F(DBLogonTest, NoPasswordInAnyLogLineOrMessage) {
  MakeDatabase(Dir.File("ok.db"), "ok");
  const std::string file = Dir.File("session.uld");
  WriteFile(file, Section(Dir.File("ok.db")));
  // Every path that can write the password runs below: ini logon, saving to ini and registry,
  // connecting, failing with and without SSH, and a failed reconnect.
  Logon->LogonFromIni(file, "SourceDB");
  Logon->GetLogonOption().SaveToIni(Dir.File("saved.uld"), "SourceDB");
  Logon->GetLogonOption().SaveToRegistry("no password in logs");
  Logon->EnsureConnected();
  Logon->Disconnect();
  const std::string messages =
      IniLogonError(Dir.File("missing.db")) + IniLogonError(Dir.File("missing.db"), "UseSSH=1\r\n");
  Logon->GetConnection().SetDatabase(Dir.File("missing.db"));
  Logon->EnsureConnected();

  // A non-empty log shows the steps above did write lines, so the search below is not vacuous.
  ASSERT_FALSE(Log.Text().empty());
  EXPECT_EQ(Log.Text().find(kPassword), std::string::npos) << Log.Text();
  EXPECT_EQ(messages.find(kPassword), std::string::npos) << messages;
  // The saved section must not hold the password as plain text.
  EXPECT_EQ(tabulo::test::ReadFile(Dir.File("saved.uld")).find(kPassword), std::string::npos);
}

TEST_F(DBLogonTest, LogonFormIsCreatedOnRequestAndHandedTheLogonParts) {
  // Registration lasts for the whole process, so it is done only the first time.
  if (!TRttiUtil::IsRegistered("USqliteLogonForm.TSqliteLogonForm"))
    TRttiUtil::RegisterComponent<TSqliteLogonForm>();
  TDBLogonForm* form = Logon->GetLogonForm();
  ASSERT_NE(form, nullptr);
  // The form is made on the first request and the same one is returned after that.
  EXPECT_EQ(form, Logon->GetLogonForm());
  // The form works on the logon's own objects, not on copies.
  EXPECT_EQ(form->GetConnection(), &Logon->GetConnection());
  EXPECT_EQ(form->GetSSHConnection(), &Logon->GetSSHConnection());
  EXPECT_EQ(form->GetDBLogonOption(), &Logon->GetLogonOption());
}

}  // namespace
