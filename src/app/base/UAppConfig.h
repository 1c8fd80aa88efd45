// The optional "config.ini" of the per-user data folder "Tabulo", read once
// at program start with the standard INI reader and never written.
#pragma once

#include <string>

class TAppConfig {
 public:
  // "DBImport"/"DefaultFieldType": when not empty, the table creator's
  // default field type.
  std::string DefaultFieldType;
  // Rows fetched per round trip by database readers: "DBRead"/"ReadBuffer",
  // or "Unload"/"ReadBuffer" when the former is 50 (the default of both).
  int ReadBuffer = 50;
  // "Security"/"PasswordPassPhrase": the pass phrase of the stored-password
  // cipher; empty means the built-in default.
  std::string PasswordPassPhrase;
  // "Security"/"PasswordStore": where new stored passwords are kept, one of
  // "auto" (the default), "keyring" or "keyfile" (see UPasswordStore.h).
  // Another value gives "auto".
  std::string PasswordStore = "auto";
  // "Security"/"AllowCoreDumps": when true, a crash may leave a core file
  // (for debugging); by default the program runs with core dumps off, since
  // a core holds the passwords the run has read.
  bool AllowCoreDumps = false;
  // Rows a database writer executes per transaction: "DBWrite"/
  // "RowsPerTransaction"; a missing or non-positive value gives 1000.
  // Bulk loads into a file nobody reads meanwhile may raise it.
  int RowsPerTransaction = 1000;
  // The journal mode of a target file while a copy writes it:
  // "DBWrite"/"JournalMode", one of DELETE, TRUNCATE, PERSIST, WAL, or KEEP
  // for the file's own mode; empty (the default) writes a file in DELETE
  // mode with TRUNCATE, which is as durable, and keeps any other mode. The
  // file is switched back at the end of the run; enciphered files keep
  // theirs.
  std::string JournalMode;
  // "Source"/"ReadAsOneInstant": a session run reads its whole source as
  // one instant (the default); false reads each item when it comes, so
  // that no program writing the source ever waits for a run.
  bool ReadAsOneInstant = true;
  // The command that reads and replaces the user's crontab ("-l" prints
  // it, "-" replaces it from standard input): "Scheduler"/"CrontabCommand",
  // "crontab" by default.
  std::string CrontabCommand = "crontab";
  // Two-digit years of converted dates: "Dates"/"TwoDigitYearPivot". A
  // year yy below the pivot is 20yy, any other 19yy. The default 69 is the
  // POSIX rule (69-99 are 1969-1999, 00-68 are 2000-2068); 0 makes every
  // two-digit year 19yy and 100 every one 20yy. A value outside 0..100
  // gives 69.
  int TwoDigitYearPivot = 69;

  // Reads fileName; a missing file leaves every default.
  static TAppConfig LoadFromFile(const std::string& fileName);

  // The process-wide settings: the defaults until Load is called.
  static const TAppConfig& Current();
  // Reads "config.ini" of the data folder "Tabulo" into Current. When the
  // folder cannot be made the file cannot exist, and the defaults stay.
  static void Load();
  // Replaces Current (tests and callers that read another file).
  static void SetCurrent(const TAppConfig& config);
};
