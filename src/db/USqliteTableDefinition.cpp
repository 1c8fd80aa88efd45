/*
 * Copies a table's definition by editing the CREATE texts SQLite keeps in sqlite_master, rather
 * than rebuilding them from column data. Read collects the table's text and its indexes' texts,
 * and records where the table name lies. CreateTableSql and CreateIndexSqls splice new names into
 * those spans. A small scanner reads the leading keywords and names, skipping whitespace and
 * comments. Read must come first; the other methods use the positions and index list it leaves.
 */
#include "USqliteTableDefinition.h"

#include <cctype>

#include "UStrUtils.h"
#include "UStringList.h"
#include "UTableCreator.h"
#include "UUniQuery.h"

namespace {

// Moves pos past blanks and comments.
void SkipBlanks(const std::string& s, size_t& pos) {
  while (pos < s.size()) {
    if (std::isspace(static_cast<unsigned char>(s[pos]))) {
      ++pos;
    } else if (s.compare(pos, 2, "--") == 0) {
      // A comment with no closing marker runs to the end of the text.
      const size_t end = s.find('\n', pos);
      pos = end == std::string::npos ? s.size() : end + 1;
    } else if (s.compare(pos, 2, "/*") == 0) {
      const size_t end = s.find("*/", pos + 2);
      pos = end == std::string::npos ? s.size() : end + 2;
    } else {
      return;
    }
  }
}

bool IsNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // Bytes from 0x80 up count as name characters, so UTF-8 names are read whole.
  return std::isalnum(u) || c == '_' || c == '$' || u >= 0x80;
}

// One name (quoted in any of SQLite's ways, or bare) at pos; pos moves past it.
bool ReadName(const std::string& s, size_t& pos) {
  if (pos >= s.size()) return false;
  const char c = s[pos];
  if (c == '"' || c == '`' || c == '\'' || c == '[') {
    const char close = c == '[' ? ']' : c;
    for (size_t i = pos + 1; i < s.size(); ++i) {
      if (s[i] != close) continue;
      // Brackets have no escape. The other quotes end at a single closer and treat a doubled one
      // as part of the name, so "a""b" is one name.
      if (close != ']' && i + 1 < s.size() && s[i + 1] == close) {
        ++i;  // a doubled quote inside the name
        continue;
      }
      pos = i + 1;
      return true;
    }
    // An unclosed quote yields no name.
    return false;
  }
  const size_t start = pos;
  while (pos < s.size() && IsNameChar(s[pos])) ++pos;
  return pos > start;
}

// The keyword word at pos (a whole word, without regard to case).
bool ReadWord(const std::string& s, size_t& pos, const char* word) {
  SkipBlanks(s, pos);
  const std::string w = word;
  if (s.size() < pos + w.size() || !SameText(s.substr(pos, w.size()), w)) return false;
  // The word must end there: "CREATED" does not match "CREATE".
  if (pos + w.size() < s.size() && IsNameChar(s[pos + w.size()])) return false;
  pos += w.size();
  return true;
}

}  // namespace

bool TSqliteTableDefinition::FindNameAfter(const std::string& sql,
                                           const std::vector<const char*>& words,
                                           size_t& nameStart, size_t& nameEnd) {
  size_t pos = 0;
  for (const char* word : words)
    if (!ReadWord(sql, pos, word)) return false;
  SkipBlanks(sql, pos);
  nameStart = pos;
  if (!ReadName(sql, pos)) return false;
  nameEnd = pos;
  // A schema-qualified name is not what SQLite stores.
  size_t next = pos;
  SkipBlanks(sql, next);
  // For example, in CREATE TABLE main.t the name found is main, which is followed by '.', so the
  // text is refused.
  return next >= sql.size() || sql[next] != '.';
}

bool TSqliteTableDefinition::Read(TUniConnection& connection, const std::string& table) {
  FSql.clear();
  FIndexes.clear();
  TUniQuery q(&connection);
  // Descending type order lists the table row before the index rows, and the indexes follow in
  // rowid order. The "sql is not null" condition drops the automatic indexes of UNIQUE and PRIMARY
  // KEY constraints.
  q.SetSQL(
      "select type, name, sql from main.sqlite_master where tbl_name = :t collate nocase "
      "and type in ('table', 'index') and sql is not null order by type desc, rowid");
  q.ParamByName("t").SetText(table);
  for (q.Open(); !q.Eof(); q.Next()) {
    const std::string sql = q.AsString(2);
    if (q.AsString(0) == "table") {
      // Only a table row whose own name matches is taken; index rows are kept by their tbl_name
      // alone.
      if (!SameText(q.AsString(1), table)) continue;
      FSql = sql;
      FName = q.AsString(1);
      // The VIRTUAL form is tried first. A table text matching neither form makes Read return
      // false.
      FVirtual = FindNameAfter(sql, {"CREATE", "VIRTUAL", "TABLE"}, FNameStart, FNameEnd);
      if (!FVirtual && !FindNameAfter(sql, {"CREATE", "TABLE"}, FNameStart, FNameEnd)) return false;
      continue;
    }
    FIndexes.push_back({q.AsString(1), sql});
  }
  // False when no table row matched, whatever indexes were collected.
  return !FSql.empty();
}

std::string TSqliteTableDefinition::CreateTableSql(const std::string& quotedName) const {
  // Everything outside the recorded name span is kept byte for byte, comments included.
  return FSql.substr(0, FNameStart) + quotedName + FSql.substr(FNameEnd);
}

std::vector<std::string> TSqliteTableDefinition::CreateIndexSqls(const std::string& quotedTable,
                                                                 const TTableCreator& namer,
                                                                 TStringList& used) const {
  std::vector<std::string> sqls;
  for (const TIndex& index : FIndexes) {
    size_t nameStart = 0;
    size_t nameEnd = 0;
    // The UNIQUE form is tried first; an index text of neither shape is left out of the result.
    if (!FindNameAfter(index.Sql, {"CREATE", "UNIQUE", "INDEX"}, nameStart, nameEnd) &&
        !FindNameAfter(index.Sql, {"CREATE", "INDEX"}, nameStart, nameEnd))
      continue;
    size_t pos = nameEnd;
    // The table name after ON is located so that quotedTable can replace it; the column list and
    // any WHERE clause after it are kept.
    if (!ReadWord(index.Sql, pos, "ON")) continue;
    SkipBlanks(index.Sql, pos);
    const size_t tableStart = pos;
    if (!ReadName(index.Sql, pos)) continue;
    // used is passed on so the namer can avoid names already taken.
    const std::string name = namer.NewIndexName(index.Name, used);
    // For example, CREATE INDEX ix ON t(a), with new name n and table [x], gives CREATE INDEX [n]
    // ON [x](a).
    sqls.push_back(index.Sql.substr(0, nameStart) + namer.GetDBHelper().QuoteName(name) +
                   index.Sql.substr(nameEnd, tableStart - nameEnd) + quotedTable +
                   index.Sql.substr(pos));
  }
  return sqls;
}
