/*
 * Turns a "copy SOURCE TARGET" command line into checked items and a saved session. It checks the
 * two database files, logs on, matches the named tables or the query against both databases, and
 * writes a session file with both logon sections. CheckFiles sets FTargetIsNew, and Logon opens
 * the target only when it already exists (FTargetOpen). Check then fills FItems, which DryRunText,
 * CreateMissingTable and WriteSession read, so those need Check first. A missing target file is
 * made by CreateTarget, or by PlanIntoScratch, which points the target at another file first.
 */
#include "UCopyCmdHandler.h"

#include <algorithm>
#include <cstdio>

#include "UConvertMiscOptions.h"
#include "UConvertRowsSelectOptions.h"
#include "UConvertSession.h"
#include "UConvertSessionObjectFactory.h"
#include "UConvertTypeOptions.h"
#include "UDBDictionary.h"
#include "UDBLogon.h"
#include "UDBLogonOption.h"
#include "UDBObjectFactory.h"
#include "UDestSetOptions.h"
#include "UException.h"
#include "UFileUtils.h"
#include "UForeignKeyOrder.h"
#include "UNItemDestSetOptions.h"
#include "UNItemSourceSetOptions.h"
#include "UNToNItemMapOptions.h"
#include "UQuerySourceOptions.h"
#include "URttiUtil.h"
#include "USchemaChoiceOptions.h"
#include "USchemaContainOptions.h"
#include "USessionIniFile.h"
#include "USourceSetOptions.h"
#include "USqliteDBLogonOption.h"
#include "UStrUtils.h"
#include "UTableCreator.h"
#include "UTableDestOptions.h"
#include "UTableInfo.h"
#include "UTableInfoMapper.h"
#include "UTableSourceOptions.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {

// The name in names equal to name without regard to case, or "".
std::string FindName(const std::vector<std::string>& names, const std::string& name) {
  // Lists are searched in order and the first case-blind match wins. The stored spelling is
  // returned so that later statements use the database's own case.
  for (const auto& n : names)
    if (SameText(n, name)) return n;
  return std::string();
}

// Copies a TStringList's items into a vector for the helpers here.
std::vector<std::string> Items(const TStringList& list) {
  return std::vector<std::string>(list.Items().begin(), list.Items().end());
}

// {"a","b"} gives "a, b", and an empty list gives "(none)", so an error message never ends with an
// empty list of names.
std::string JoinQuoted(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s.empty() ? "(none)" : s;
}

void LogonFile(TDBObjectFactory& factory, const std::string& file, const std::string& password) {
  // The settings stay in memory: a password never goes through the
  // arguments of a process.
  TStringList params;
  // Without a password no password line is added, and the file is opened as a plain one.
  params.Add("database=" + file);
  if (!password.empty()) params.Add("password=" + password);
  // A false return from LogonFromParams becomes an exception naming the file.
  if (!factory.GetDBLogon().LogonFromParams(params))
    throw Exception("Can not log on to " + file + ".");
}

// The query text without the semicolons and blanks that end it, so that it
// can stand inside another statement.
std::string BareQuery(const std::string& sql) {
  // Trim alone would leave "select a from t; ;" with its semicolons. The loop strips them with the
  // blanks between them, so the text can sit inside "select count(*) from (...)".
  std::string s = Trim(sql);
  while (!s.empty() && (s.back() == ';' || s.back() == ' ' || s.back() == '\n' ||
                        s.back() == '\r' || s.back() == '\t'))
    s.pop_back();
  return s;
}

}  // namespace

// Both paths are made absolute once here. The same-file test and every later message use those
// forms.
TCopyCmdHandler::TCopyCmdHandler(const TCopyCmdLine& cmd, TConvertSessionObjectFactory& sessions,
                                 TDBObjectFactory& source, TDBObjectFactory& target)
    : FCmd(cmd),
      FSessions(sessions),
      FSource(source),
      FTarget(target),
      FSourceFile(TSessionIniFile::AbsoluteFileName(cmd.Source)),
      FTargetFile(TSessionIniFile::AbsoluteFileName(cmd.Target)) {}

