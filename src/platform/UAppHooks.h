// The few places where code below the windows must reach the window system
// without knowing it. Command-line mode installs nothing, so every hook is a
// no-op there; window mode installs its own at start and removes them at
// its end. Hooks are used from the main thread only.
#pragma once

#include <exception>
#include <functional>
#include <string>

class TAppHooks {
 public:
  using TProcessMessages = std::function<void()>;
  using TShowErrorReport = std::function<void(const std::string& message)>;
  using TUnhandledException = std::function<void(const std::exception& e)>;

  // Lets the window system handle pending events (repaint, Stop button)
  // during a long operation on the main thread.
  static void ProcessMessages();
  static void SetProcessMessages(TProcessMessages hook);
  // The hook now installed (empty when none), so that a caller can put it
  // back after replacing it for a while.
  static TProcessMessages GetProcessMessages();

  // Shows the error report window with message; nothing without a window.
  static void ShowErrorReport(const std::string& message);
  static void SetShowErrorReport(TShowErrorReport hook);

  // Called by the window loop for an exception that no handler caught. The
  // application object installs its handler; without one the exception is
  // dropped after the loop logged nothing, which only happens in tests.
  static void HandleUnhandledException(const std::exception& e);
  static void SetUnhandledException(TUnhandledException hook);
};
