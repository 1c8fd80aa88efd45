/*
 * Recreates a source database's views and triggers in a target by running their stored SQL,
 * skipping any whose text names a source table or view the target lacks. Copy reads sqlite_master,
 * puts tables into a missing list, and collects views and then triggers. Names splits each
 * object's SQL into identifiers, and Contains tests them case-insensitively against that list. A
 * view that is skipped or refused joins the list, so objects built on it are skipped too.
 */
#include "USchemaObjectCopier.h"

#include <cctype>

#include "UStrUtils.h"
#include "UUniConnection.h"
#include "UUniQuery.h"

namespace {

bool IsWordChar(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  // Bytes of 0x80 and above count as word characters, so UTF-8 names stay whole; $ also counts.
  return u >= 0x80 || std::isalnum(u) || c == '_' || c == '$';
}

// The text up to the closing quote q, a doubled q standing for one; i is
// past the opening quote and ends past the closing one.
std::string Quoted(const std::string& sql, size_t& i, char q) {
  std::string name;
  while (i < sql.size()) {
    const char c = sql[i++];
    if (c != q) {
      name += c;
      continue;
    }
    // A doubled quote stands for one, so "a""b" gives a"b. A ']' always ends the name. An unclosed
    // quote runs to the end of the text.
    if (q != ']' && i < sql.size() && sql[i] == q) {
      name += q;
      ++i;
      continue;
    }
    break;
  }
  return name;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (SameText(n, name)) return true;
  return false;
}

}  // namespace

std::vector<std::string> TSchemaObjectCopier::Names(const std::string& sql) {
  std::vector<std::string> names;
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'') {
      ++i;
      // String literals are consumed and discarded, so a table name inside a string does not
      // count.
      Quoted(sql, i, '\'');
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      while (i < sql.size() && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const size_t end = sql.find("*/", i + 2);
      // An unclosed block comment swallows the rest of the text.
      i = end == std::string::npos ? sql.size() : end + 2;
    } else if (c == '"' || c == '`') {
      ++i;
      names.push_back(Quoted(sql, i, c));
    } else if (c == '[') {
      ++i;
      names.push_back(Quoted(sql, i, ']'));
    } else if (IsWordChar(c)) {
      const size_t start = i;
      while (i < sql.size() && IsWordChar(sql[i])) ++i;
      // Keywords such as select are collected too; they matter only if a missing name equals one.
      names.push_back(sql.substr(start, i - start));
    } else {
      ++i;
    }
  }
  return names;
}

std::vector<std::string> TSchemaObjectCopier::TResult::LogLines() const {
  std::vector<std::string> lines;
  // For example: "Views and triggers: 3 made, 1 not made."
  lines.push_back("Views and triggers: " + IntToStr(int64_t(Made.size())) + " made, " +
                  IntToStr(int64_t(NotMade.size())) + " not made.");
  for (const std::string& n : NotMade) lines.push_back("Not made: " + n);
  return lines;
}

TSchemaObjectCopier::TResult TSchemaObjectCopier::Copy(
    TUniConnection& source, TUniConnection& target,
    const std::vector<std::pair<std::string, std::string>>& copiedTables) {
  struct TObject {
    std::string Type;
    std::string Name;
    std::string Sql;
  };
  std::vector<TObject> objects;
  // Names of the source that the target lacks: tables not copied under
  // their own name, and views that were not made.
  std::vector<std::string> missing;
  {
    TUniQuery q(&source);
    // A virtual table's own tables and SQLite's come with their owner.
    q.SetSQL(
        "select m.type, m.name, m.sql, coalesce(l.type, '') from main.sqlite_master m left join "
        "pragma_table_list l on l.schema = 'main' and l.name = m.name where m.sql is not null "
        "and m.type in ('table', 'view', 'trigger') order by m.type = 'trigger', m.rowid");
    q.Open();
    for (; !q.Eof(); q.Next()) {
      const std::string type = q.AsString(0);
      const std::string name = q.AsString(1);
      if (type == "table") {
        bool copied = false;
        for (const auto& [from, to] : copiedTables)
          copied = copied || (SameText(from, name) && SameText(to, name));
        const bool comesWithOwner = q.AsString(3) == "shadow" || StartsText("sqlite_", name);
        // Shadow tables and sqlite_ tables are created with their owner, so they count as missing
        // only when the target lacks them.
        if (!copied && !(comesWithOwner && target.HasTable("main", name))) missing.push_back(name);
        continue;
      }
      objects.push_back({type, name, q.AsString(2)});
    }
  }
  TResult result;
  for (const TObject& object : objects) {
    const std::string what = object.Type + " " + object.Name;
    std::string absent;
    for (const std::string& name : Names(object.Sql))
      if (Contains(missing, name)) {
        absent = name;
        break;
      }
    // Only the first missing name is reported.
    if (!absent.empty()) {
      result.NotMade.push_back(what + ": it names \"" + absent +
                               "\", which the copy did not make in the target.");
      if (object.Type == "view") missing.push_back(object.Name);
      continue;
    }
    try {
      // A refused statement is recorded and the loop continues with the next object.
      target.ExecSQL(object.Sql);
      result.Made.push_back(what);
    } catch (const std::exception& e) {
      result.NotMade.push_back(what + ": " + e.what());
      if (object.Type == "view") missing.push_back(object.Name);
    }
  }
  return result;
}
