#include "UStartRequest.h"

#include "UFileUtils.h"

// A parameter is "name=value" with a name that never holds a "/", and an
// option starts with "-". What is left is a path when it holds a "/" or a
// ".", or names something that exists; a plain word ("copy") is left to the
// command line.
bool TStartRequest::IsBarePath(const std::string& arg) {
  if (arg.empty() || arg[0] == '-') return false;
  const size_t eq = arg.find('=');
  if (eq != std::string::npos) return arg.find('/') < eq;
  return arg.find_first_of("/.") != std::string::npos || FileExists(arg) || DirectoryExists(arg);
}

TStartRequest TStartRequest::FromArgs(const std::vector<std::string>& args,
                                      const std::function<bool(const std::string&)>& isSessionFile,
                                      const std::string& exeName) {
  TStartRequest r;
  if (args.empty()) return r;
  r.Kind = skCmdLine;
  if (args.size() != 1 || !IsBarePath(args[0])) return r;

  const std::string& path = args[0];
  r.Kind = skRefused;
  if (!isSessionFile(path)) {
    r.Message = "\"" + path +
                "\" is not a session file: Tabulo opens session files ending in .uld, .ulq, "
                ".ula or .uls. To run one without a window give session=FILE; run " +
                exeName + " --help for the parameters.";
  } else if (DirectoryExists(path)) {
    r.Message = "\"" + path + "\" is a folder, not a session file.";
  } else if (!FileExists(path)) {
    r.Message = "session file \"" + path + "\" does not exist.";
  } else {
    r.Kind = skOpenFile;
    r.FileName = path;
  }
  return r;
}
