// The SQL dialect helper: everything that differs between SQL dialects in the
// statements the program writes (quoting of names, string literals, limits,
// insert-or-replace, parameter names). TDBHelper gives the generic answers;
// each database kind derives its own helper. Helpers hold no state.
#pragma once

#include <string>
#include <string_view>

#include "UFieldTypes.h"
#include "UObject.h"
#include "UStringList.h"

class TUniConnection;

class TDBHelper : public TObject {
 public:
  // The name as an identifier of the dialect: the generic helper leaves it
  // as it is.
  virtual std::string QuoteName(const std::string& name) const;
  // The text for use inside a '...' literal: every "'" doubled.
  virtual std::string EscapeString(const std::string& text) const;
  virtual bool UseTransactions() const;
  // Rows a writer inserts between two commits: "config.ini"'s
  // RowsPerTransaction, 1000 by default.
  virtual int GetCommitInterval() const;
  // The journal mode a write run switches the target file to: config.ini
  // [DBWrite] JournalMode; empty is the connection's default (see
  // TUniConnection::SetWriteJournalMode), KEEP the file's own mode.
  std::string GetJournalMode() const;
  // One statement that inserts the values or replaces the row that collides
  // with them. values holds SQL expressions (parameters or literals), one per
  // field name, in the same order.
  virtual std::string GetUpsertSql(const std::string& schema, const std::string& table,
                                   const TStringList& values, const TStringList& fieldNames,
                                   const std::string& keyField) const = 0;
  virtual std::string GetValueParam(const std::string& paramName,
                                    const std::string& typeText) const;
  virtual std::string GetKeyParam(const std::string& paramName, const std::string& typeText) const;
  virtual std::string GetRawDateKeyword() const;
  virtual bool NeedsStringToDate() const = 0;
  // Empty when the dialect needs no conversion function; raises for a
  // dialect that needs one and does not name it.
  virtual std::string GetStringToDateFunction(TFieldType kind) const;
  // A statement that checks a connection is alive; empty when none.
  virtual std::string GetProbeSql() const;
  // The statement restricted to its first n rows.
  virtual std::string LimitSql(const std::string& statement, int n) const;
  // Whether the record count of an open query of this statement is reliable.
  virtual bool CanUseRecordCount(TUniConnection* connection, const std::string& statement) const;

  // QuoteName(table), preceded by QuoteName(schema) + "." when the schema is
  // not blank; both are trimmed first.
  std::string GetQualifiedName(const std::string& schema, const std::string& table) const;
  // Every name through QuoteName, joined with "," (no blanks).
  std::string QuoteNameList(const TStringList& names) const;
};
