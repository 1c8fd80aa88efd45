#include "UXdgFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "UStrUtils.h"

namespace {

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The value of one "XDG_<NAME>_DIR=..." line of user-dirs.dirs, expanded;
// empty when the line is missing or its value is not "$HOME/..." or absolute.
std::string ParseUserDir(const std::string& file, const std::string& name) {
  std::ifstream in(file);
  std::string line, found;
  const std::string prefix = "XDG_" + name + "_DIR=";
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.rfind(prefix, 0) != 0) continue;
    std::string v = Trim(t.substr(prefix.size()));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.rfind("$HOME", 0) == 0 && (v.size() == 5 || v[5] == '/'))
      found = UserHomeFolder() + v.substr(5);
    else if (!v.empty() && v.front() == '/')
      found = v;
    // The last valid line wins, as when the file is sourced by a shell.
  }
  return found.empty() ? found : WithoutTrailingSlash(found);
}

// The bad file of every item of a run is named in the documents folder:
// the file is read again only when it is another one or has changed.
std::string ReadUserDir(const std::string& name) {
  struct TKnown {
    std::string File, Name, Home, Value;
    struct stat Info {};
    bool Exists = false;
  };
  static std::mutex lock;
  static TKnown known;
  const std::string file = XdgConfigHome() + "/user-dirs.dirs";
  const std::string home = UserHomeFolder();
  struct stat info {};
  const bool exists = ::stat(file.c_str(), &info) == 0;
  const std::lock_guard<std::mutex> guard(lock);
  if (!known.File.empty() && known.File == file && known.Name == name && known.Home == home &&
      known.Exists == exists &&
      (!exists || (known.Info.st_ino == info.st_ino && known.Info.st_dev == info.st_dev &&
                   known.Info.st_size == info.st_size &&
                   known.Info.st_mtim.tv_sec == info.st_mtim.tv_sec &&
                   known.Info.st_mtim.tv_nsec == info.st_mtim.tv_nsec)))
    return known.Value;
  known = {file, name, home, ParseUserDir(file, name), info, exists};
  return known.Value;
}

}  // namespace

std::string UserHomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return WithoutTrailingSlash(home);
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
    return WithoutTrailingSlash(pw->pw_dir);
  return "/";
}

std::string XdgConfigHome() {
  const char* v = std::getenv("XDG_CONFIG_HOME");
  if (v && v[0] == '/') return WithoutTrailingSlash(v);
  return UserHomeFolder() + "/.config";
}

std::string XdgDocumentsFolder() {
  std::string dir = ReadUserDir("DOCUMENTS");
  if (!dir.empty()) return dir;
  return UserHomeFolder() + "/Documents";
}
