// What the arguments of the process ask for: the main window, a
// command-line run, or the main window with a session file to open. A file
// manager starts the program on a double-clicked file with that file's
// path as the only argument; a run request always names its parameters
// ("session=orders.uld").
#pragma once

#include <functional>
#include <string>
#include <vector>

class TStartRequest {
 public:
  enum TKind {
    skWindow,    // no argument
    skCmdLine,   // anything else: the command-line processor decides
    skOpenFile,  // the only argument is a session file to open in the window
    skRefused,   // the only argument is a path that cannot be opened; Message says why
  };

  // Decides from the arguments (without the program's name).
  // isSessionFile answers whether a file name has a session extension
  // (the session object factory's test); exeName names the program in
  // messages.
  static TStartRequest FromArgs(const std::vector<std::string>& args,
                                const std::function<bool(const std::string&)>& isSessionFile,
                                const std::string& exeName);

  TKind Kind = skWindow;
  // skOpenFile: the file as given.
  std::string FileName;
  // skRefused: what went wrong and what to do, for standard error.
  std::string Message;

 private:
  // True when the argument is a path rather than a parameter or a word of
  // the command line.
  static bool IsBarePath(const std::string& arg);
};
