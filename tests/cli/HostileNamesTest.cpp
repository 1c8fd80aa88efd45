// Table and column names that SQL, the INI format or the session file's
// option lists give a meaning to, through every session kind run by the
// built program from a session file: the rows arrive exactly, nothing else
// in either database changes, and the run tells its success.
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"

using tabulo::test::ReadFile;
using tabulo::test::RunResult;
using tabulo::test::WriteFile;

namespace {

const std::vector<std::string> kNames = {
    "it's",   "say \"hi\"", "\"dq\"", "[br]acket", "semi;colon", "with blank", "eq=ual",
    "com,ma", "bar|pipe",   "100%41", "select",    "order",      "group by",   "--dash",
    "/*star", "Grüße ä",    "日本",   "trailing ", " both ",     "x*y#z"};

// A value column whose name is hostile too, the same in every table.
const std::string kValue = "v'\"; --/*";

// The rows every source table holds, keyed from `base`; values that look
// like SQL must land as data.
std::vector<std::string> SourceRows(int base) {
  return {std::to_string(base + 1) + "|'one'", std::to_string(base + 2) + "|'''); drop table t;--'",
          std::to_string(base + 3) + "|NULL", std::to_string(base + 4) + "|'ä日本 /* x */'"};
}

std::string Ident(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string Literal(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// An INI value as the session writer stores it: blanks at the ends, or a
// value that is itself quoted, go inside double quotes.
std::string IniValue(const std::string& v) {
  const bool edges = !v.empty() && (v.front() == ' ' || v.back() == ' ');
  const bool quoted = v.size() >= 2 && v.front() == '"' && v.back() == '"';
  return edges || quoted ? "\"" + v + "\"" : v;
}

bool NeedsEscapedList(const std::string& name) {
  return name.find_first_of(";|,=\"%#* ") != std::string::npos;
}

// One part of an option list in the escaped form: each of % | ; , = " # *
// and every control character as "%" and two hexadecimal digits.
std::string Pct(const std::string& part) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : part) {
    const auto u = static_cast<unsigned char>(c);
    if (std::string_view("%|;,=\"#*").find(c) == std::string_view::npos && u >= 0x20 && u != 0x7F) {
      out += c;
      continue;
    }
    out += '%';
    out += kHex[u >> 4];
    out += kHex[u & 15];
  }
  return out;
}

// "SelectedItems": comma list, escaped when a name needs it.
std::string NameList(const std::vector<std::string>& names) {
  bool escaped = false;
  for (const auto& n : names) escaped = escaped || NeedsEscapedList(n);
  std::string out = escaped ? "|," : "";
  for (size_t i = 0; i < names.size(); ++i)
    out += (i ? "," : "") + (escaped ? Pct(names[i]) : names[i]);
  return out;
}

// "TableMaps": Selected;Source;Dest rows joined with "|".
std::string TableMaps(const std::vector<std::vector<std::string>>& rows) {
  bool escaped = false;
  for (const auto& row : rows)
    for (const auto& p : row) escaped = escaped || NeedsEscapedList(p);
  std::string out = escaped ? "|," : "";
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r) out += "|";
    for (size_t p = 0; p < rows[r].size(); ++p)
      out += (p ? ";" : "") + (escaped ? Pct(rows[r][p]) : rows[r][p]);
  }
  return out;
}

void Exec(const std::string& database, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "") << "\n"
      << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// Every row of a query, columns joined with "|"; "<error: ...>" on failure.
std::vector<std::string> Rows(const std::string& database, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    rows.push_back(std::string("<error: ") + sqlite3_errmsg(db) + ">");
  } else {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      std::string line;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        line += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "<null>");
      }
      rows.push_back(line);
    }
    if (rc != SQLITE_DONE) rows.push_back(std::string("<error: ") + sqlite3_errmsg(db) + ">");
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

std::vector<std::string> Schema(const std::string& database) {
  return Rows(database, "select type, name, tbl_name, sql from sqlite_schema order by name, type");
}

