// The SQLite clauses and type lists of the table creator.
#pragma once

#include "UTableCreator.h"

class TSqliteTableCreator : public TTableCreator {
 public:
  TSqliteTableCreator();

  // The type as declared, except that an empty length ("varchar()",
  // "decimal(,)"), which SQLite does not accept, is left out.
  std::string FormatFieldType(const std::string& type) const override;
  bool IndexNamesPerTable() const override { return false; }
  bool SupportsAutoIncrement() const override { return true; }
  // SQLite key columns may hold NULL unless declared NOT NULL; the
  // description decides.
  bool KeyColumnsNeedNotNull() const override { return false; }
  bool KeepsUntypedColumns() const override { return true; }

  // The default as SQLite writes it: a default that already is a literal,
  // a signed number, one of NULL, TRUE, FALSE, CURRENT_TIME, CURRENT_DATE,
  // CURRENT_TIMESTAMP, or one parenthesised expression (as the dictionary
  // reports defaults) is written as it is; any other text is written as a
  // string literal with its quotes doubled.
  static std::string DefaultLiteral(const std::string& value);
  // Whether DefaultLiteral writes the value as it is.
  static bool IsDefaultExpression(const std::string& value);

 protected:
  void InitDBHelper() override;
  // " DEFAULT " + DefaultLiteral(the column's default) + " ".
  std::string GetDefaultClause() const override;
  std::string GetAutoIncrementClause() const override { return " PRIMARY KEY AUTOINCREMENT"; }
  void FillTypeNames() override;
  void FillLobTypeNames() override;
};
