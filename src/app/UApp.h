// The application object's first layer: the two run modes, the handler of
// exceptions that escape the window loop, the window-mode log sinks and the
// environment text of error reports. One application object exists per
// process; see TTabulo for how it is made.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "UFileLogAppender.h"
#include "UObject.h"
#include "UStartRequest.h"

class TApp : public TObject {
 public:
  TApp();
  ~TApp() override;

  // The stored application object; raises "TApp not create." without one.
  static TApp& Instance();
  static bool InstanceExists();

  // True when the process has at least one command-line argument, unless
  // the only one is a path to a session file, which opens in the window
  // (see TStartRequest).
  virtual bool IsCmdLineMode() const;
  // The session file the window was started with; empty otherwise. Set
  // when window mode starts.
  const std::string& FileToOpen() const { return FFileToOpen; }
  // Logs "Start " + the executable's name, then runs the command line or
  // the window until it closes. A lone path that cannot be opened gets its
  // message on standard error and exit code 1, and neither runs.
  virtual void Run();
  // Runs the command line; the base does nothing and answers false.
  virtual bool RunCmdLine();
  // Runs the window loop until the main window closes.
  virtual void RunGUI() = 0;
  // The environment text of error reports, lines joined by "\r\n".
  virtual std::string GetAppInfo() const;

  // Logs the message at error level, shows it in window mode, and clears
  // the collected errors so that it is not reported twice.
  void HandleException(const std::exception& e);

  bool GUIMode() const { return FGUIMode; }
  const std::string& ExeName() const { return FExeName; }

  // The file name of path without its folder and without the first
  // (case-sensitive) occurrence of ".exe".
  static std::string ExeNameFromPath(const std::string& path);

 protected:
  // The application instance store. It does not own the object; the owner
  // is the holder below, filled by whoever built the object.
  static TApp* StoredInstance();
  static void SetStoredInstance(TApp* app);
  // Hands the application object to the process; FreeInstance frees it.
  static void AdoptInstance(std::unique_ptr<TApp> app);
  static void FreeInstance();

  // True when the file name has the extension of a session file; the base
  // knows none.
  virtual bool IsSessionFileName(const std::string& fileName) const;

 private:
  // What the process's arguments ask for.
  TStartRequest StartRequest() const;
  void AddLogAppenders();
  void FreeLogAppenders();

  bool FGUIMode = false;
  std::unique_ptr<TFileLogAppender> FFileLogAppender;
  std::string FExeName;
  std::string FFileToOpen;
};