void TCopyCmdHandler::CheckFiles() {
  // The checks run in order: source a directory, source missing, target a directory, both the same
  // file. A target may be missing; a source may not.
  if (DirectoryExists(FSourceFile))
    throw Exception("source database: " + FSourceFile + " is a directory; give a database file.");
  if (!FileExists(FSourceFile))
    throw Exception("source database: " + FSourceFile +
                    " not exists. Check the path; a source is never created.");
  if (DirectoryExists(FTargetFile))
    throw Exception("target database: " + FTargetFile + " is a directory; give a database file.");
  // Both sides are compared as the absolute paths built in the constructor.
  if (FSourceFile == FTargetFile)
    throw Exception("the source and the target are the same file: " + FSourceFile + ".");
  // FTargetIsNew decides later whether Logon opens the target, whether EncipheredFile reads it,
  // and whether IsWholeDatabase can hold.
  FTargetIsNew = !FileExists(FTargetFile);
  if (FTargetIsNew) {
    const std::string folder = ExtractFileDir(FTargetFile);
    if (!DirectoryExists(folder))
      throw Exception("target database: the folder " + folder +
                      " does not exist; create it first or correct the path.");
    // --no-create matters only for a missing target; an existing one is used as it is.
    if (FCmd.NoCreate)
      throw Exception("target database: " + FTargetFile +
                      " not exists, and --no-create forbids creating it.");
  }
}

// Compares up to the first 16 bytes with the header of a plain SQLite file. A file that cannot be
// opened or is empty counts as plain. A shorter file is compared over the bytes it has, so a
// 5-byte file holding "SQLit" counts as plain.
bool TCopyCmdHandler::IsEnciphered(const std::string& file) {
  // The length argument keeps the trailing NUL, which the constructor from a bare literal would
  // drop.
  static const std::string kPlain("SQLite format 3\0", 16);
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char head[16];
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  return n > 0 && std::string(head, n) != kPlain.substr(0, n);
}

// The source is checked first. The target is checked only when it exists, since a new target is
// created without a password. The result is "" when neither file is enciphered.
std::string TCopyCmdHandler::EncipheredFile() const {
  if (IsEnciphered(FSourceFile)) return FSourceFile;
  if (!FTargetIsNew && IsEnciphered(FTargetFile)) return FTargetFile;
  return std::string();
}

void TCopyCmdHandler::Logon(const std::string& password) {
  // The password goes only to a file whose header is not plain, so a plain file opens without one
  // even when a password was given.
  LogonFile(FSource, FSourceFile, IsEnciphered(FSourceFile) ? password : std::string());
  if (!FTargetIsNew) {
    LogonFile(FTarget, FTargetFile, IsEnciphered(FTargetFile) ? password : std::string());
    FTargetOpen = true;
  }
}

std::vector<std::string> TCopyCmdHandler::TargetTables() {
  // Before the target exists it has no tables, so every item counts as new.
  if (!FTargetOpen) return {};
  TDBDictionary& d = FTarget.GetDBDictionary();
  return Items(*d.GetTables(d.GetDefaultSchema()));
}

std::vector<std::string> TCopyCmdHandler::SourceColumns(const TItem& item) {
  // For a table the dictionary gives the names. For --query the query is opened, so the names come
  // from the statement itself and its errors are raised from here.
  if (FCmd.Query.empty()) {
    TDBDictionary& d = FSource.GetDBDictionary();
    return Items(*d.GetFieldNames(d.GetDefaultSchema(), item.Source));
  }
  TUniQuery query(&FSource.GetConnection());
  query.SetSQL(FCmd.Query);
  query.Open();
  std::vector<std::string> names = query.FieldNames();
  query.Close();
  return names;
}

long long TCopyCmdHandler::SourceRows(const TItem& item) {
  TDBDictionary& d = FSource.GetDBDictionary();
  TUniQuery query(&FSource.GetConnection());
  // A table uses the dictionary's count statement. A query is wrapped, so "select a from t;"
  // becomes "select count(*) from (select a from t)". An empty result counts 0.
  query.SetSQL(FCmd.Query.empty() ? d.GetCountSql(d.GetDefaultSchema(), item.Source)
                                  : "select count(*) from (" + BareQuery(FCmd.Query) + ")");
  query.Open();
  const long long n = query.Eof() ? 0 : query.AsInt64(0);
  query.Close();
  return n;
}

