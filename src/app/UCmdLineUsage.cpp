/*
 * Builds the texts the command line prints for "--help", "-h" and "--version", and decides from
 * the arguments which of them was asked for. Requested scans the arguments once. HelpText and
 * VersionText only assemble strings around the program name they are given, so they keep no state
 * and may be called in any order. The help text covers both forms of the command line, copy and
 * name=value, with an example for most parameters, and then the exit codes and the settings file.
 */
#include "UCmdLineUsage.h"

#ifndef TABULO_VERSION
// When the build supplies no version, the texts report 0.0.0; Version and VersionText both read
// this macro.
#define TABULO_VERSION "0.0.0"
#endif

// A single pass over the arguments, where help outranks version.
TCmdLineUsage::TRequest TCmdLineUsage::Requested(const TStringList& args) {
  TRequest r = urNone;
  for (const std::string& a : args.Items()) {
    // Help returns at the first "--help" or "-h" it meets, so "prog --version -h" still yields
    // urHelp. Matching is exact: "--HELP" or "help" count as neither.
    if (a == "--help" || a == "-h") return urHelp;
    // "--version" only marks the result and the scan goes on, because a help argument later in the
    // list must still win.
    if (a == "--version") r = urVersion;
  }
  // urNone when no argument matched, and also when the list is empty.
  return r;
}

// A string literal lives for the whole program, so a caller may keep the returned pointer.
const char* TCmdLineUsage::Version() { return TABULO_VERSION; }

// For exeName "tabulo" and no build version this gives "tabulo 0.0.0" followed by a newline, ready
// to go to standard output as it is.
std::string TCmdLineUsage::VersionText(const std::string& exeName) {
  return exeName + " " + Version() + "\n";
}

