/*
 * Connects one database role. The constructor builds the provider, connection, tunnel and settings
 * from registered class names. Logon from a session section or from parameters loads the settings,
 * applies a password given for the run, and pushes the settings into the connection and tunnel. It
 * then connects, trying encryption algorithms when the file is enciphered and a password is set;
 * only the section path may open an SSH tunnel first. EnsureConnected probes an open connection
 * with the dialect helper's statement and reopens it when needed.
 */
#include "UDBLogon.h"

#include "UAppHooks.h"
#include "UDBFunctions.h"
#include "UDBHelper.h"
#include "UDBLogonForm.h"
#include "UDBLogonOption.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "ULog.h"
#include "URttiUtil.h"
#include "USSHConnection.h"
#include "UUniConnection.h"
#include "UUniProvider.h"
#include "UUniQuery.h"
#include "UEncryptedDatabase.h"
#include "UStrUtils.h"
#include "UTryEncryptionAlgorithms.h"

namespace {

// Session files and command lines carry the file's password. An enciphered
// file (of the program's own format or a SQLCipher one) opens with whichever
// algorithm made it; a plain or a new file opens as it always did, without a
// key, so stored sessions keep working.
void ConnectWithStoredPassword(TUniConnection& connection) {
  // Algorithms are tried only when the password is not blank and inspecting the file names at
  // least one algorithm. Otherwise the encryption key option is emptied, so no key set earlier
  // stays on the connection.
  if (!Trim(connection.Password()).empty() &&
      !EncryptionAlgorithmNamesFor(InspectDatabaseFile(connection.Database())).empty()) {
    TryEncryptionAlgorithms(connection);
    return;
  }
  connection.SpecificOptions().SetValue("EncryptionKey", "");
  connection.Connect();
}

// The data-access provider prefix of a kind ("Sqlite" gives "SQLite").
std::string ProviderPrefix(const std::string& kind) {
  // The names here are matched against NormalizeKind's results; any other kind passes through
  // unchanged.
  if (kind == "Postgres") return "PostgreSQL";
  if (kind == "Mysql") return "MySQL";
  if (kind == "MsSql") return "SQLServer";
  if (kind == "Sqlite") return "SQLite";
  if (kind == "Dbf") return "DBF";
  return kind;
}

}  // namespace

// The connection must exist before the logon settings apply the kind's defaults to it.
TDBLogon::TDBLogon(std::string kind) : FDBType(std::move(kind)) {
  CreateProvider();
  FConnection = TDBObjectFactory::CreateConnection(FDBType);
  FSSHConnection = std::make_unique<TSSHConnection>();
  FLogonOption = TDBObjectFactory::CreateLogonOption(FDBType);
  FLogonOption->SetConnectionDefaults(*FConnection);
}

TDBLogon::~TDBLogon() {
  FLogonForm.reset();
  FLogonOption.reset();
  // The tunnel is closed before the provider and the connection are freed.
  FSSHConnection->Close();
  FSSHConnection.reset();
  FProvider.reset();
  FConnection.reset();
}

void TDBLogon::CreateProvider() {
  // Example: kind "sqlite" normalizes to "Sqlite", whose prefix is "SQLite", so the class is
  // "SQLiteUniProvider.TSQLiteUniProvider".
  const std::string unit = ProviderPrefix(NormalizeKind(FDBType)) + "UniProvider";
  FProvider = TRttiUtil::CreateObjectAs<TUniProvider>(unit + ".T" + unit);
}

TDBLogonForm* TDBLogon::GetLogonForm() {
  if (!FLogonForm) {
    FLogonForm = TDBObjectFactory::CreateLogonForm(FDBType);
    FLogonForm->SetSSHConnection(FSSHConnection.get());
    FLogonForm->SetDBLogonOption(FLogonOption.get());
  }
  // The connection is handed over on every call, not only when the form is created.
  FLogonForm->SetConnection(FConnection.get());
  return FLogonForm.get();
}