void TCopyCmdHandler::Check() {
  TDBDictionary& d = FSource.GetDBDictionary();
  const std::vector<std::string> sourceTables = Items(*d.GetTables(d.GetDefaultSchema()));
  const std::vector<std::string> targetTables = TargetTables();
  FItems.clear();
  if (!FCmd.Query.empty()) {
    // A query makes one item with no source table name, named after --into; whether it exists is
    // settled below.
    FItems.push_back({"", FCmd.Into, false});
    // A query that does not run fails here, before the target is touched.
    try {
      SourceColumns(FItems.back());
    } catch (const std::exception& e) {
      throw Exception("--query does not run on " + FSourceFile + ": " + e.what());
    }
  } else if (FCmd.Tables.empty()) {
    // The tables a foreign key refers to are filled first.
    for (const auto& t : TForeignKeyOrder::Sort(FSource.GetConnection(), sourceTables))
      FItems.push_back({t, t, false});
    // A source without tables yields no items and stops the copy here.
    if (FItems.empty()) throw Exception("source database: " + FSourceFile + " has no table.");
  } else {
    // Named tables are found without regard to case and keep the source's spelling. A target
    // written exactly as the source ("orders") takes that spelling too, while "orders:Clients"
    // keeps Clients until it is matched below.
    for (const auto& [from, to] : FCmd.Tables) {
      const std::string found = FindName(sourceTables, from);
      if (found.empty())
        throw Exception("table \"" + from + "\" does not exist in " + FSourceFile +
                        ". Its tables: " + JoinQuoted(sourceTables) + ".");
      FItems.push_back({found, to == from ? found : to, false});
    }
  }
  // A case-blind match among the target's tables takes the target's spelling and marks the item as
  // existing.
  for (auto& item : FItems) {
    const std::string existing = FindName(targetTables, item.Target);
    item.Exists = !existing.empty();
    if (item.Exists) item.Target = existing;
  }
  // This runs after the items are resolved, so both cases are refused: a single-table load naming
  // two tables, and one naming none when the source holds several tables.
  if (IsSingleTable() && FItems.size() > 1)
    throw Exception("--load " + LowerCase(FCmd.LoadType) +
                    " copies one table at a time: name one table, or run copy once per table.");
  // An update finds its rows in a table that is there; every other copy
  // makes a missing table.
  if (FCmd.LoadType == "Update" && !FItems.front().Exists)
    throw Exception("table \"" + FItems.front().Target + "\" does not exist in " + FTargetFile +
                    "; --load update changes rows of an existing table. Use --load append or "
                    "upsert to make it.");
  // The incremental column is checked against the first item only; for a query this runs the query
  // again.
  if (!FCmd.Incremental.empty()) {
    const std::vector<std::string> columns = SourceColumns(FItems.front());
    if (FindName(columns, FCmd.Incremental).empty())
      throw Exception("--incremental " + FCmd.Incremental + " is not a column of table \"" +
                      FItems.front().Source + "\" of " + FSourceFile +
                      ". Its columns: " + JoinQuoted(columns) + ".");
  }
  if (FCmd.Key.empty()) return;
  // target is null when the target is not open. Then targetTables was empty and no item exists, so
  // the dereference below happens only for existing items.
  TDBDictionary* target = FTargetOpen ? &FTarget.GetDBDictionary() : nullptr;
  for (const auto& item : FItems) {
    const std::vector<std::string> columns =
        item.Exists ? Items(*target->GetFieldNames(target->GetDefaultSchema(), item.Target))
                    : SourceColumns(item);
    // The message names the table whose columns were searched: the target's for an existing table,
    // the source's or the query's otherwise.
    const std::string where = item.Exists ? "table \"" + item.Target + "\" of " + FTargetFile
                              : FCmd.Query.empty()
                                  ? "table \"" + item.Source + "\" of " + FSourceFile
                                  : "the rows of --query";
    if (FindName(columns, FCmd.Key).empty())
      throw Exception("--key " + FCmd.Key + " is not a column of " + where +
                      ". Its columns: " + JoinQuoted(columns) + ".");
  }
}

