// A connection to one SQLite database file: the data-access layer's
// connection component.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UException.h"
#include "USqliteStatement.h"
#include "UStringList.h"
#include "UUniFunction.h"

struct sqlite3;
class TUniQuery;

// A failure of the database file or its storage rather than of one
// statement's values: the disk or the file-size limit is full, an I/O error,
// a damaged file, a file that is no database, or a lock that another
// connection held past the busy time-out. Nothing after it can be written,
// so a write loop ends its item with it instead of rejecting one row.
class EDatabaseStorageError : public Exception {
 public:
  using Exception::Exception;
};

// A statement stopped on request (Interrupt, or a stop asked for with
// RequestStop): not a failure of the statement's values nor of the file.
// The caller ends what it was doing as a stop.
class EOperationInterrupted : public Exception {
 public:
  using Exception::Exception;
};

// Connection settings are plain properties; Connect opens the file named by
// Database with the provider-specific options in effect at that moment.
//
// Provider-specific options (SpecificOptions, "name=value", names without
// regard to case):
//   "ForceCreateDatabase"  "True": a missing file is created; otherwise a
//                          missing file fails to open (SQLite alone would
//                          create it silently).
//   "UseUnicode"           "True": text columns report the wide text kinds.
//   "EncryptionKey"        non-empty: the file is an enciphered database and
//                          this is its password (used as given, never
//                          trimmed, never put in a message). Empty: a plain
//                          file; an enciphered file then fails with a message
//                          asking for its password.
//   "EncryptionAlgorithm"  with a key: one of "leTripleDES", "leBlowfish",
//                          "leAES128", "leAES192", "leAES256", "leCast128",
//                          "leRC4", "SQLCipher 4", "SQLCipher 3"; "leDefault"
//                          or empty: "leAES256" for a file of the program's
//                          own format, "SQLCipher 4" for another existing
//                          file, NewFileEncryptionAlgorithm for a new one.
//                          An existing file opens only with the algorithm
//                          and key it was made with; a wrong one fails and
//                          leaves the file untouched. Ignored without a key.
//   "Direct", "NativeDate" kept for the logon settings; no effect.
//
// Every failure raises Exception with a message that names the file and
// carries SQLite's own message.
class TUniConnection {
 public:
  // The time a statement waits for a lock held by another connection
  // before it fails with "database is locked".
  static constexpr int DefaultBusyTimeoutMs = 5000;

  TUniConnection();
  ~TUniConnection();

  // Whether connections opened from now on may be used by several threads
  // at the same time: SQLite then serialises every call on the connection
  // with its mutex. Off by default: each connection is used by one thread
  // at a time (a connection handed to a worker thread is held, see THold,
  // and taken back after the worker ended), and SQLite skips that lock on
  // every call. Interrupt stays safe from any thread either way.
  static void SetConnectionsSharedBetweenThreads(bool shared);
  static bool ConnectionsSharedBetweenThreads();

  // Marks the connection as taken by a long piece of work for its
  // lifetime: a statement run on a worker thread, or a copy that lets the
  // windows repaint from inside its statements (the progress watch). Nothing
  // else may use the connection meanwhile, neither on another thread (there
  // is no lock) nor from inside a statement's watch (SQLite forbids it).
  // Code that reads on the window's behalf, when a view asks for rows,
  // checks Held() and reads once the hold has ended. Holds nest; made and
  // ended on the window's thread.
  class THold {
   public:
    explicit THold(TUniConnection& connection) : Connection_(connection) {
      ++Connection_.Holds_;
    }
    ~THold() { --Connection_.Holds_; }
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;

   private:
    TUniConnection& Connection_;
  };
  bool Held() const { return Holds_ > 0; }
  TUniConnection(const TUniConnection&) = delete;
  TUniConnection& operator=(const TUniConnection&) = delete;

  const std::string& ProviderName() const { return ProviderName_; }
  void SetProviderName(std::string name) { ProviderName_ = std::move(name); }
  const std::string& Database() const { return Database_; }
  void SetDatabase(std::string path) { Database_ = std::move(path); }
  // The password of a server database; SQLite files have none, so it is only
  // kept (encryption uses "EncryptionKey").
  const std::string& Password() const { return Password_; }
  void SetPassword(std::string password) { Password_ = std::move(password); }
  // Server properties of the generic logon; empty / 0 for SQLite.
  const std::string& Username() const { return Username_; }
  void SetUsername(std::string name) { Username_ = std::move(name); }
  const std::string& Server() const { return Server_; }
  void SetServer(std::string server) { Server_ = std::move(server); }
  int Port() const { return Port_; }
  void SetPort(int port) { Port_ = port; }
  bool LoginPrompt() const { return LoginPrompt_; }
  void SetLoginPrompt(bool on) { LoginPrompt_ = on; }

