// One run of the SQL window's text, without any window: a text that starts
// with "select" or "pragma" opens as a query, any other text runs as a
// script. Database errors never escape: they become lines of the result.
//
// Run may be called on a worker thread while the window waits; Cancel is
// then called from the window's thread. Nothing else may use the
// connection while Run is running.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UFieldTypes.h"

class TUniConnection;
class TUniQuery;
class TUniScript;

class TSqlRunTask {
 public:
  struct TResult {
    // The query (or the script's result data set) is open with rows to show.
    bool DataSetOpen = false;
    // The rows were counted; RecordCount holds the count.
    bool Counted = false;
    int64_t RecordCount = 0;
    // Rows changed by the script's statements.
    int64_t TotalAffected = 0;
    // Lines for the message memo (errors followed by an empty line, the
    // query's "N Affected").
    std::vector<std::string> Lines;
    // A statement failed (or was stopped): the memo turns red.
    bool Error = false;
    // The kinds of the open result's fields, read while still on Run's
    // thread.
    std::vector<TFieldType> FieldKinds;
  };

  // Neither owned. The script's result data set is set to query.
  TSqlRunTask(TUniConnection* connection, TUniQuery* query, TUniScript* script);

  // Called on Run's thread whenever the script's running total of affected
  // rows reaches a multiple of 1000.
  std::function<void(int64_t total)> OnProgress;

  // Runs text (one task per run: a Cancel before Run also stops it).
  // countRecords: count the rows of an opened query (turned off
  // for "pragma" texts and when counting fails). asScript: every
  // statement runs as a script statement, whatever the text starts with.
  TResult Run(const std::string& text, bool countRecords, bool asScript = false);

  // Any thread: the statement now running stops with SQLite's
  // "interrupted", and no further statement starts. What the stopped
  // statement did is undone as SQLite undoes it; statements that finished
  // before it stay applied. Returns at once.
  void Cancel();
  bool CancelRequested() const { return Cancel_; }
  // Any thread: interrupts the running statement again (a statement that
  // was just starting when Cancel came may have missed it).
  void InterruptAgain();

  // Whether text runs as a query: trimmed and in lower case it starts with
  // "select" or "pragma".
  static bool IsQueryText(const std::string& text);

 private:
  void RunScript(const std::string& text, TResult& result);
  void RunQuery(const std::string& text, bool countRecords, TResult& result);
  void Fail(const std::string& message, TResult& result);

  TUniConnection* Connection_;
  TUniQuery* Query_;
  TUniScript* Script_;
  std::atomic<bool> Cancel_{false};
};
