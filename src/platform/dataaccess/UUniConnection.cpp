#include "UUniConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "UEncryptedDatabase.h"
#include "UException.h"
#include "USqliteSetup.h"
#include "USqliteStatement.h"
#include "UStrUtils.h"
#include "UUniQuery.h"

namespace fs = std::filesystem;

namespace {
std::string Quoted(std::string_view path) {
  std::string s = "\"";
  s += path;
  s += '"';
  return s;
}

bool OptionIsTrue(const TStringList& options, std::string_view name) {
  return StrToBoolDef(Trim(options.Values(name)), false);
}

std::atomic<bool> gSharedBetweenThreads{false};

// An absolute path never starts with "file:", so it is never read as a URI.
std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  const fs::path abs = fs::absolute(fs::path(path), ec);
  return ec ? path : abs.string();
}
}  // namespace

void TUniConnection::SetConnectionsSharedBetweenThreads(bool shared) {
  gSharedBetweenThreads = shared;
}

bool TUniConnection::ConnectionsSharedBetweenThreads() { return gSharedBetweenThreads; }

TUniConnection::TUniConnection() = default;

TUniConnection::~TUniConnection() {
  Disconnect();
  for (TUniQuery* q : std::vector<TUniQuery*>(Queries_)) q->SetConnection(nullptr);
}

bool TUniConnection::UseUnicode() const { return OptionIsTrue(SpecificOptions_, "UseUnicode"); }

void TUniConnection::SetBusyTimeout(int ms) {
  BusyTimeoutMs_ = std::max(ms, 0);
  if (Db_) sqlite3_busy_timeout(Db_, BusyTimeoutMs_);
}

// Refuses what SQLite would otherwise accept silently: a missing file (it
// would be created) unless creation was asked for, and a folder.
void TUniConnection::CheckPathBeforeOpen(const std::string& path, bool create) const {
  if (path.empty()) throw Exception("No database file name is given.");
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::is_directory(st))
    throw Exception("Cannot open database " + Quoted(path) +
                    ": it is a folder, not a database file.");
  if (fs::exists(st)) return;
  if (!create)
    throw Exception("Cannot open database " + Quoted(path) + ": the file does not exist.");
}

// A file that is not a database (or is enciphered with another key) opens
// without complaint; SQLite only notices when it first reads the schema.
// Reading it here turns that into a failure of Connect.
void TUniConnection::CheckIsDatabase() {
  TSqliteStatement stmt;
  int rc = PrepareSqliteStatement(Db_, "SELECT count(*) FROM sqlite_master", stmt);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
  stmt.reset();
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) return;
  RaiseError(rc, "Cannot open database " + Quoted(Database_));
}

namespace {

// Every commit of a rehearsing connection becomes a rollback.
int RefuseCommit(void*) { return 1; }

}  // namespace

void TUniConnection::Connect() {
  if (Db_) return;
  ConfigureSqlite();
  const bool create = OptionIsTrue(SpecificOptions_, "ForceCreateDatabase");
  CheckPathBeforeOpen(Database_, create);

  const std::string openPath = AbsolutePath(Database_);
  int flags = SQLITE_OPEN_READWRITE;
  if (create) flags |= SQLITE_OPEN_CREATE;
  // sqlite3_interrupt takes no lock in either mode, so Interrupt is safe.
  flags |= gSharedBetweenThreads ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX;
  const std::string key = SpecificOptions_.Values("EncryptionKey");
  if (key.empty())
    OpenPlain(openPath, flags);
  else
    OpenEnciphered(openPath, flags, key);
  if (!Rehearsal_) return;
  // A rehearsal goes on over a new connection to the file.
  sqlite3_commit_hook(Db_, RefuseCommit, nullptr);
  RehearsalSavepoint_ = false;
  EnsureRehearsalTransaction();
}