  TStringList& SpecificOptions() { return SpecificOptions_; }
  const TStringList& SpecificOptions() const { return SpecificOptions_; }
  // "UseUnicode" read as a Boolean (false when absent or unreadable).
  bool UseUnicode() const;

  // Milliseconds a statement waits for another connection's lock; takes
  // effect at the next Connect and at once on an open connection.
  int BusyTimeoutMs() const { return BusyTimeoutMs_; }
  void SetBusyTimeout(int ms);

  // Iteration count of the password-based key derivation for enciphered
  // files that Connect creates (opening uses the count stored in the file);
  // 0, the default, means the encryption layer's own count. Not a specific
  // option, so no session or settings file can lower it;
  // tests lower it to stay quick.
  uint32_t NewFileKdfIterations() const { return NewFileKdfIterations_; }
  void SetNewFileKdfIterations(uint32_t iterations) { NewFileKdfIterations_ = iterations; }

  // Opens the file. Refuses a missing file (unless "ForceCreateDatabase"),
  // a folder, a file that is not a database, an enciphered file without
  // its key and a key that does not fit, before anything is written. With
  // a key, a missing file ("ForceCreateDatabase") or an empty file becomes
  // an enciphered empty database. Does nothing when already connected.
  void Connect();
  // Closes the file; every query on the connection is closed and
  // unprepared first, an open transaction is rolled back.
  void Disconnect();
  bool Connected() const { return Db_ != nullptr; }
  // Open and Close are the connection component's other names for
  // Connect and Disconnect.
  void Open() { Connect(); }
  void Close() { Disconnect(); }

  // The SQLite library version, e.g. "3.40.1".
  std::string ServerVersion() const;
  // "SQLite " followed by the version.
  std::string ServerVersionFull() const;

  // Transactions: StartTransaction begins a deferred transaction, Commit
  // and Rollback end it. Each raises when the connection is closed.
  void StartTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const;

  // A rehearsal: from BeginRehearsal to EndRehearsal nothing written
  // through this connection reaches the file. Everything runs inside one
  // transaction (holding the file's write lock) that EndRehearsal rolls
  // back, so the file keeps every byte: StartTransaction, Commit and
  // Rollback become a savepoint inside it, its release and its rollback,
  // InTransaction tells whether that savepoint is open, and the journal
  // mode is never switched. A commit hook refuses every commit meanwhile:
  // should SQLite end the outer transaction itself, a write fails rather
  // than reach the file. The rehearsal outlives a reconnection (it begins
  // again). Raises when a transaction is open or the write lock cannot be
  // taken.
  void BeginRehearsal();
  // Rolls back everything since BeginRehearsal; never raises.
  void EndRehearsal();
  bool InRehearsal() const { return Rehearsal_; }

  // Journal handling for a write run. SetWriteJournalMode switches the
  // open file to mode ("DELETE", "TRUNCATE", "PERSIST" or "WAL", any letter
  // case) and remembers the file's own mode; "KEEP" does nothing. An empty
  // mode (the default) switches a file in DELETE mode to TRUNCATE, which is
  // as durable and cheaper per commit, and leaves other modes as they are.
  // Only the modes that keep a commit as durable as the file's own mode
  // are accepted, synchronous stays as it is (FULL), and an enciphered
  // file keeps its mode. Attached databases are never switched. Raises for an unknown mode and when a transaction
  // is open. RestoreJournalMode switches back to the remembered mode (a
  // WAL file is checkpointed into the database file); Disconnect does it
  // too, so a failed run leaves the file in its own mode. Returns the mode
  // in effect.
  std::string SetWriteJournalMode(std::string_view mode);
  void RestoreJournalMode();
  // The mode the file had before SetWriteJournalMode; empty when not switched.
  const std::string& SwitchedFromJournalMode() const { return OriginalJournalMode_; }
  // The journal mode in effect, in lower case ("delete", "wal", ...).
  std::string JournalMode();

