// The errors-to-allow spin box and the log file name. The log file cannot
// be typed; it comes from the browse button (a file dialog behind a seam
// that tests replace). A chosen name that cannot be written is refused
// with its message and emptied.
#pragma once

#include <functional>
#include <string>

#include "UConvertMiscUIPackage.h"
#include "UDataConvertView.h"

class TConvertMiscView : public TDataConvertView {
 public:
  // Asks for a log file name starting from current; empty for none.
  using TChooseLogFile = std::function<std::string(QWidget* parent, const std::string& current)>;
  static void SetChooseLogFile(TChooseLogFile chooser);

  // Makes the edit read-only, attaches its change handler and shows the
  // default log file name as the empty edit's placeholder (it is not a
  // value: a session stores a log file only when one was chosen).
  explicit TConvertMiscView(TConvertMiscUIPackage& package);

  // The program's folder in the per-user data folder + today as
  // "yyyymmdd" + ".log"; the folder is created.
  static std::string DefaultLogFileName();
  // Empty when the file can be written (its content is kept), otherwise
  // the refusal message.
  static std::string CheckLogFile(const std::string& fileName);

 private:
  void LogFileChanged();
  TConvertMiscUIPackage& FPackage;
};
