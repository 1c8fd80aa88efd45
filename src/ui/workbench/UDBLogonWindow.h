// The window part of every kind's logon form: edits the role's logon
// settings, opens the role's connection and remembers a successful logon in
// the recent-logon list. The database layer creates the kind's form by name
// and owns it; the dual logon dialog only shows it on one of its pages.
//
// Every kind's form must hold the controls "lblConnect" (label),
// "btnConnect" (button), "btnHelp" (button) and "cbbRecentDatabases"
// (combo box); they are found by name when the connection is set.
#pragma once

#include <QDialog>
#include <string>

#include "UDBLogonForm.h"

class QComboBox;
class QLabel;
class QPushButton;
class TDBLogonOption;

enum TFormUseMode { fumConfig, fumSingleLogon, fumMultiLogon, fumSwitchLogon };

class TDBLogonWindow : public QDialog, public TDBLogonForm {
  Q_OBJECT
 public:
  explicit TDBLogonWindow(TComponent* owner = nullptr);
  ~TDBLogonWindow() override;

  // Also prepares the form for it (InitForm).
  void SetConnection(TUniConnection* connection) override;
  TFormUseMode FormUseMode() const { return FFormUseMode; }
  void SetFormUseMode(TFormUseMode mode);

  // The status label from the connection's state: "Connected." only while
  // the connection holds what the form shows (ShowsOpenConnection); while
  // it does not, a recent entry's password that cannot be read is said
  // instead.
  void ShowState();
  QString StatusText() const;

  // The role of the form, through the process-wide factories: dual logon
  // when both exist and differ; the form belongs to the side whose
  // connection it edits. GetRole is "Source", "Dest", or empty.
  static bool IsDualLogon();
  bool IsSourceForm() const;
  bool IsTargetForm() const;
  std::string GetRole() const;

  // True while the connection is open on what the form shows; a form whose
  // fields were changed after connecting shows a connection not yet made.
  virtual bool ShowsOpenConnection() const;
  // True when the form holds enough to try a connect without asking.
  virtual bool HasInput() const { return true; }
  // Shows what the open connection holds again (after the user typed
  // something else and cancelled); nothing when it is closed.
  virtual void ShowOpenConnection() {}

  // Connect: validates, closes what the connection held, connects to what
  // the form shows and remembers it; a failure shows "Cannot Connect.",
  // leaves the connection closed and raises the database's message +
  // GetConnectErrorSuffix. A connect the user declines in BeforeConnect
  // changes nothing and raises nothing.
  void TryConnect();
  // The Connect button: TryConnect, then in fumSingleLogon the form closes
  // once connected.
  void ConnectClick();
  void HelpClick();

 protected:
  // On a page of another dialog, Escape belongs to that dialog.
  void keyPressEvent(QKeyEvent* event) override;
  virtual void InitForm() = 0;
  virtual void DoConnect();
  virtual bool ValidateInput() = 0;
  // Runs before the connection is closed and opened again; false stops the
  // connect without a message (the user declined it).
  virtual bool BeforeConnect() { return true; }
  virtual std::string GetConnectErrorSuffix() const { return std::string(); }
  virtual void ShowOption(TDBLogonOption& option) = 0;
  virtual void ReadOption(TDBLogonOption& option) = 0;
  // The help topic of the form's kind: "/logon/" + lower-cased provider
  // name + "_logon.html" ("sql server" written "mssql").
  virtual QString HelpTopic() const;

  // Fills the recent box from the recent-logon list and shows the role's
  // last entry (else the first).
  void FillRecentList();
  // Shows the entry; a stored password of it that cannot be read is said
  // in the status label (UnreadablePasswordMessage).
  void RecentChanged(int index);
  void ShowRecentEntry(const std::string& entryName);
  // Reads the form into the settings and the connection, connects, and on
  // success stores the settings under the connection's name.
  void LogonAndRemember();
  TDBLogonOption& Option() const;
  TUniConnection& Connection() const;

 private:
  enum class TStatus { None, Connecting, Connected, NotConnected, Failed };
  void FindControls();
  void SetStatus(TStatus status);

  TFormUseMode FFormUseMode = fumMultiLogon;
  // The recent entry's stored password that could not be read: what the
  // form says of it, and the database it belongs to. A connect to that
  // database with no password typed stops with the message.
  std::string PasswordProblem_;
  std::string PasswordProblemLabel_;
  QLabel* lblConnect = nullptr;
  QPushButton* btnConnect = nullptr;
  QPushButton* btnHelp = nullptr;
  QComboBox* cbbRecentDatabases = nullptr;
  int ConnectWidth_ = 0;
};