  // Reading the file at one instant: from BeginReadInstant to
  // EndReadInstant every statement of this connection sees one committed
  // state of the file. In WAL mode that is the snapshot of a read
  // transaction; other connections go on writing, and what they commit is
  // neither seen nor held up. With a rollback journal the transaction holds
  // the file's reserved lock: no other connection can write it meanwhile
  // (a writer waits on its busy time-out, then fails), so every other
  // connection that reads it (an attachment to another connection) sees
  // the same state. A file this connection cannot write, or whose reserved
  // lock another connection keeps past the busy time-out (a writer, or
  // another run holding it so), is held by a shared lock, which keeps every
  // writer from committing too; but a writer waiting to commit then keeps
  // other connections from starting to read it. Returns how the file is
  // held. Raises inside a transaction and when another connection writes
  // the file past the busy time-out.
  enum class TReadHold { None, Snapshot, Reserved, Shared };
  TReadHold BeginReadInstant();
  // How the file is held now; None when BeginReadInstant's transaction is
  // not open.
  TReadHold ReadInstantHold() const { return InTransaction() ? ReadHold_ : TReadHold::None; }
  // Ends the transaction BeginReadInstant began; what a statement of this
  // connection wrote meanwhile is committed. Raises when it cannot be.
  void EndReadInstant();

  // Scalar SQL functions of this connection. CreateFunction makes name
  // (argCount arguments) call fn for every row of the statements that use
  // it; an empty fn removes the function. Only statements run on this
  // connection may call it: triggers and views never do. Functions end
  // with Disconnect.
  // Returns a number that tells this making of the function from every
  // other one in the process (0 for a removal); FunctionMade gives it back
  // while the function stands as made then. Making a function anew or
  // removing it makes SQLite prepare every statement of the connection
  // again: a caller that runs often leaves its function in place.
  uint64_t CreateFunction(const std::string& name, int argCount, TUniFunction fn);
  // The number CreateFunction gave for the function name (argCount
  // arguments) standing now; 0 when there is none.
  uint64_t FunctionMade(const std::string& name, int argCount) const;

  // The database file of another connection for reading next to this one:
  // statements may read its tables as schema.table. It is only read: every
  // statement that would write, create, drop or alter anything in that
  // schema is refused when it is prepared. The file's path is passed as a
  // value, never as SQL text. An enciphered file (the other connection's
  // "EncryptionKey" and "EncryptionAlgorithm") can be attached to an
  // enciphered connection only. Raises inside a transaction, and when the
  // file cannot be opened. Detach ends it (raises inside a transaction);
  // Disconnect too.
  void AttachReadOnly(const TUniConnection& other, const std::string& schema);
  // True when AttachReadOnly can attach other's file to this connection.
  bool CanAttach(const TUniConnection& other) const;
  void Detach(const std::string& schema);
  // The file attached as schema, as SQLite names it; empty when none.
  std::string AttachedFile(const std::string& schema);

  // What a name stands for in one schema ("main", "temp" or an attached
  // one), looked up as SQLite resolves names (ASCII letters without regard
  // to case): a table with pages of its own, a virtual table, or neither (no
  // such name, a view, an index, the schema table itself). SQLite's schema
  // is brought up to date with the file first, so a table another
  // connection made or dropped is seen; the schema table is not read, so
  // the cost does not grow with the number of tables. Raises when the
  // connection is closed or the schema cannot be read.
  enum class TTableKind { None, Table, Virtual };
  TTableKind TableKind(const std::string& schema, const std::string& name);
  // TableKind(schema, name) != None, without telling the two kinds apart
  // (which costs one statement more).
  bool HasTable(const std::string& schema, const std::string& name);

  // Runs statements that return no rows (several, separated by ";"),
  // without parameters. For the layer's own use and simple callers.
  void ExecSQL(std::string_view sql);

  // Makes a statement that runs on this connection, from any thread, stop
  // with an "interrupted" error as soon as possible. Harmless when closed.
  void Interrupt();

  // Calls pulse about every `steps` virtual-machine steps of any statement
  // running on this connection, with the steps since pulse was set
  // (for a progress display and to keep a window answering during a long
  // statement); the statement goes on whatever pulse does (unless a stop is
  // requested, see RequestStop), and pulse must not use this connection. An
  // empty pulse removes it; Disconnect too.
  void SetProgressPulse(int steps, std::function<void(int64_t stepsSoFar)> pulse);
  // Calls watch about every kWatchSteps virtual-machine steps of any
  // statement running on this connection, beside the pulse: a window's
  // message pump, so that the window answers (and takes Stop) while one
  // statement works. Same rules as the pulse; an empty watch removes it.
  static constexpr int kWatchSteps = 1000;
  void SetProgressWatch(std::function<void()> watch);