// An enciphered file is refused before SQLite sees it: read as plain text it
// is "not a database", and a hot journal of it must not be rolled back
// without the key.
void TUniConnection::OpenPlain(const std::string& openPath, int flags) {
  if (InspectDatabaseFile(openPath) == TDatabaseFileKind::Encrypted)
    throw Exception("Cannot open database " + Quoted(Database_) +
                    ": the file is encrypted. Give its password to open it.");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(openPath.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    throw Exception("Cannot open database " + Quoted(Database_) + ": " + msg);
  }
  Db_ = db;
  sqlite3_extended_result_codes(Db_, 1);
  sqlite3_busy_timeout(Db_, BusyTimeoutMs_);
  try {
    CheckIsDatabase();
  } catch (...) {
    sqlite3_close_v2(Db_);
    Db_ = nullptr;
    throw;
  }
}

// The encryption layer checks the key against the file's header before
// SQLite reads a page, so a wrong key or algorithm fails without a write.
// An existing empty file has no content to protect; like plain SQLite, which
// takes it as an empty database, it becomes an enciphered empty database.
void TUniConnection::OpenEnciphered(const std::string& openPath, int flags,
                                    const std::string& key) {
  if (InspectDatabaseFile(openPath) == TDatabaseFileKind::Empty) flags |= SQLITE_OPEN_CREATE;
  const uint32_t iterations =
      NewFileKdfIterations_ == 0 ? kDefaultKdfIterations : NewFileKdfIterations_;
  Db_ = OpenEncryptedDatabase(openPath, Trim(SpecificOptions_.Values("EncryptionAlgorithm")), key,
                              flags, iterations, BusyTimeoutMs_);
  sqlite3_extended_result_codes(Db_, 1);
}

void TUniConnection::Disconnect() {
  if (!Db_) return;
  for (TUniQuery* q : Queries_) q->ConnectionClosing();
  SchemaChecks_.clear();
  KeptStatements_.clear();
  // Uncommitted work is discarded, as closing an SQLite connection does.
  if (!sqlite3_get_autocommit(Db_)) sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
  try {
    RestoreJournalMode();
  } catch (const std::exception&) {
    // The file stays usable in the other mode; closing must not fail.
  }
  OriginalJournalMode_.clear();
  ReadHold_ = TReadHold::None;
  RehearsalSavepoint_ = false;
  sqlite3_close_v2(Db_);
  Db_ = nullptr;
  Functions_.clear();
  FunctionNumbers_.clear();
  Pulse_.reset();
  Watch_ = nullptr;
  ReadOnlySchemas_.clear();
}

void TUniConnection::SetProgressPulse(int steps, std::function<void(int64_t)> pulse) {
  if (!pulse || steps <= 0) {
    Pulse_.reset();
  } else {
    Pulse_ = std::make_unique<TPulse>();
    Pulse_->Call = std::move(pulse);
    Pulse_->Steps = steps;
  }
  UpdateProgressHandler();
}

void TUniConnection::SetProgressWatch(std::function<void()> watch) {
  Watch_ = std::move(watch);
  UpdateProgressHandler();
}

void TUniConnection::ClearStopRequest() {
  StopRequested_ = false;
  StopInterruptsWrites_ = false;
}

void TUniConnection::UpdateProgressHandler() {
  if (!Db_) return;
  if (!Pulse_ && !Watch_) {
    sqlite3_progress_handler(Db_, 0, nullptr, nullptr);
    return;
  }
  // The handler runs at the finer of the two paces; the pulse is told at
  // its own.
  ProgressSteps_ = Watch_ ? (Pulse_ ? std::min(Pulse_->Steps, kWatchSteps) : kWatchSteps)
                          : Pulse_->Steps;
  StepsSincePulse_ = 0;
  sqlite3_progress_handler(
      Db_, ProgressSteps_,
      [](void* data) { return static_cast<TUniConnection*>(data)->OnProgress(); }, this);
}