// e is spliced into every usage line and example, so the text shows the name the program was
// started with.
std::string TCmdLineUsage::HelpText(const std::string& e) {
  // "Usage: " + e already yields a std::string, so each following + appends to it. Runs of
  // adjacent literals with no + between them are joined by the compiler into one operand. A new +
  // is needed only where e or a std::string comes in again.
  return "Usage: " + e + " copy SOURCE.db TARGET.db [TABLE | SOURCE:TARGET ...] [options]\n" +
         "       " + e + " copy SOURCE.db TARGET.db --query SQL --into TABLE [options]\n" +
         "       " + e + " [name=value ...]\n" + "\n" + "Without arguments " + e +
         " opens its main window.\n"
         "\n"
         "copy copies tables, or the rows of a query, from one SQLite file into another\n"
         "(the target is created when missing) without a session file:\n"
         "  " +
         e + " copy shop.db backup.db\n" + "  " + e +
         " copy shop.db report.db orders customers:clients --load replace\n" + "Run " + e +
         " copy --help for its options (--load, --key, --rows, --skip, --errors,\n" +
         "--log, --report, --save, --verify, --dry-run, --no-create, --password-env).\n"
         "\n"
         "With name=value arguments it logs on to the source and target SQLite\n"
         "databases, runs a session file, a workspace or a SQL file without a window,\n"
         "and ends. Relative database, log and SQL-file paths inside a session or\n"
         "workspace file are taken beside that file.\n"
         "\n"
         "Parameters (names in any letter case; put values with blanks in quotes):\n"
         "  session=FILE       run a session file (.uld, .ulq, .ula, .uls); its [SourceDB]\n"
         "                     and [TargetDB] sections give the logon when no logon\n"
         "                     parameter is given\n"
         "                       " +
         e +
         " session=/data/orders.uld logfile=/data/orders.log\n"
         "  workspace=FILE     run every session file listed in FILE, one per line\n"
         "                       " +
         e +
         " workspace=nightly.txt session=nightly-logon.uld\n"
         "  source_sql=FILE    run a SQL file against the source database\n"
         "                       " +
         e +
         " source_sql=cleanup.sql database=source.db\n"
         "  dest_sql=FILE      run a SQL file against the target database\n"
         "                       " +
         e +
         " dest_sql=create.sql database=target.db\n"
         "  sql=FILE           run a SQL file against the source database (the target\n"
         "                     when there is no source)\n"
         "                       " +
         e +
         " sql=report.sql database=shop.db\n"
         "  logfile=FILE       append the run's messages to FILE\n"
         "                       " +
         e +
         " session=orders.uld logfile=orders.log\n"
         "  sqlite_database=FILE (or database=FILE)\n"
         "                     log on to this database file on both sides instead of the\n"
         "                     session file's sections\n"
         "                       " +
         e +
         " session=copy.uld database=/data/shop.db\n"
         "  sqlite_password=TEXT (or password=TEXT)\n"
         "                     password of an enciphered database file (other users\n"
         "                     see it in the process list: prefer password_env=)\n"
         "                       " +
         e +
         " sql=q.sql database=secret.db password=s3cret\n"
         "  password_env=NAME  take the password of enciphered database files from the\n"
         "                     environment variable NAME, also instead of one stored in\n"
         "                     the session file that cannot be read (saved by another\n"
         "                     user or on another computer)\n"
         "                       PW=s3cret " +
         e +
         " session=copy.uld password_env=PW\n"
         "  sqlite_unicode=true|false\n"
         "                     read and write text as Unicode (default false)\n"
         "                       " +
         e +
         " session=copy.uld database=shop.db sqlite_unicode=true\n"
         "  report=FILE.json   write a summary of the run as JSON (per item: source,\n"
         "                     target, load type, status, rows read, stored, rejected,\n"
         "                     unmatched by an update and skipped, bad file, elapsed\n"
         "                     time), also after a failure\n"
         "                       " +
         e +
         " session=orders.uld report=orders.json\n"
         "  verify=true|false  after each item, check that the target holds what was\n"
         "                     sent (row counts and every value); differences make the\n"
         "                     item partly copied and go to TABLE_verify.csv beside the\n"
         "                     bad file; overrides the session's Verify option\n"
         "                       " +
         e +
         " session=orders.uld verify=true\n"
         "  mismatch=reject|keep\n"
         "                     values that their column's type does not fit (a text that\n"
         "                     is no number in a number column): reject their rows to\n"
         "                     the bad file, or keep them as SQLite stores them;\n"
         "                     overrides the session's TypeMismatch option\n"
         "  commit=N|all       rows written per transaction: N, or all for every row of\n"
         "                     an item in one transaction (faster; a failure then\n"
         "                     rolls back the whole item, and a Replace stays\n"
         "                     all-or-nothing); overrides the session's RowsPerCommit\n"
         "                     option and [DBWrite] RowsPerTransaction\n"
         "                       " +
         e +
         " session=orders.uld commit=all\n"
         "  plan=true          plan the session instead of running it: every row goes\n"
         "                     through every rule of the copy and nothing is written;\n"
         "                     prints per item the rows to copy and to reject, and per\n"
         "                     column the storage classes, notation and values\n"
         "                     rewritten, turned to NULL or rejected (with report=, in\n"
         "                     each item's \"plan\"); exit status 0 when the plan ran\n"
         "  -h, --help         print this text and exit\n"
         "  --version          print the version and exit\n"
         "\n"
         "Exit status: 0 when every session ran and every item succeeded; 1 when\n"
         "something failed (logon, a missing or invalid file, an item that failed, a\n"
         "failing SQL statement, an unknown command line); 2 when every item ran but\n"
         "some copied only part of their rows (rows rejected, or stopped early), or\n"
         "verify=true found the target holding other values than were sent.\n"
         "\n"
         "Errors also go to standard error. When standard error is a terminal, each\n"
         "item shows a progress line.\n"
         "\n"
         "Settings: \"config.ini\" in ~/.config/Tabulo/ ([DBWrite] RowsPerTransaction,\n"
         "default 1000: rows written per transaction; [Source] ReadAsOneInstant, default\n"
         "True: a run reads its whole source as one instant, and programs writing a\n"
         "source that is not in WAL mode wait until it has read it).\n";
}
