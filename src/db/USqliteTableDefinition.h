// A SQLite table's own definition, as the file stores it, made again under
// another name in another file: the CREATE TABLE text with its declared
// types, collations, checks, defaults, keys, foreign keys, generated
// columns and table options, or the CREATE VIRTUAL TABLE text with its
// module and arguments, and the CREATE INDEX text of every index.
#pragma once

#include <string>
#include <vector>

class TStringList;
class TTableCreator;
class TUniConnection;

// Read (from the source) -> CreateTableSql for the new name -> the rows ->
// CreateIndexSqls. Triggers and views are not part of it.
class TSqliteTableDefinition {
 public:
  // Reads the definition of the table named table (without regard to case)
  // in the main schema of connection. False when there is none to reuse:
  // no such table, a view, or a text that does not name the table where
  // SQLite puts it.
  bool Read(TUniConnection& connection, const std::string& table);
  bool IsVirtual() const { return FVirtual; }
  // The table's name as its CREATE text writes it (quoted or bare), and
  // as SQLite reads it.
  std::string NameAsWritten() const { return FSql.substr(FNameStart, FNameEnd - FNameStart); }
  const std::string& Name() const { return FName; }

  // The source's CREATE TABLE (or CREATE VIRTUAL TABLE) text with the
  // table's name replaced by quotedName (schema-qualified and quoted by
  // the caller's dialect helper).
  std::string CreateTableSql(const std::string& quotedName) const;
  // The CREATE INDEX texts of the source's indexes (the automatic ones of
  // UNIQUE and PRIMARY KEY constraints come with the table), each on
  // quotedTable, its name given by namer's rule for index names of the
  // table (names already in used, and the ones given here, are avoided).
  std::vector<std::string> CreateIndexSqls(const std::string& quotedTable,
                                            const TTableCreator& namer, TStringList& used) const;

  // The position of the name that follows the words at the start of a
  // CREATE text (blanks and comments skipped), and the position after it;
  // false when the text does not begin with those words.
  static bool FindNameAfter(const std::string& sql, const std::vector<const char*>& words,
                            size_t& nameStart, size_t& nameEnd);

 private:
  struct TIndex {
    std::string Name;
    std::string Sql;
  };
  std::string FSql;
  std::string FName;
  size_t FNameStart = 0;
  size_t FNameEnd = 0;
  bool FVirtual = false;
  std::vector<TIndex> FIndexes;
};