  // A stop the user asked for while a pulse or a watch ran (or between two
  // statements): from now until ClearStopRequest, a statement of this
  // connection stops with EOperationInterrupted at its next progress check
  // (made only while a pulse or a watch is set) when every statement
  // running on the connection only reads. One that writes runs to its end:
  // SQLite rolls back the whole open transaction when a write is
  // interrupted, which would take rows already reported as copied. A caller
  // that knows the open transaction holds nothing else lets its write be
  // stopped too, with SetStopInterruptsWrites(true) around that statement.
  void RequestStop() { StopRequested_ = true; }
  void ClearStopRequest();
  bool StopRequested() const { return StopRequested_; }
  void SetStopInterruptsWrites(bool on) { StopInterruptsWrites_ = on; }

  // The SQLite handle; null when not connected. For the data-access layer
  // and the encryption support only.
  sqlite3* Handle() const { return Db_; }

  // Raises Exception for SQLite result code rc on this connection: SQLite's
  // message, and for a locked database a hint on what to do. context, when
  // not empty, goes in front ("context: message").
  [[noreturn]] void RaiseError(int rc, std::string_view context = {}) const;
  // True for the result codes of EDatabaseStorageError.
  static bool IsStorageFailure(int rc);
  // Throws message as EDatabaseStorageError or Exception by the result code.
  [[noreturn]] static void ThrowFor(int rc, std::string message);
  // The message RaiseError raises; read it before the failed statement is
  // reset (resetting may change SQLite's last message).
  std::string ErrorText(int rc, std::string_view context = {}) const;

  // Statements that queries keep (TUniQuery::SetKeepStatement): the last
  // few, by their SQL text; Disconnect finalizes them. TakeKeptStatement
  // gives an empty one when none of that text is kept.
  TSqliteStatement TakeKeptStatement(const std::string& sql);
  void KeepStatement(const std::string& sql, TSqliteStatement stmt);

  // Queries register themselves so that Disconnect can release their
  // statements before the file is closed.
  void AttachQuery(TUniQuery* query);
  void DetachQuery(TUniQuery* query);

 private:
  void CheckPathBeforeOpen(const std::string& path, bool create) const;
  void CheckIsDatabase();
  void OpenPlain(const std::string& openPath, int flags);
  void OpenEnciphered(const std::string& openPath, int flags, const std::string& key);
  void Exec(const char* sql, std::string_view context);
  // Opens the rehearsal's outer transaction when none is open.
  void EnsureRehearsalTransaction();

  std::string ProviderName_;
  std::string Database_;
  std::string Password_;
  std::string Username_;
  std::string Server_;
  int Port_ = 0;
  bool LoginPrompt_ = false;
  TStringList SpecificOptions_;
  int BusyTimeoutMs_ = DefaultBusyTimeoutMs;
  uint32_t NewFileKdfIterations_ = 0;
  sqlite3* Db_ = nullptr;
  std::vector<TUniQuery*> Queries_;
  std::string OriginalJournalMode_;
  // See BeginRehearsal: the rehearsal is on; its savepoint standing for a
  // transaction is open.
  bool Rehearsal_ = false;
  bool RehearsalSavepoint_ = false;
  TReadHold ReadHold_ = TReadHold::None;
  // The functions made by CreateFunction, by "name/argCount"; SQLite holds
  // pointers to them.
  std::map<std::string, std::unique_ptr<TUniFunction>> Functions_;
  // By the same key: the number CreateFunction gave when it made each.
  std::map<std::string, uint64_t> FunctionNumbers_;
  // The one progress handler of the connection serves pulse, watch and
  // stop.
  struct TPulse {
    std::function<void(int64_t)> Call;
    int Steps = 0;
    int64_t Calls = 0;
  };
  std::unique_ptr<TPulse> Pulse_;
  std::function<void()> Watch_;
  bool StopRequested_ = false;
  bool StopInterruptsWrites_ = false;
  std::atomic<int> Holds_{0};
  // Steps between two calls of the handler, and those since the pulse.
  int ProgressSteps_ = 0;
  int64_t StepsSincePulse_ = 0;
  // Sets or removes the progress handler as pulse and watch need it.
  void UpdateProgressHandler();
  // The handler: non-zero stops the running statement.
  int OnProgress();
  // True when no statement that writes is running on the connection.
  bool OnlyReading() const;
  // Per schema, the statement that brings SQLite's schema up to date
  // (TableKind), kept prepared; finalized by Disconnect.
  std::map<std::string, TSqliteStatement> SchemaChecks_;
  std::vector<std::pair<std::string, TSqliteStatement>> KeptStatements_;
  // Schemas attached by AttachReadOnly, which the authorizer keeps unwritten.
  std::vector<std::string> ReadOnlySchemas_;
  void UpdateAuthorizer();
};
