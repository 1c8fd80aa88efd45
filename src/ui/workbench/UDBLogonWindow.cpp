/*
 * The window side of a logon form that every database kind shares. Once a connection is given, it
 * finds four named controls, routes their clicks through TActionGuard and keeps the status label
 * in step with the connection. Subclasses supply InitForm, ValidateInput, ShowOption and
 * ReadOption. A connect runs TryConnect, then BeforeConnect, then LogonAndRemember, then
 * DoConnect, and a success is stored in the recent-logon list and selected in the recent box. The
 * role ("Source", "Dest" or empty) comes from the two process-wide object factories and picks
 * which last entry the box shows.
 */
#include "UDBLogonWindow.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "UActionGuard.h"
#include "UDBDictionary.h"
#include "UDBGlobalStore.h"
#include "UDBLogonOption.h"
#include "UDBObjectFactory.h"
#include "UException.h"
#include "UHelpPages.h"
#include "ULog.h"
#include "USSHConnection.h"
#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UWaitCursor.h"

namespace {
// Looks a child control up by object name and throws an Exception naming the control and the form
// when it is missing. A form lacking a required control therefore fails in SetConnection rather
// than on a null pointer later.
template <class T>
T* FindControl(QWidget* form, const char* name) {
  T* control = form->findChild<T*>(name);
  if (!control)
    throw Exception(std::string("Can not find '") + name + "' in '" +
                    form->objectName().toStdString() + "'");
  return control;
}
}  // namespace

// The QDialog gets no Qt parent; only the TComponent owner is passed on to TDBLogonForm.
TDBLogonWindow::TDBLogonWindow(TComponent* owner) : QDialog(nullptr), TDBLogonForm(owner) {}

TDBLogonWindow::~TDBLogonWindow() = default;