void TDBLogon::OpenTunnel() {
  // SaveToConnection has already put the database port into the connection. The tunnel forwards to
  // that port, and the connection is then pointed at the tunnel's local end on 127.0.0.1.
  FSSHConnection->SetDestPort(FConnection->Port());
  FSSHConnection->Open();
  FConnection->SetServer("127.0.0.1");
  FConnection->SetPort(FSSHConnection->LocalPort());
}

bool TDBLogon::LogonFromIni(const std::string& fileName, const std::string& section) {
  FLogonOption->LoadFromIni(fileName, section);
  // The given password replaces the loaded one before SaveToConnection, so it reaches the
  // connection.
  if (FGivenPassword) FLogonOption->SetPassword(*FGivenPassword);
  FLogonOption->SaveToConnection(*FConnection, *FSSHConnection);
  if (!FLogonOption->GetPasswordProblem().empty() && FAskPassword) {
    // The asker is called only when a password problem remains and an asker is set. A typed answer
    // goes into both the settings and the connection, because SaveToConnection has already run.
    // The problem is read again below.
    if (std::optional<std::string> typed = FAskPassword(FConnection->Database())) {
      FLogonOption->SetPassword(*typed);
      FConnection->SetPassword(*typed);
    }
  }
  if (const std::string& problem = FLogonOption->GetPasswordProblem(); !problem.empty())
    throw Exception("Can not via ini login database " + FConnection->Database() + ". " + problem +
                    " Give the password with password_env=NAME, NAME being an environment "
                    "variable that holds it, or log on again in the window and save the "
                    "session.");
  if (FLogonOption->GetUseSSH()) {
    try {
      OpenTunnel();
    } catch (const std::exception& e) {
      throw Exception("Can not via ini login database " + FConnection->Database() +
                      ". At SSH connect: " + e.what());
    }
  }
  try {
    ConnectWithStoredPassword(*FConnection);
  } catch (const std::exception& e) {
    throw Exception("Can not via ini login database " + FConnection->Database() + ". " + e.what());
  }
  // Connected is read before AfterConnect runs, so the result reflects the connect itself.
  const bool connected = FConnection->Connected();
  FLogonOption->AfterConnect(*FConnection);
  return connected;
}

bool TDBLogon::LogonFromParams(const TStringList& params) {
  FLogonOption->LoadFromParams(params);
  if (FGivenPassword) FLogonOption->SetPassword(*FGivenPassword);
  FLogonOption->SaveToConnection(*FConnection, *FSSHConnection);
  try {
    ConnectWithStoredPassword(*FConnection);
  } catch (const std::exception& e) {
    throw Exception("Can not via cmd login database " + FConnection->Database() + ". " + e.what());
  }
  const bool connected = FConnection->Connected();
  FLogonOption->AfterConnect(*FConnection);
  return connected;
}

bool TDBLogon::EnsureConnected() {
  const std::unique_ptr<TDBHelper> helper =
      TDBObjectFactory::CreateDBHelper(FConnection->ProviderName());
  const std::string probe = helper->GetProbeSql();
  bool connected = FConnection->Connected();
  if (connected && !probe.empty()) {
    try {
      TUniQuery query(FConnection.get());
      query.SetSQL(probe);
      query.Open();
    } catch (const Exception&) {
      // A failed probe of type Exception marks the connection dead.
      connected = false;  // a dead connection: reopened below
    }
  }
  if (connected) return true;
  try {
    // Disconnect comes first, so a connection that failed its probe but still counts as open is
    // reset before reconnecting.
    FConnection->Disconnect();
    FConnection->Connect();
  } catch (const std::exception& e) {
    // Shown to the user instead of raised: the caller goes on with a
    // closed connection and reports that itself.
    TLog::GlobalLogger().Error(e.what());
    TAppHooks::ShowErrorReport(e.what());
  }
  return FConnection->Connected();
}

std::string TDBLogon::GetConnectionName() const {
  return FLogonOption->GetConnectionName(*FConnection);
}

void TDBLogon::Disconnect() {
  FConnection->Disconnect();
  // The connection closes first, then the tunnel it runs through.
  FSSHConnection->Close();
}

bool TDBLogon::IsConnected() const { return FConnection->Connected(); }