std::string TCopyCmdHandler::DryRunText() {
  std::string text = "Source: " + FSourceFile + "\n" + "Target: " + FTargetFile +
                     (FTargetIsNew ? " (does not exist: it would be created)" : "") + "\n";
  for (const auto& item : FItems) {
    // Example: 100 source rows with --skip 30 and --rows 50 give min(70, 50) = 50. --skip 120
    // gives 0, not a negative count. A negative Rows sets no limit.
    long long rows = std::max(0LL, SourceRows(item) - FCmd.Skip);
    if (FCmd.Rows >= 0) rows = std::min(rows, FCmd.Rows);
    const std::string from = FCmd.Query.empty() ? item.Source : "--query";
    const std::string count = FCmd.Incremental.empty()
                                  ? IntToStr(rows) + " rows"
                                  : "at most " + IntToStr(rows) + " rows (incremental by " +
                                        FCmd.Incremental +
                                        ": those past the target's largest value)";
    text += "  " + from + " -> " + item.Target + ": " + count + ", " +
            (item.Exists ? LowerCase(FCmd.LoadType) + " into the existing table"
                         : std::string("into a new table, created from the ") +
                               (FCmd.Query.empty() ? "source" : "query")) +
            (FCmd.DeleteMissing
                 ? ", then deleting the rows whose " + FCmd.Key + " the source no longer holds"
                 : std::string()) +
            "\n";
  }
  // Only a copy of every table into a new file takes the source's views and triggers too.
  if (IsWholeDatabase()) text += "  views and triggers of the source: made after the rows\n";
  return text + "Nothing was changed (--dry-run).\n";
}

void TCopyCmdHandler::CreateMissingTable() {
  // Only a single-table copy into a missing table makes its table here; any other copy returns at
  // once.
  if (!IsSingleTable() || FItems.front().Exists) return;
  const TItem& item = FItems.front();
  std::unique_ptr<TTableInfo> info;
  if (FCmd.Query.empty()) {
    TTableInfoMapper mapper;
    mapper.SetSourceDictionary(&FSource.GetDBDictionary());
    // The target table is mapped from the source table's definition, carried across from the
    // source's database type to the target's.
    info = mapper.Map(FSource.GetDBType(), "", item.Source, FTarget.GetDBType(), "", item.Target);
  } else {
    // The query's columns with the types they were declared with.
    info = std::make_unique<TTableInfo>();
    info->FTableName = item.Target;
    TUniQuery query(&FSource.GetConnection());
    query.SetSQL(FCmd.Query);
    query.Open();
    for (int i = 0; i < query.FieldCount(); ++i) {
      info->FFieldNames.Add(query.FieldName(i));
      info->FFieldTypes.Add(query.FieldName(i) + "=" + query.FieldDeclaredType(i));
    }
    query.Close();
  }
  // An upsert finds its rows by the key: the new table's primary key.
  if (const std::string key = FindName(Items(info->FFieldNames), FCmd.Key); !key.empty()) {
    // The mapped keys and auto-increment columns are dropped, so the --key column becomes the only
    // primary key. When --key names no column of the table, the mapped keys stay.
    info->FPrimaryKeys.Clear();
    info->FAutoIncrements.Clear();
    info->FPrimaryKeys.Add(key + "=1");
  }
  std::unique_ptr<TTableCreator> creator =
      TDBObjectFactory::CreateTableCreator(FTarget.GetDBType());
  creator->SetSqlExecutor(&FTarget.GetSqlExecutor());
  creator->SetTableInfo(info.get());
  creator->CreateTable();
}

void TCopyCmdHandler::CreateTarget() {
  // A target that is already open is never created again.
  if (FTargetOpen) return;
  TUniConnection& connection = FTarget.GetConnection();
  // The option is set only around this logon and reset after both failure and success, so later
  // logons on this connection never create files. A new target gets no password.
  connection.SpecificOptions().SetValue("ForceCreateDatabase", "True");
  try {
    LogonFile(FTarget, FTargetFile, std::string());
  } catch (...) {
    connection.SpecificOptions().SetValue("ForceCreateDatabase", "False");
    throw;
  }
  connection.SpecificOptions().SetValue("ForceCreateDatabase", "False");
  FTargetOpen = true;
}

// Points the target at another file and creates it. This works only while FTargetOpen is false,
// since CreateTarget returns at once when the target is open.
void TCopyCmdHandler::PlanIntoScratch(const std::string& file) {
  FTargetFile = file;
  CreateTarget();
}

bool TCopyCmdHandler::IsWholeDatabase() const {
  // A new target file, no table names and a table-set copy: only then is the source copied whole.
  return FTargetIsNew && FCmd.Tables.empty() && !IsSingleTable();
}

bool TCopyCmdHandler::IsSingleTable() const {
  // Every session kind except TableSetToTableSet copies one table or one query.
  return FCmd.SessionKind() != "TableSetToTableSet";
}

