/*
 * Turns the text typed in the save dialog into a full session file name and checks that the name
 * can be written. Complete only rewrites the string. Check calls Complete and creates the missing
 * folder. It accepts an existing regular file as it is; otherwise it probes the name by creating
 * and removing an empty file. The result comes back as either the name or an error message.
 */
#include "USessionSaveName.h"

#include <filesystem>
#include <system_error>

#include "UAppFolders.h"
#include "UStrUtils.h"

namespace fs = std::filesystem;

namespace {
const char* const kProductFolder = "Tabulo";
}  // namespace

std::string TSessionSaveName::ProductFolder(const std::string& documentsFolder) {
  return (fs::path(documentsFolder) / kProductFolder).string();
}

std::string TSessionSaveName::Complete(const std::string& entered, const std::string& defaultExt,
                                       const std::string& documentsFolder) {
  std::string name = Trim(entered);
  if (name.empty()) return name;
  fs::path path(name);
  // Only a name with no folder part is moved into the product folder and has its blanks replaced.
  // E.g. "my copy" with extension "uld" and documents folder /home/u/Documents becomes
  // /home/u/Documents/Tabulo/my_copy.uld. "a/b c" keeps its blank.
  if (!path.has_parent_path()) {
    name = ReplaceAll(name, " ", "_");
    path = fs::path(ProductFolder(documentsFolder)) / name;
  }
  // A name that already has any extension keeps it: "data.txt" is not given ".uld".
  if (!path.has_extension() && !defaultExt.empty()) path += "." + defaultExt;
  return path.string();
}

TSessionSaveName::TResult TSessionSaveName::Check(const std::string& entered,
                                                  const std::string& defaultExt,
                                                  const std::string& documentsFolder) {
  TResult result;
  if (Trim(entered).empty()) {
    result.Error = "Please choose/enter Sessoin file.";
    return result;
  }
  const std::string name = Complete(entered, defaultExt, documentsFolder);
  std::error_code ec;
  const fs::path folder = fs::path(name).parent_path();
  // Errors from is_directory and create_directories go into ec and are not checked here.
  if (!folder.empty() && !fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
  if (fs::is_regular_file(name, ec)) {
    result.Name = name;
    return result;
  }
  // A path that exists but is not a regular file, such as a folder, is refused without a probe.
  std::string error = fs::exists(name, ec) ? "it is not a file" : TryCreateFile(name);
  // The empty file only proved the name can be written; the save makes it
  // (and keeps no backup of the probe).
  if (error.empty()) fs::remove(name, ec);
  if (!error.empty()) {
    result.Error =
        "Can not create Session file \"" + name + "\": " + error + ", please select another file.";
    return result;
  }
  result.Name = name;
  return result;
}
