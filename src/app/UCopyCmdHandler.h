// Runs "tabulo copy": logs on to the source and the target file, checks
// before any row that every named table, the key column and the load type
// fit the databases, and builds the session that the wizard would build
// (tables to tables, or query to table) through the session object
// factory. The session is written to a session file with its logon
// sections, which the command line then runs as it runs "session=".
//
// Call order: CheckFiles, Logon, Check, then either DryRunText or
// CreateTarget, CreateMissingTable and WriteSession. Every failure raises an Exception whose
// message names the file, table or column at fault; nothing is written to either database before
// WriteSession's file has run.
#pragma once

#include <string>
#include <vector>

#include "UCopyCmdLine.h"

class TConvertSessionObjectFactory;
class TDBObjectFactory;

class TCopyCmdHandler {
 public:
  // None is owned. The factories are those of the source and the target side.
  TCopyCmdHandler(const TCopyCmdLine& cmd, TConvertSessionObjectFactory& sessions,
                  TDBObjectFactory& source, TDBObjectFactory& target);

  // Full paths of the two files.
  const std::string& SourceFile() const { return FSourceFile; }
  const std::string& TargetFile() const { return FTargetFile; }
  // True when the target file does not exist yet.
  bool TargetIsNew() const { return FTargetIsNew; }

  // Checks the paths: a missing source is an error and never created; a
  // missing target is an error only with --no-create.
  void CheckFiles();
  // The first of the two files that is enciphered, or "" when neither is.
  std::string EncipheredFile() const;
  // Logs on to the source, and to the target when it exists. password goes
  // to the enciphered files only.
  void Logon(const std::string& password);
  // Every named table exists in the source; the incremental column is a
  // column of its source table; the key is a column of every
  // target table (or of its source when the table is to be created) and,
  // for upsert into an existing table, a unique one.
  void Check();
  // What would be copied where: one line per item with its row count and
  // whether the target table exists.
  std::string DryRunText();
  // Creates the missing target file (without a cipher) and logs on to it.
  void CreateTarget();
  // For a plan of a copy into a missing file: the copy goes into file, a
  // new empty database (created and logged on to) that stands for it.
  void PlanIntoScratch(const std::string& file);
  // Makes the one missing table of a query or an upsert (a set of tables
  // makes its own while it runs): like the source table, or with the
  // query's columns; an upsert's key becomes its primary key.
  void CreateMissingTable();
  // The session's options and its logon sections into fileName, a new
  // file. The password of an enciphered file is stored as the window
  // stores it (enciphered, the file made readable by its owner only); the
  // answer tells whether one was.
  bool WriteSession(const std::string& fileName, const std::string& password);

 private:
  struct TItem {
    std::string Source;
    std::string Target;
    // The target table exists (the target file exists and holds it).
    bool Exists = false;
  };

  // An existing, non-empty file that does not start as a plain SQLite
  // database does.
  static bool IsEnciphered(const std::string& file);
  // One item into an existing table (a query, a table updated by its key,
  // or an incremental copy), rather than a set of tables that makes the
  // missing ones.
  bool IsSingleTable() const;
  // Every table of the source into a new file: its views and triggers go
  // along.
  bool IsWholeDatabase() const;
  std::vector<std::string> TargetTables();
  long long SourceRows(const TItem& item);
  std::vector<std::string> SourceColumns(const TItem& item);

  const TCopyCmdLine& FCmd;
  TConvertSessionObjectFactory& FSessions;
  TDBObjectFactory& FSource;
  TDBObjectFactory& FTarget;
  std::string FSourceFile;
  std::string FTargetFile;
  bool FTargetIsNew = false;
  bool FTargetOpen = false;
  std::vector<TItem> FItems;
};
