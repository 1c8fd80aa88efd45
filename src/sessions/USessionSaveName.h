// The rules a session file name entered in the save dialog follows: a bare
// name goes into the product folder of the user's documents with its
// blanks turned into "_", a name without extension gets the session kind's
// one, and the file must be one that can be written.
#pragma once

#include <string>

class TSessionSaveName {
 public:
  // The checked, completed name, or the message saying why it cannot be
  // used (then Name is empty).
  struct TResult {
    std::string Name;
    std::string Error;
  };

  // entered: the text of the dialog's edit; defaultExt: the kind's
  // extension without the dot; documentsFolder: where the product folder
  // ("Tabulo") lives, created when missing. An existing file is accepted
  // (the save keeps a ".bak" of it); otherwise an empty file is created
  // and removed again to prove the name can be written.
  static TResult Check(const std::string& entered, const std::string& defaultExt,
                       const std::string& documentsFolder);
  // The folder bare names go to: documentsFolder + "/Tabulo".
  static std::string ProductFolder(const std::string& documentsFolder);
  // The name completed as above, without touching the disk.
  static std::string Complete(const std::string& entered, const std::string& defaultExt,
                              const std::string& documentsFolder);
};
