// What the main window asks of the copy wizards, which live in the layer
// above it: start a new session of a kind, open a saved session file at its
// summary, and close an open wizard before the window goes. The wizard
// layer implements it; the window only knows the session kinds by their
// ConvertType texts ("TableToTable", "QueryToTable", "TableSetToTableSet",
// "TableSetToTable").
#pragma once

#include <string>

class QWidget;

class TWizardStarter {
 public:
  virtual ~TWizardStarter() = default;

  // Whether this build has a wizard for the kind.
  virtual bool HasWizard(const std::string& convertType) const = 0;
  // A new session of the kind in its wizard; returns when the wizard ends.
  // A kind without a wizard raises a message saying so.
  virtual void NewSession(const std::string& convertType, QWidget* parent) = 0;
  // The session file in the wizard of the kind its content names (which
  // may differ from the kind the user chose, convertType), at its summary;
  // returns when the wizard ends. A file that cannot be read, names no kind
  // or a kind without a wizard, or does not load raises a message saying
  // what is wrong; then no wizard opens.
  virtual void OpenSession(const std::string& convertType, const std::string& fileName,
                           QWidget* parent) = 0;
  // Closes the open wizard as its window's close button does (a changed
  // session is offered for saving first). True when no wizard stays open.
  virtual bool CloseWizard() = 0;
};
