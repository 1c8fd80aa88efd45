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

  // The status label from the connection's state.
  void ShowState();
  QString StatusText() const;

  // The role of the form, through the process-wide factories: dual logon
  // when both exist and differ; the form belongs to the side whose
  // connection it edits. GetRole is "Source", "Dest", or empty.
  static bool IsDualLogon();
  bool IsSourceForm() const;
  bool IsTargetForm() const;
  std::string GetRole() const;

  // Connect: validates, connects, remembers; a failure shows "Cannot
  // Connect." and raises the database's message + GetConnectErrorSuffix.
  void TryConnect();
  // The Connect button: TryConnect, then in fumSingleLogon the form closes
  // once connected.
  void ConnectClick();
  void HelpClick();

 protected:
  virtual void InitForm() = 0;
  virtual void DoConnect();
  virtual bool ValidateInput() = 0;
  virtual void BeforeConnect() {}
  virtual std::string GetConnectErrorSuffix() const { return std::string(); }
  virtual void ShowOption(TDBLogonOption& option) = 0;
  virtual void ReadOption(TDBLogonOption& option) = 0;
  // The help topic of the form's kind: "/logon/" + lower-cased provider
  // name + "_logon.html" ("sql server" written "mssql").
  virtual QString HelpTopic() const;

  // Fills the recent box from the recent-logon list and shows the role's
  // last entry (else the first).
  void FillRecentList();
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
  QLabel* lblConnect = nullptr;
  QPushButton* btnConnect = nullptr;
  QPushButton* btnHelp = nullptr;
  QComboBox* cbbRecentDatabases = nullptr;
  int ConnectWidth_ = 0;
};