bool TCopyCmdHandler::WriteSession(const std::string& fileName, const std::string& password) {
  const bool query = !FCmd.Query.empty();
  std::unique_ptr<TConvertSession> session =
      FSessions.CreateSession(TConvertTypeOptions::CreateFromConvertType(FCmd.SessionKind()));
  auto* dest = TRttiUtil::CheckedCast<TTableDestOptions>(&session->DestSetOptions().DestOptions());
  // The load type, key, incremental and delete settings go into the destination options of either
  // session kind.
  dest->SetLoadType(FCmd.LoadType);
  dest->DestTableOptions().UpdateKey = FCmd.Key;
  dest->DestTableOptions().IncrementalColumn = FCmd.Incremental;
  dest->DestTableOptions().IncrementalLookback = FCmd.Lookback;
  dest->DestTableOptions().DeleteMissing = FCmd.DeleteMissing;
  dest->DestTableOptions().AllowMassDelete = FCmd.AllowMassDelete;
  // A single-table session names its source table or query and its target table directly. A table
  // set lists its tables instead.
  if (IsSingleTable()) {
    TSourceOptions& source = session->SourceSetOptions().SourceOptions();
    if (query)
      TRttiUtil::CheckedCast<TQuerySourceOptions>(&source)->SetQuery(FCmd.Query);
    else
      TRttiUtil::CheckedCast<TTableSourceOptions>(&source)->SetTableName(FItems.front().Source);
    dest->SetDestTable(FItems.front().Target);
  } else {
    auto* destSet = TRttiUtil::CheckedCast<TNItemDestSetOptions>(&session->DestSetOptions());
    TRttiUtil::CheckedCast<TSchemaContainOptions>(&destSet->ContainOptions())
        ->BatchOptions()
        .LoadType = FCmd.LoadType;
    auto* set = TRttiUtil::CheckedCast<TNItemSourceSetOptions>(&session->SourceSetOptions());
    auto* choice = TRttiUtil::CheckedCast<TSchemaChoiceOptions>(&set->ChoiceOptions());
    auto* map = TRttiUtil::CheckedCast<TNToNItemMapOptions>(&session->ItemMapOptions());
    // The selection and the map are cleared before they are filled, so the session copies only the
    // items of FItems, each under its target name.
    choice->ItemsOptions().SelectedItems.Clear();
    map->Items.clear();
    for (const auto& item : FItems) {
      choice->ItemsOptions().SelectedItems.Add(item.Source);
      map->Items.push_back({true, item.Source, item.Target});
    }
  }
  TConvertRowsSelectOptions& rows = session->RowsSelectOptions();
  // Example: --rows 50 gives Part with LoadRows 50. Only --skip 10 gives Part with LoadRows 0 and
  // SkipRows 10. Neither of them gives All.
  rows.LoadRowsType = FCmd.Rows >= 0 || FCmd.Skip > 0 ? "Part" : "All";
  rows.LoadRows = int(FCmd.Rows >= 0 ? FCmd.Rows : 0);
  rows.SkipRows = int(FCmd.Skip);
  session->MiscOptions().ErrorsToAllow = int(FCmd.Errors);
  // A table the copy makes itself holds what its source holds.
  session->MiscOptions().TypeMismatch = !FCmd.Mismatch.empty() ? FCmd.Mismatch
                                        : IsSingleTable() && !FItems.front().Exists
                                            ? std::string(TConvertMiscOptions::kKeep)
                                            : std::string();
  // Views and triggers are copied only when IsWholeDatabase holds.
  session->MiscOptions().CopyViewsAndTriggers = IsWholeDatabase();
  session->MiscOptions().Verify = FCmd.Verify;
  session->MiscOptions().RowsPerCommit = FCmd.RowsPerCommit;
  // The options are saved first. The logon sections below are then written into the same file.
  session->SaveOptions(fileName);

  // The logon sections as the window writes them.
  bool secret = false;
  const struct {
    TDBObjectFactory& Factory;
    const std::string& File;
    const char* Section;
  } sides[] = {{FSource, FSourceFile, "SourceDB"}, {FTarget, FTargetFile, "TargetDB"}};
  for (const auto& side : sides) {
    TSqliteDBLogonOption logon;
    logon.SetDatabase(side.File);
    logon.SetUseUnicode(side.Factory.GetDBLogon().GetLogonOption().GetUseUnicode());
    // A password is saved only for a side whose file is enciphered. The result tells the caller
    // whether the saved file holds one.
    if (!password.empty() && IsEnciphered(side.File)) {
      logon.SetPassword(password);
      logon.SetSavePassword(true);
      secret = true;
    }
    logon.SaveToIni(fileName, side.Section);
  }
  return secret;
}
