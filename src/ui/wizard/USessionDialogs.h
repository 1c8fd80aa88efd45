// The window side of the session manager: its Yes/No and Yes/No/Cancel
// questions through the message boxes, and its save dialog
// (TSessionSaveDlg). Window mode installs them once on the application's
// manager; tests set the manager's hooks themselves.
#pragma once

class TSessionManager;

class TSessionDialogs {
 public:
  static void Install(TSessionManager& manager);
};
