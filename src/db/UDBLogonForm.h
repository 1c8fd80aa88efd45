// The logon form of a database kind, as the database layer sees it: a
// window created by name ("USqliteLogonForm.TSqliteLogonForm") that edits
// the kind's logon settings and opens the role's connection. The windows
// layer derives the forms; this layer only hands them what they work on.
#pragma once

#include "UObject.h"

class TUniConnection;
class TSSHConnection;
class TDBLogonOption;

class TDBLogonForm : public TComponent {
 public:
  using TComponent::TComponent;

  // Not owned; each lives as long as the logon that owns the form.
  virtual void SetConnection(TUniConnection* connection) { FConnection = connection; }
  virtual void SetSSHConnection(TSSHConnection* tunnel) { FSSHConnection = tunnel; }
  virtual void SetDBLogonOption(TDBLogonOption* option) { FDBLogonOption = option; }

  TUniConnection* GetConnection() const { return FConnection; }
  TSSHConnection* GetSSHConnection() const { return FSSHConnection; }
  TDBLogonOption* GetDBLogonOption() const { return FDBLogonOption; }

 protected:
  TUniConnection* FConnection = nullptr;
  TSSHConnection* FSSHConnection = nullptr;
  TDBLogonOption* FDBLogonOption = nullptr;
};
