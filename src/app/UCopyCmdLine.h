// The arguments of "tabulo copy SOURCE.db TARGET.db [TABLE|SRC:DST ...]
// [options]": a copy without a session file, in the habits of Linux tools
// ("--name value" or "--name=value", "--" ends the options). Parse checks
// the form only; whether the tables and columns exist is checked against the
// databases before any row is copied.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ULookback.h"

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
  // "TableToTable" for one table updated or upserted by its key, copied
  // incrementally or deleting rows gone from the source, else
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
  // "--lookback N" or "--lookback 2h": an incremental upsert reads from N
  // below the target's largest value (a number column), or that long
  // before it (a date-and-time column); none: from the value itself.
  TLookback Lookback;
  // The text given for it.
  std::string LookbackText;
  // "--delete-missing": after the copy, the target's rows whose Key the
  // source no longer holds are deleted; "--allow-mass-delete" lets that
  // delete empty the target or take more than half of it.
  bool DeleteMissing = false;
  bool AllowMassDelete = false;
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
  // "--commit N|all" as given, and the rows per transaction as TConvertMiscOptions::
  // RowsPerCommit holds them (0: the setting of config.ini).
  std::string Commit;
  int RowsPerCommit = 0;
  bool DryRun = false;
  // "--plan": every row goes through the copy's rules and nothing is
  // written; what the copy would do is printed (and reported).
  bool Plan = false;
  bool NoCreate = false;
  // Check every table after its rows are written, as verify=true does for
  // session= runs.
  bool Verify = false;

 private:
  // The options that go with --delete-missing.
  void CheckDeleteMissing();
};