std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  std::sort(a.begin(), a.end());
  return a;
}

class HostileNamesTest : public tabulo::test::CliFixture {
 protected:
  std::string TableSql(const std::string& table) const {
    return "create table " + Ident(table) + " (" + Ident(table) + " integer primary key, " +
           Ident(kValue) + " text);";
  }
  std::string InsertSql(const std::string& table, const std::vector<std::string>& rows) const {
    std::string sql;
    for (const auto& row : rows) {
      const size_t bar = row.find('|');
      sql += "insert into " + Ident(table) + " values (" + row.substr(0, bar) + ", " +
             row.substr(bar + 1) + ");";
    }
    return sql;
  }
  // The rows of a table as quote(key)|quote(value), in key order.
  std::vector<std::string> TableRows(const std::string& database, const std::string& table,
                                     const std::string& keyColumn) const {
    return Rows(database, "select quote(" + Ident(keyColumn) + ") || '|' || quote(" +
                              Ident(kValue) + ") from " + Ident(table) + " order by 1");
  }
};

// One session kind and load type; the target table (named like the source)
// starts with `Before` and must end with `After`, keyed 1.. from the first
// source table and 11.. from the second.
struct SessionCase {
  const char* Label;
  const char* Ext;
  std::string Keys;  // "[Load]" keys; N and M stand for the two source table names
  std::vector<std::string> Before;
  std::vector<std::string> After;
  bool CreatesM = false;  // the second table is created in the target on the fly
};