void TDBLogonWindow::keyPressEvent(QKeyEvent* event) {
  // When the form is embedded as a child widget rather than a top-level window, Escape is ignored.
  // Qt then passes it on to the enclosing dialog instead of letting this QDialog reject itself.
  if (!isWindow() && event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TDBLogonWindow::FindControls() {
  lblConnect = FindControl<QLabel>(this, "lblConnect");
  btnConnect = FindControl<QPushButton>(this, "btnConnect");
  btnHelp = FindControl<QPushButton>(this, "btnHelp");
  cbbRecentDatabases = FindControl<QComboBox>(this, "cbbRecentDatabases");
}

void TDBLogonWindow::SetConnection(TUniConnection* connection) {
  TDBLogonForm::SetConnection(connection);
  // lblConnect is null only before the first call, so controls are found and signals connected
  // once; later calls only re-run InitForm and the mode setup. ConnectWidth_ keeps the button's
  // natural width for SetFormUseMode.
  if (!lblConnect) {
    FindControls();
    ConnectWidth_ = btnConnect->sizeHint().width();
    connect(btnConnect, &QPushButton::clicked, this,
            [this] { TActionGuard::Run([this] { ConnectClick(); }); });
    connect(btnHelp, &QPushButton::clicked, this,
            [this] { TActionGuard::Run([this] { HelpClick(); }); });
    connect(cbbRecentDatabases, &QComboBox::currentIndexChanged, this,
            [this](int index) { TActionGuard::Run([this, index] { RecentChanged(index); }); });
  }
  InitForm();
  // Re-applies the stored mode, so button visibility, caption and status label match it after
  // InitForm.
  SetFormUseMode(FFormUseMode);
}

void TDBLogonWindow::SetFormUseMode(TFormUseMode mode) {
  FFormUseMode = mode;
  // Before SetConnection has found the controls, only the mode is stored; the first SetConnection
  // applies it.
  if (!btnConnect) return;
  btnConnect->setVisible(mode != fumSwitchLogon);
  lblConnect->setVisible(mode != fumSwitchLogon);
  btnHelp->setVisible(mode != fumSwitchLogon);
  // In fumConfig the button reads "Test Connection" and gets 16 pixels on top of the width
  // measured at setup, so the longer caption has room.
  if (mode == fumConfig) {
    btnConnect->setText("Test Connection");
    btnConnect->setMinimumWidth(ConnectWidth_ + 16);
  } else {
    btnConnect->setText("Connect");
    btnConnect->setMinimumWidth(ConnectWidth_);
  }
  if (mode == fumSingleLogon) setWindowTitle("Logon - Tabulo");
  ShowState();
}

void TDBLogonWindow::SetStatus(TStatus status) {
  QString text;
  QString color;
  switch (status) {
    case TStatus::None:
      break;
    case TStatus::Connecting:
      text = "Connecting ...";
      break;
    case TStatus::Connected:
      text = FFormUseMode == fumConfig ? "Successful!" : "Connected.";
      color = "#1a7f1a";
      break;
    case TStatus::NotConnected:
      // In fumConfig a closed connection shows an empty label instead of "Not Connected.".
      text = FFormUseMode == fumConfig ? QString() : QString("Not Connected.");
      break;
    case TStatus::Failed:
      text = "Cannot Connect.";
      color = "#c62828";
      break;
  }
  lblConnect->setText(text);
  // Without a colour the label keeps the window-text colour of the theme.
  lblConnect->setStyleSheet(color.isEmpty() ? QString() : "color: " + color + ";");
  // repaint paints at once, so "Connecting ..." is visible while the blocking connect runs without
  // returning to the event loop.
  lblConnect->repaint();
}

bool TDBLogonWindow::ShowsOpenConnection() const { return FConnection && FConnection->Connected(); }

void TDBLogonWindow::ShowState() {
  if (!lblConnect) return;
  // A recent entry's unreadable password is shown in red, with word wrap, only while no open
  // connection matches the form; once connected, the normal status replaces it.
  if (!PasswordProblem_.empty() && !ShowsOpenConnection()) {
    lblConnect->setWordWrap(true);
    lblConnect->setText(QString::fromStdString(PasswordProblem_));
    lblConnect->setStyleSheet("color: #c62828;");
    return;
  }
  SetStatus(ShowsOpenConnection() ? TStatus::Connected : TStatus::NotConnected);
}

QString TDBLogonWindow::StatusText() const { return lblConnect ? lblConnect->text() : QString(); }

bool TDBLogonWindow::IsDualLogon() {
  // Both factories must exist and differ; with one factory, or both the same, GetRole answers
  // empty and recent entries are not split by role.
  return SourceDBObjectFactory && TargetDBObjectFactory &&
         SourceDBObjectFactory != TargetDBObjectFactory;
}

bool TDBLogonWindow::IsSourceForm() const {
  return SourceDBObjectFactory && FConnection == &SourceDBObjectFactory->GetConnection();
}

bool TDBLogonWindow::IsTargetForm() const {
  return TargetDBObjectFactory && FConnection == &TargetDBObjectFactory->GetConnection();
}

std::string TDBLogonWindow::GetRole() const {
  if (!IsDualLogon()) return std::string();
  if (IsSourceForm()) return "Source";
  if (IsTargetForm()) return "Dest";
  return std::string();
}

TDBLogonOption& TDBLogonWindow::Option() const {
  if (!FDBLogonOption) throw Exception("The logon form has no logon settings.");
  return *FDBLogonOption;
}

TUniConnection& TDBLogonWindow::Connection() const {
  if (!FConnection) throw Exception("The logon form has no connection.");
  return *FConnection;
}

void TDBLogonWindow::FillRecentList() {
  // Signals are blocked so clearing and refilling the box does not fire RecentChanged at each
  // step; the chosen entry is loaded explicitly at the end.
  QSignalBlocker block(cbbRecentDatabases);
  cbbRecentDatabases->clear();
  TStringList names;
  Option().GetRecentNames(names);
  for (int i = 0; i < names.Count(); ++i)
    cbbRecentDatabases->addItem(QString::fromStdString(names[i]));
  if (names.Count() == 0) return;
  // Picks the role's last-used name; when it is no longer listed, findText gives -1 and the first
  // entry is used.
  int index =
      cbbRecentDatabases->findText(QString::fromStdString(Option().ReadLastName(GetRole())));
  cbbRecentDatabases->setCurrentIndex(index >= 0 ? index : 0);
  RecentChanged(cbbRecentDatabases->currentIndex());
}

// The box gains the entry just stored; the fields keep what was typed.
void TDBLogonWindow::ShowRecentEntry(const std::string& entryName) {
  QSignalBlocker block(cbbRecentDatabases);
  TStringList names;
  Option().GetRecentNames(names);
  cbbRecentDatabases->clear();
  for (int i = 0; i < names.Count(); ++i)
    cbbRecentDatabases->addItem(QString::fromStdString(names[i]));
  // An entryName that is not in the stored list makes findText return -1, leaving the box with no
  // selection.
  cbbRecentDatabases->setCurrentIndex(
      cbbRecentDatabases->findText(QString::fromStdString(entryName)));
}

void TDBLogonWindow::RecentChanged(int index) {
  if (index < 0) return;
  TDBLogonOption& option = Option();
  const std::string entry = cbbRecentDatabases->itemText(index).toStdString();
  // Loads the entry into the shared settings object and shows it. The old password problem is
  // cleared before the new entry's is checked, so switching to an entry with a readable password
  // drops the warning.
  option.LoadFromRegistry(entry);
  ShowOption(option);
  PasswordProblem_.clear();
  PasswordProblemLabel_.clear();
  if (option.GetPasswordProblem().empty()) return;
  PasswordProblemLabel_ = option.GetPasswordLabel();
  // The message names the entry's password label, or the entry name when the label is empty, and
  // is logged as a warning as well as shown.
  PasswordProblem_ = TLogonOption::UnreadablePasswordMessage(
      PasswordProblemLabel_.empty() ? entry : PasswordProblemLabel_, option.GetPasswordProblem());
  TLog::GlobalLogger().Warn(PasswordProblem_);
  ShowState();
}

void TDBLogonWindow::DoConnect() {
  TDBLogonOption& option = Option();
  TUniConnection& connection = Connection();
  if (option.GetUseSSH() && FSSHConnection) {
    FSSHConnection->SetDestPort(connection.Port());
    FSSHConnection->Open();
    connection.SetServer("127.0.0.1");
    connection.SetPort(FSSHConnection->LocalPort());
  }
  connection.Connect();
}

// The connection is closed first: it never keeps a database the form no
// longer shows, also when the new connect fails.
void TDBLogonWindow::LogonAndRemember() {
  TDBLogonOption& option = Option();
  TUniConnection& connection = Connection();
  connection.Disconnect();
  ReadOption(option);
  // Stops before connecting when the entry's stored password could not be read, none was typed,
  // and the label still names that same database. Typing a password or changing the database lets
  // the connect proceed.
  if (!PasswordProblem_.empty() && option.GetPassword().empty() &&
      option.GetPasswordLabel() == PasswordProblemLabel_)
    throw Exception(PasswordProblem_);
  // Without an SSH connection object, the settings are not copied into the connection here.
  if (FSSHConnection) option.SaveToConnection(connection, *FSSHConnection);
  DoConnect();
  // A connect that returns without opening stores nothing. On success, the connection's name
  // becomes the recent entry, is recorded as the role's last one and is selected in the box.
  if (!connection.Connected()) return;
  PasswordProblem_.clear();
  std::string name = option.GetConnectionName(connection);
  option.SaveToRegistry(name);
  option.WriteLastName(name, GetRole());
  ShowRecentEntry(name);
  TLog::GlobalLogger().Debug(option.GetDescription());
}

void TDBLogonWindow::TryConnect() {
  // A failing ValidateInput returns without touching the status and without raising.
  if (!ValidateInput()) return;
  try {
    // A question of BeforeConnect comes before the status says "Connecting ...".
    if (!BeforeConnect()) {
      ShowState();
      return;
    }
    SetStatus(TStatus::Connecting);
    TWaitCursor wait;
    LogonAndRemember();
  } catch (const std::exception& e) {
    // Any std::exception from BeforeConnect or the connect sets "Cannot Connect." and is rethrown
    // with the form's suffix appended; ShowState is not reached, so that status stays.
    SetStatus(TStatus::Failed);
    throw Exception(std::string(e.what()) + GetConnectErrorSuffix());
  }
  ShowState();
}

void TDBLogonWindow::ConnectClick() {
  TryConnect();
  // Only fumSingleLogon closes the dialog, and only when the connection is open after the attempt.
  if (FFormUseMode == fumSingleLogon && FConnection && FConnection->Connected()) accept();
}

QString TDBLogonWindow::HelpTopic() const {
  std::string provider = LowerCase(FConnection ? FConnection->ProviderName() : std::string());
  // Example: provider "SQL Server" lower-cases to "sql server" and gives
  // "/logon/mssql_logon.html"; with no connection the provider is empty, giving
  // "/logon/_logon.html".
  if (provider == "sql server") provider = "mssql";
  return QString::fromStdString("/logon/" + provider + "_logon.html");
}

void TDBLogonWindow::HelpClick() { THelpPages::ShowTopic(this, HelpTopic()); }
