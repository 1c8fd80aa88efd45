// What a batch file needs: the session file it runs, the log file of the
// run, the script to write, and the parameter name that carries the session
// file. A batch file is a shell script ("#!/bin/sh") whose one line starts
// the program on the session without a window.
#pragma once

#include <string>
#include <vector>

#include "UObject.h"

class TBatchOptions : public TObject {
 public:
  TBatchOptions();

  std::string Key = "session";
  std::string SessionFile;
  std::string LogFile;
  std::string BatchFile;
  std::string ErrorMessage;
  // The program the script starts: the full path of the running
  // executable unless set.
  std::string Program;

  // In this order: "Please enter sessoin file name.", "Please enter log
  // file name.", "Please enter batch file name." into ErrorMessage and
  // false; then a session file that does not exist, and a batch or log
  // file that is the session file (or each other), each refused with a
  // message naming the file; otherwise true.
  virtual bool Validate();
  virtual void CreateBatchFile() = 0;

  // The script's one line: the program, two blanks, Key + "=" + the
  // session file, " logfile=" + the log file, each value quoted for the
  // shell (see ShellQuote).
  std::string BatchLine() const;
  // "#!/bin/sh", then BatchLine, each followed by "\n".
  std::string ScriptText() const;
  // True when BatchFile exists and holds something else than ScriptText:
  // writing would replace it (the caller asks the user first).
  bool ReplacesOtherContent() const;
  // Writes ScriptText, replacing the file, readable, writable and
  // executable by its owner only. Other content of an existing file is
  // first kept in BatchFile + ".bak" (as a saved session keeps its
  // previous content); when that copy cannot be made, nothing is replaced
  // and it raises.
  void WriteScript() const;

  // The session file with its extension replaced by ".log" / ".sh".
  static std::string DeriveLogFile(const std::string& sessionFile);
  static std::string DeriveBatchFile(const std::string& sessionFile);
  // value between double quotes when the shell would take it literally
  // there; otherwise between single quotes, each "'" written as "'\''", so
  // that no file name can change what the script runs.
  static std::string ShellQuote(const std::string& value);
  // The full path of the running executable.
  static std::string RunningProgram();

  // The words of one command line as sh splits them: blanks separate,
  // '...' and "..." quote, a backslash takes the next character literally,
  // a word starting with "#" ends the line. False for what only the shell
  // could read (expansions with "$" or "`", an open quote).
  static bool ShellWords(const std::string& line, std::vector<std::string>& words);
  // Reads Program, Key, SessionFile and LogFile back from the line of a
  // script written by WriteScript, and sets BatchFile; false (nothing
  // changed) when the file cannot be read or holds another command.
  bool LoadFromScript(const std::string& batchFile);
};