int TUniConnection::OnProgress() {
  try {
    if (Pulse_) {
      StepsSincePulse_ += ProgressSteps_;
      if (StepsSincePulse_ >= Pulse_->Steps) {
        StepsSincePulse_ = 0;
        ++Pulse_->Calls;
        Pulse_->Call(Pulse_->Calls * Pulse_->Steps);
      }
    }
    if (Watch_) Watch_();
  } catch (...) {
    // Neither the pulse nor the watch stops the statement.
  }
  // The pulse or the watch may have taken a Stop.
  return StopRequested_ && (StopInterruptsWrites_ || OnlyReading()) ? 1 : 0;
}

bool TUniConnection::OnlyReading() const {
  for (sqlite3_stmt* s = sqlite3_next_stmt(Db_, nullptr); s; s = sqlite3_next_stmt(Db_, s))
    if (sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s)) return false;
  return true;
}

namespace {

void CallFunction(sqlite3_context* context, int argCount, sqlite3_value** args) {
  auto* fn = static_cast<TUniFunction*>(sqlite3_user_data(context));
  TUniFunctionCall call(context, argCount, args);
  try {
    (*fn)(call);
  } catch (const std::exception& e) {
    call.SetError(e.what());
  } catch (...) {
    call.SetError("unknown error in a SQL function");
  }
}

// Runs one statement that takes texts as its parameters ?1, ?2, ... (never
// as SQL text); SQLITE_DONE when it ran.
int RunWithTexts(sqlite3* db, const char* sql, std::initializer_list<std::string_view> texts) {
  TSqliteStatement stmt;
  int rc = PrepareSqliteStatement(db, sql, stmt);
  int i = 0;
  for (std::string_view t : texts)
    if (rc == SQLITE_OK)
      rc = sqlite3_bind_text64(stmt.get(), ++i, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
  return rc;
}

// Refuses every change to the schemas in the list (user data); reading,
// and everything in other schemas, is allowed.
int ReadOnlyAuthorizer(void* data, int action, const char* /*a*/, const char* /*b*/,
                       const char* schema, const char* /*trigger*/) {
  switch (action) {
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_ALTER_TABLE:
    case SQLITE_REINDEX:
    case SQLITE_ANALYZE:
    case SQLITE_PRAGMA:
      break;
    default:
      return SQLITE_OK;
  }
  if (!schema) return SQLITE_OK;
  for (const std::string& s : *static_cast<const std::vector<std::string>*>(data))
    if (sqlite3_stricmp(s.c_str(), schema) == 0) return SQLITE_DENY;
  return SQLITE_OK;
}

}  // namespace

uint64_t TUniConnection::FunctionMade(const std::string& name, int argCount) const {
  const auto it = FunctionNumbers_.find(name + "/" + std::to_string(argCount));
  return it == FunctionNumbers_.end() ? 0 : it->second;
}

uint64_t TUniConnection::CreateFunction(const std::string& name, int argCount, TUniFunction fn) {
  if (!Db_) throw Exception("Cannot create function " + name + ": the connection is not open.");
  const std::string key = name + "/" + std::to_string(argCount);
  std::unique_ptr<TUniFunction> box = fn ? std::make_unique<TUniFunction>(std::move(fn)) : nullptr;
  const int rc = sqlite3_create_function_v2(
      Db_, name.c_str(), argCount, SQLITE_UTF8 | SQLITE_DIRECTONLY, box.get(),
      box ? CallFunction : nullptr, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseError(rc, "Cannot create function " + name);
  if (!box) {
    Functions_.erase(key);
    FunctionNumbers_.erase(key);
    return 0;
  }
  Functions_[key] = std::move(box);
  static std::atomic<uint64_t> made{0};
  return FunctionNumbers_[key] = ++made;
}

void TUniConnection::UpdateAuthorizer() {
  if (ReadOnlySchemas_.empty())
    sqlite3_set_authorizer(Db_, nullptr, nullptr);
  else
    sqlite3_set_authorizer(Db_, ReadOnlyAuthorizer, &ReadOnlySchemas_);
}

bool TUniConnection::CanAttach(const TUniConnection& other) const {
  // A connection reads what it attaches through its own file layer: an
  // enciphered file needs an enciphered connection.
  return other.SpecificOptions_.Values("EncryptionKey").empty() ||
         !SpecificOptions_.Values("EncryptionKey").empty();
}

void TUniConnection::AttachReadOnly(const TUniConnection& other, const std::string& schema) {
  if (!Db_) throw Exception("Cannot attach a database: the connection is not open.");
  if (InTransaction()) throw Exception("Cannot attach a database inside a transaction.");
  if (!CanAttach(other))
    throw Exception("Cannot attach the encrypted database " + Quoted(other.Database_) +
                    " to a database that is not encrypted.");
  const std::string path = AbsolutePath(other.Database_);
  const std::string key = other.SpecificOptions_.Values("EncryptionKey");
  std::unique_ptr<TEncryptedAttachKeys> keys;
  if (!key.empty())
    keys = std::make_unique<TEncryptedAttachKeys>(
        path, Trim(other.SpecificOptions_.Values("EncryptionAlgorithm")), key);
  // The schema is refused writes before the file is attached, so that no
  // statement can ever write it.
  ReadOnlySchemas_.push_back(schema);
  UpdateAuthorizer();
  const int rc = RunWithTexts(Db_, "ATTACH DATABASE ?1 AS ?2", {path, schema});
  if (rc != SQLITE_DONE) {
    ReadOnlySchemas_.pop_back();
    UpdateAuthorizer();
    RaiseError(rc, "Cannot attach database " + Quoted(path));
  }
}

void TUniConnection::Detach(const std::string& schema) {
  if (!Db_) return;
  const int rc = RunWithTexts(Db_, "DETACH DATABASE ?1", {schema});
  if (rc != SQLITE_DONE) RaiseError(rc, "Cannot detach database " + schema);
  ReadOnlySchemas_.erase(std::remove_if(ReadOnlySchemas_.begin(), ReadOnlySchemas_.end(),
                                        [&](const std::string& s) {
                                          return sqlite3_stricmp(s.c_str(), schema.c_str()) == 0;
                                        }),
                         ReadOnlySchemas_.end());
  UpdateAuthorizer();
}

std::string TUniConnection::AttachedFile(const std::string& schema) {
  if (!Db_) return {};
  const char* file = sqlite3_db_filename(Db_, schema.c_str());
  return file ? file : "";
}

TSqliteStatement TUniConnection::TakeKeptStatement(const std::string& sql) {
  for (auto it = KeptStatements_.begin(); it != KeptStatements_.end(); ++it)
    if (it->first == sql) {
      TSqliteStatement stmt = std::move(it->second);
      KeptStatements_.erase(it);
      return stmt;
    }
  return {};
}

void TUniConnection::KeepStatement(const std::string& sql, TSqliteStatement stmt) {
  constexpr size_t kKept = 8;
  if (!Db_ || !stmt) return;
  sqlite3_reset(stmt.get());
  sqlite3_clear_bindings(stmt.get());
  if (KeptStatements_.size() >= kKept) KeptStatements_.erase(KeptStatements_.begin());
  KeptStatements_.emplace_back(sql, std::move(stmt));
}

namespace {
std::string QuotedIdentifier(const std::string& name) {
  return "\"" + ReplaceAll(name, "\"", "\"\"") + "\"";
}
}  // namespace

bool TUniConnection::HasTable(const std::string& schema, const std::string& name) {
  if (!Db_) throw Exception("Cannot read the schema: the connection is not open.");
  for (const char* own :
       {"sqlite_master", "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema"})
    if (SameText(name, own)) return false;
  // A statement on the schema makes SQLite compare the schema it holds with
  // the file's and read it again when another connection changed it.
  TSqliteStatement& check = SchemaChecks_[schema];
  if (!check) {
    const int rc = PrepareSqliteStatement(
        Db_, "select 1 from " + QuotedIdentifier(schema) + ".sqlite_master limit 0", check,
        SQLITE_PREPARE_PERSISTENT);
    if (rc != SQLITE_OK || !check) {
      SchemaChecks_.erase(schema);
      RaiseError(rc == SQLITE_OK ? SQLITE_ERROR : rc, "Cannot read the schema");
    }
  }
  int rc = sqlite3_step(check.get());
  sqlite3_reset(check.get());
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    const std::string message = ErrorText(rc, "Cannot read the schema");
    SchemaChecks_.erase(schema);
    ThrowFor(rc, message);
  }
  rc = sqlite3_table_column_metadata(Db_, schema.c_str(), name.c_str(), nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  if (rc == SQLITE_ERROR) return false;  // no such table, or a view
  if (rc != SQLITE_OK) RaiseError(rc, "Cannot read the schema");
  return true;
}

TUniConnection::TTableKind TUniConnection::TableKind(const std::string& schema,
                                                     const std::string& name) {
  if (!HasTable(schema, name)) return TTableKind::None;
  // A virtual table is read through its module's cursor, a table of its own
  // through a b-tree cursor. A module that cannot plan the statement leaves
  // the table virtual too: a table with pages always can.
  TSqliteStatement plan;
  const std::string sql =
      "explain select 1 from " + QuotedIdentifier(schema) + "." + QuotedIdentifier(name);
  if (PrepareSqliteStatement(Db_, sql, plan) != SQLITE_OK || !plan) return TTableKind::Virtual;
  while (sqlite3_step(plan.get()) == SQLITE_ROW) {
    const auto* opcode = reinterpret_cast<const char*>(sqlite3_column_text(plan.get(), 1));
    if (opcode && std::string_view(opcode) == "VOpen") return TTableKind::Virtual;
  }
  return TTableKind::Table;
}

std::string TUniConnection::ServerVersion() const { return sqlite3_libversion(); }

std::string TUniConnection::ServerVersionFull() const { return "SQLite " + ServerVersion(); }

void TUniConnection::Exec(const char* sql, std::string_view context) {
  if (!Db_) throw Exception(std::string(context) + ": the connection is not open.");
  const int rc = sqlite3_exec(Db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) RaiseError(rc, context);
}

void TUniConnection::StartTransaction() {
  if (!Rehearsal_) return Exec("BEGIN", "Cannot start a transaction");
  if (InTransaction())
    throw Exception("Cannot start a transaction: cannot start a transaction within a transaction");
  EnsureRehearsalTransaction();
  Exec("SAVEPOINT tabulo_rehearsal", "Cannot start a transaction");
  RehearsalSavepoint_ = true;
}

void TUniConnection::Commit() {
  if (!Rehearsal_) return Exec("COMMIT", "Cannot commit");
  if (!InTransaction()) throw Exception("Cannot commit: no transaction is active");
  RehearsalSavepoint_ = false;
  Exec("RELEASE tabulo_rehearsal", "Cannot commit");
}

void TUniConnection::Rollback() {
  if (!Rehearsal_) return Exec("ROLLBACK", "Cannot roll back");
  if (!InTransaction()) throw Exception("Cannot roll back: no transaction is active");
  RehearsalSavepoint_ = false;
  Exec("ROLLBACK TO tabulo_rehearsal; RELEASE tabulo_rehearsal", "Cannot roll back");
}

bool TUniConnection::InTransaction() const {
  if (!Db_ || sqlite3_get_autocommit(Db_)) return false;
  return !Rehearsal_ || RehearsalSavepoint_;
}

void TUniConnection::EnsureRehearsalTransaction() {
  if (!sqlite3_get_autocommit(Db_)) return;
  RehearsalSavepoint_ = false;
  Exec("BEGIN IMMEDIATE", "Cannot begin the plan");
}

void TUniConnection::BeginRehearsal() {
  if (!Db_) throw Exception("Cannot begin the plan: the connection is not open.");
  if (Rehearsal_) return;
  if (InTransaction()) throw Exception("Cannot begin the plan: a transaction is open.");
  sqlite3_commit_hook(Db_, RefuseCommit, nullptr);
  Rehearsal_ = true;
  RehearsalSavepoint_ = false;
  try {
    EnsureRehearsalTransaction();
  } catch (...) {
    EndRehearsal();
    throw;
  }
}

void TUniConnection::EndRehearsal() {
  if (!Rehearsal_) return;
  Rehearsal_ = false;
  RehearsalSavepoint_ = false;
  if (!Db_) return;
  if (!sqlite3_get_autocommit(Db_)) sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_commit_hook(Db_, nullptr, nullptr);
}

std::string TUniConnection::JournalMode() {
  if (!Db_) throw Exception("Cannot read the journal mode: the connection is not open.");
  TSqliteStatement stmt;
  int rc = PrepareSqliteStatement(Db_, "PRAGMA main.journal_mode", stmt);
  std::string mode;
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
    mode = LowerCase(text ? reinterpret_cast<const char*>(text) : "");
    rc = SQLITE_OK;
  }
  stmt.reset();
  if (rc != SQLITE_OK) RaiseError(rc, "Cannot read the journal mode");
  return mode;
}

TUniConnection::TReadHold TUniConnection::BeginReadInstant() {
  const std::string context = "Cannot read database " + Quoted(Database_) + " as one instant";
  if (!Db_) throw Exception(context + ": the connection is not open.");
  if (InTransaction()) throw Exception(context + ": a transaction is open.");
  // The mode read before the transaction may be out of date (another
  // program switched it since this connection last read the file); read
  // inside the transaction it is the file's, and a hold of the wrong kind
  // is taken again once.
  for (int attempt = 0;; ++attempt) {
    const bool wal = JournalMode() == "wal";
    TReadHold hold = wal ? TReadHold::Snapshot : TReadHold::Reserved;
    int rc = SQLITE_OK;
    if (!wal) {
      rc = sqlite3_exec(Db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      if ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_BUSY) {
        hold = TReadHold::Shared;
        rc = SQLITE_OK;
      }
    }
    if (hold != TReadHold::Reserved && !InTransaction())
      rc = sqlite3_exec(Db_, "BEGIN", nullptr, nullptr, nullptr);
    // The first read takes the snapshot or the shared lock.
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(Db_, "SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const std::string message = ErrorText(rc, context);
      if (InTransaction()) sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
      ThrowFor(rc, message);
    }
    if (attempt > 0 || (JournalMode() == "wal") == wal) {
      ReadHold_ = hold;
      return hold;
    }
    sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void TUniConnection::EndReadInstant() {
  ReadHold_ = TReadHold::None;
  if (!InTransaction()) return;
  const int rc = sqlite3_exec(Db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return;
  const std::string message = ErrorText(rc, "Cannot end the read of database " + Quoted(Database_));
  sqlite3_exec(Db_, "ROLLBACK", nullptr, nullptr, nullptr);
  ThrowFor(rc, message);
}

std::string TUniConnection::SetWriteJournalMode(std::string_view mode) {
  std::string wanted = LowerCase(Trim(std::string(mode)));
  if (wanted == "keep") return Db_ ? JournalMode() : std::string();
  // The mode goes into a statement: only the known words are accepted.
  static const char* const kModes[] = {"delete", "truncate", "persist", "wal"};
  if (!wanted.empty() && std::none_of(std::begin(kModes), std::end(kModes),
                                      [&](const char* m) { return wanted == m; }))
    throw Exception("Unknown journal mode \"" + std::string(mode) +
                    "\"; use DELETE, TRUNCATE, PERSIST, WAL or KEEP.");
  if (!Db_) throw Exception("Cannot set the journal mode: the connection is not open.");
  // A rehearsal changes nothing of the file, its mode included.
  if (Rehearsal_) return JournalMode();
  // The encryption layer of enciphered files works with a rollback journal
  // of its own choosing.
  if (!SpecificOptions_.Values("EncryptionKey").empty()) return JournalMode();
  if (InTransaction()) throw Exception("Cannot set the journal mode inside a transaction.");
  const std::string current = JournalMode();
  if (wanted.empty()) {
    // The default: a file with the usual deleted journal is written with a
    // journal that is emptied instead. A commit is as durable (the emptied
    // journal is synced), it saves creating and removing a file per commit,
    // and the mode is the connection's own: nothing of it stays in the file.
    if (current != "delete") return current;
    wanted = "truncate";
  }
  if (current == wanted) return current;
  Exec(("PRAGMA main.journal_mode = " + wanted).c_str(), "Cannot set the journal mode");
  const std::string now = JournalMode();
  if (now != wanted)
    throw Exception("Cannot set the journal mode of database " + Quoted(Database_) + " to " +
                    wanted + "; it stays " + now +
                    ". Close the other programs that have the file open, or set [DBWrite] "
                    "JournalMode in config.ini to KEEP.");
  if (OriginalJournalMode_.empty()) OriginalJournalMode_ = current;
  return now;
}

void TUniConnection::RestoreJournalMode() {
  if (OriginalJournalMode_.empty() || !Db_) return;
  if (InTransaction()) throw Exception("Cannot restore the journal mode inside a transaction.");
  const std::string original = OriginalJournalMode_;
  // Leaving WAL checkpoints the log into the database file and removes it;
  // going back to DELETE removes the emptied journal.
  Exec(("PRAGMA main.journal_mode = " + original).c_str(), "Cannot restore the journal mode");
  OriginalJournalMode_.clear();
}

void TUniConnection::ExecSQL(std::string_view sql) { Exec(std::string(sql).c_str(), {}); }

void TUniConnection::Interrupt() {
  if (Db_) sqlite3_interrupt(Db_);
}

bool TUniConnection::IsStorageFailure(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

void TUniConnection::ThrowFor(int rc, std::string message) {
  if (IsStorageFailure(rc)) throw EDatabaseStorageError(std::move(message));
  if ((rc & 0xff) == SQLITE_INTERRUPT) throw EOperationInterrupted(std::move(message));
  throw Exception(std::move(message));
}

void TUniConnection::RaiseError(int rc, std::string_view context) const {
  ThrowFor(rc, ErrorText(rc, context));
}

std::string TUniConnection::ErrorText(int rc, std::string_view context) const {
  std::string msg(context);
  if (!msg.empty()) msg += ": ";
  msg += Db_ ? sqlite3_errmsg(Db_) : sqlite3_errstr(rc);
  const int primary = rc & 0xff;
  if (primary == SQLITE_FULL || rc == SQLITE_IOERR_WRITE || rc == SQLITE_IOERR_FSYNC ||
      rc == SQLITE_IOERR_TRUNCATE)
    msg += ". The disk of database " + Quoted(Database_) +
           " may be full, or the file may have reached its size limit.";
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
    msg += ". Another program or connection is using database " + Quoted(Database_) +
           "; close it or wait until it has finished, then try again.";
  // A SQLCipher file reads as "not a database" without its key.
  if (primary == SQLITE_NOTADB)
    msg += ". If the file is encrypted, give its password to open it.";
  return msg;
}

void TUniConnection::AttachQuery(TUniQuery* query) {
  if (std::find(Queries_.begin(), Queries_.end(), query) == Queries_.end())
    Queries_.push_back(query);
}

void TUniConnection::DetachQuery(TUniQuery* query) {
  Queries_.erase(std::remove(Queries_.begin(), Queries_.end(), query), Queries_.end());
}