TEST_F(HostileNamesTest, EverySessionKindCopiesHostileNamesExactlyAndTouchesNothingElse) {
  const std::vector<std::string> first = SourceRows(0), second = SourceRows(10);
  const std::vector<std::string> old = {"1|'old'", "9|'keep'"}, kept = {"9|'keep'"};
  auto all = [&](std::vector<std::string> a, const std::vector<std::string>& b) {
    return Plus(std::move(a), b);
  };
  const std::vector<std::string> updated = {"1|'one'", "9|'keep'"};
  for (const std::string& n : kNames) {
    const std::string m = "2" + n;
    const bool trimmed = n.front() == ' ' || n.back() == ' ';
    const std::string source = Dir.File("source.db");
    std::filesystem::remove(source);
    Exec(source, TableSql(n) + InsertSql(n, first) + TableSql(m) + InsertSql(m, second));
    const std::string sourceBytes = ReadFile(source);
    const std::string query = "select * from " + Ident(n) + " where " + Ident(n) + " > 1";
    const std::vector<SessionCase> cases = {
        {"table Append", ".uld",
         "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
         "SourceTable=" +
             IniValue(n) + "\nDestTable=" + IniValue(n) + "\nLoadType=0\n",
         kept, all(kept, first)},
        {"table Replace", ".uld",
         "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
         "SourceTable=" +
             IniValue(n) + "\nDestTable=" + IniValue(n) + "\nLoadType=1\n",
         old, first},
        {"table Update", ".uld",
         "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
         "SourceTable=" +
             IniValue(n) + "\nDestTable=" + IniValue(n) +
             "\nLoadType=2\n"
             "UpdateKey=" +
             IniValue(n) + "\n",
         old, updated},
        {"table Upsert", ".uld",
         "ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
         "SourceTable=" +
             IniValue(n) + "\nDestTable=" + IniValue(n) +
             "\nLoadType=3\n"
             "UpdateKey=" +
             IniValue(n) + "\n",
         old, all({"9|'keep'"}, first)},
        {"query Append",
         ".ulq",
         "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
         "Sql=" +
             query + "\nDestTable=" + IniValue(n) + "\nLoadType=0\n",
         {},
         {first.begin() + 1, first.end()}},
        {"query Upsert", ".ulq",
         "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
         "Sql=" +
             query + "\nDestTable=" + IniValue(n) + "\nLoadType=3\nUpdateKey=" + IniValue(n) + "\n",
         old, all({"1|'old'", "9|'keep'"}, {first.begin() + 1, first.end()})},
        {"similar tables Replace", ".uls",
         "ConvertType=TableSetToTable\nSourceType=TableSet\nDestType=Table\nSelectedItems=" +
             NameList({n, m}) + "\nDestTable=" + IniValue(n) + "\nLoadType=1\n",
         old, all(first, second)},
        {"tables Append, one created", ".ula",
         "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
         "SelectedItems=" +
             NameList({n, m}) + "\nTableMaps=" +
             TableMaps({{"-1", n, n}, {"-1", m, "To Be Created"}}) + "\nLoadType=Append\n",
         kept, all(kept, first), true},
        {"tables Replace", ".ula",
         "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
         "SelectedItems=" +
             NameList({n, m}) + "\nTableMaps=" + TableMaps({{"-1", n, n}, {"-1", m, m}}) +
             "\nLoadType=Replace\n",
         old, first},
    };
    for (const auto& c : cases) {
      const std::string what = "[" + n + "] " + c.Label;
      const std::string target = Dir.File("target.db");
      std::filesystem::remove(target);
      // A bystander table that an injected statement would hit.
      std::string setup = TableSql(n) + InsertSql(n, c.Before) +
                          "create table t (x); insert into t values ('stays');";
      if (!c.CreatesM && std::string(c.Ext) == ".ula") setup += TableSql(m);
      Exec(target, setup);
      const std::vector<std::string> before = Schema(target);
      const std::string session = Session("hostile" + std::string(c.Ext), c.Keys, source, target);
      const std::string log = Dir.File("run.log");
      std::filesystem::remove(log);
      RunResult r = Run({"session=" + session, "logfile=" + log});
      const std::string logText = ReadFile(log);
      EXPECT_EQ(Rows(target, "select x from t"), std::vector<std::string>{"stays"}) << what;
      EXPECT_EQ(ReadFile(source), sourceBytes) << what << ": the source was changed";
      if (trimmed) {
        // Table names are trimmed where they are read: the run must fail
        // with the name it looked for and leave the target as it was.
        EXPECT_EQ(r.ExitCode, 1) << what << "\n" << r.Err;
        EXPECT_TRUE(Contains(r.Err, "no such table: ") ||
                    Contains(r.Err, "The source database has no table ") ||
                    Contains(r.Err, "The target database has no table "))
            << what << "\n" << r.Err;
        EXPECT_EQ(TableRows(target, n, n), c.Before) << what;
        EXPECT_EQ(Schema(target), before) << what;
        continue;
      }
      EXPECT_EQ(r.ExitCode, 0) << what << "\n" << r.Err << "\n" << ReadFile(session);
      EXPECT_EQ(r.Err, "") << what;
      EXPECT_FALSE(Contains(logText, "[error]")) << what << "\n" << logText;
      EXPECT_TRUE(Contains(logText, " items succeeded.")) << what << "\n" << logText;
      EXPECT_EQ(TableRows(target, n, n), c.After) << what << "\n" << logText;
      if (std::string(c.Ext) == ".ula") {
        EXPECT_EQ(TableRows(target, m, m), second) << what;
      }
      // Only the created table is new; nothing else was made, dropped or altered.
      std::vector<std::string> expected = before;
      if (c.CreatesM) {
        for (const auto& row : Schema(target))
          if (row.find("|" + m + "|") != std::string::npos) expected.push_back(row);
        EXPECT_EQ(expected.size(), before.size() + 1) << what << "\n" << logText;
        EXPECT_EQ(
            Rows(target, "select name from pragma_table_info(" + Literal(m) + ") order by cid"),
            (std::vector<std::string>{m, kValue}))
            << what;
      }
      std::sort(expected.begin(), expected.end());
      std::vector<std::string> after = Schema(target);
      std::sort(after.begin(), after.end());
      EXPECT_EQ(after, expected) << what;
    }
  }
}

}  // namespace
