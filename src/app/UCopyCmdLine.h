// The arguments of "tabulo copy SOURCE.db TARGET.db [TABLE|SRC:DST ...]
// [options]": a copy without a session file, in the habits of Linux tools
// ("--name value" or "--name=value", "--" ends the options). Parse checks
// the form only; whether the tables and columns exist is checked against the
// databases before any row is copied.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TCopyCmdLine {
 public:
  // Parses the arguments after "copy". A malformed line raises an
  // Exception whose message says what is wrong.
  void Parse(const std::vector<std::string>& args);

  // The text of "tabulo copy --help"; exeName is the program's name.
  static std::string HelpText(const std::string& exeName);
  // "append", "replace", "update" or "upsert" in any case gives the load
  // type's word ("Append", ...); anything else gives "".
  static std::string LoadTypeWord(const std::string& text);

  // The session kind the copy runs as: "QueryToTable" for --query,
  // "TableToTable" for one table updated or upserted by its key or copied
  // incrementally, else
  // "TableSetToTableSet".
  std::string SessionKind() const;

  // True for "--help" or "-h": nothing else is checked.
  bool Help = false;
  std::string Source;
  std::string Target;
  // Source and destination table of each named table, in order; empty for
  // every table of the source.
  std::vector<std::pair<std::string, std::string>> Tables;
  std::string Query;
  std::string Into;
  // "Append", "Replace", "Update" or "Upsert".
  std::string LoadType = "Append";
  std::string Key;
  // "--incremental COLUMN": only the source rows past the target's largest
  // value of COLUMN, in its order; empty: every row.
  std::string Incremental;
  // "--lookback N": an incremental upsert reads from N below the target's
  // largest value (a number column); 0: from the value itself.
  long long Lookback = 0;
  // Most rows per item (-1: all) and rows skipped first.
  long long Rows = -1;
  long long Skip = 0;
  // Rejected rows allowed per item (0: no limit).
  long long Errors = 50;
  std::string Log;
  std::string Save;
  std::string Report;
  std::string PasswordEnv;
  // "--mismatch reject|keep": "Reject" or "Keep"; empty when not given.
  std::string Mismatch;
  bool DryRun = false;
  // "--plan": every row goes through the copy's rules and nothing is
  // written; what the copy would do is printed (and reported).
  bool Plan = false;
  bool NoCreate = false;
  // Check every table after its rows are written, as verify=true does for
  // session= runs.
  bool Verify = false;
};
