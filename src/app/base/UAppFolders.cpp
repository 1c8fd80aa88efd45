/*
 * Resolves the per-user folders and tests whether a file can be created.
 */
#include "UAppFolders.h"

#include "UException.h"
#include "UFileUtils.h"
#include "UXdgFolders.h"

std::string GetAppDataFolder(const std::string& name) {
  std::string folder = XdgConfigHome() + "/" + name;
  try {
    ForceFolders(folder);
  } catch (const Exception&) {
    // Any failure of ForceFolders is replaced by one message that names the folder.
    throw Exception("Cannot create \"" + folder + "\"");
  }
  return folder + "/";
}

std::string GetDocumentsFolder() { return XdgDocumentsFolder(); }

std::string TryCreateFile(const std::string& fileName) {
  try {
    WriteTextLine(fileName, "");
    return std::string();
  } catch (const Exception& e) {
    return e.Message();
  }
}
