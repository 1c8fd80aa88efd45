// Tables of modern SQLite files copied through "tabulo copy": generated
// columns, rows the target drops, upserts that update in place, internal
// and shadow tables, and tables made in the target from the source's own
// definition.
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;
namespace fs = std::filesystem;

namespace {

class WholeTableCopyTest : public tabulo::test::CliFixture {
 protected:
  std::string Source = Dir.File("source.db");
  std::string Target = Dir.File("target.db");

  RunResult Copy(std::vector<std::string> args) {
    args.insert(args.begin(), {"copy", Source, Target});
    return Run(args);
  }
  static size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
  // Every row of a query, its columns joined by "|", the rows by "\n".
  std::string Rows(const std::string& database, const std::string& sql) {
    return QueryText(database, "select group_concat(r, char(10)) from (" + sql + ")");
  }
  // Each column of every row of a table as quote(value) and typeof(value).
  std::string Values(const std::string& database, const std::string& table,
                     const std::string& columns) {
    std::string expr;
    std::string rest = columns;
    for (size_t at; !rest.empty(); rest = at == std::string::npos ? "" : rest.substr(at + 1)) {
      at = rest.find(',');
      const std::string c = rest.substr(0, at);
      expr += (expr.empty() ? "" : " || '|' || ") + std::string("quote(") + c +
              ") || ':' || typeof(" + c + ")";
    }
    return Rows(database, "select " + expr + " as r from \"" + table + "\" order by rowid");
  }
};

// An upsert changes the matching row in place: columns the copy does not
// name keep their values, the rowid stays, no delete trigger fires; new
// keys are added. With a unique index on the key and without one.
TEST_F(WholeTableCopyTest, UpsertUpdatesMatchingRowsInPlace) {
  Sql(Source,
      "create table items(code text, name text);"
      "insert into items values ('a', 'new a'), ('b', 'added b'), ('c', 'new c');");
  const std::pair<const char*, const char*> keys[] = {
      {"code text unique", ""},
      {"code text", "create unique index items_code on items(code);"},
      {"code text", ""}};
  for (const auto& [key, index] : keys) {
    SCOPED_TRACE(std::string(key) + index);
    fs::remove(Target);
    Sql(Target, std::string("create table items(") + key +
                    ", name text, note text default 'none', id integer primary key autoincrement);" +
                    index +
                    "create table deleted(code text);"
                    "create trigger keep_deleted after delete on items begin "
                    "insert into deleted values (old.code); end;"
                    "insert into items values ('a', 'old a', 'mine', 5), ('c', 'old c', null, 9);");
    RunResult r = Copy({"items", "--load", "upsert", "--key", "code"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    // A new row takes a new id (an upsert's insert may use up a number).
    EXPECT_EQ(Rows(Target, "select iif(id > 9, 'new', id) || '|' || code || '|' || name || "
                           "'|' || coalesce(note, 'NULL') as r from items order by id"),
              "5|a|new a|mine\n9|c|new c|NULL\nnew|b|added b|none");
    EXPECT_EQ(QueryInt(Target, "select count(*) from deleted"), 0);
  }
}

// Rows that the target drops without an error (ON CONFLICT IGNORE, a
// trigger's RAISE(IGNORE)) are counted as not stored and go to the bad
// file with the reason; the run ends with status 2. Inside SQLite and row
// by row alike.
TEST_F(WholeTableCopyTest, RowsTheTargetDropsAreRejectedWithTheirReason) {
  for (const char* mode : {"delete", "wal"}) {
    SCOPED_TRACE(mode);
    fs::remove(Source);
    fs::remove(Target);
    fs::remove_all(Dir.File("documents"));
    fs::remove(Dir.File("run.log"));
    Sql(Source, std::string("pragma journal_mode = ") + mode +
                    "; create table t(id integer primary key, v text);"
                    "insert into t values (1, 'x'), (2, 'x'), (3, 'skip'), (4, 'y');");
    Sql(Target,
        "create table t(id integer primary key, v text unique on conflict ignore);"
        "create trigger no_skip before insert on t when new.v = 'skip' "
        "begin select raise(ignore); end;");
    RunResult r = Copy({"t", "--report", Dir.File("report.json"), "--log", Dir.File("run.log")});
    EXPECT_EQ(r.ExitCode, 2) << r.Err;
    EXPECT_EQ(Rows(Target, "select id || v as r from t order by id"), "1x\n4y");
    const std::string bad = ReadFile(Dir.File("documents/Tabulo/t_bad.csv"));
    EXPECT_TRUE(Contains(bad, "\"2\",\"x\"") && Contains(bad, "\"3\",\"skip\"")) << bad;
    EXPECT_EQ(Count(bad, "\n"), 2u) << bad;
    const std::string log = ReadFile(Dir.File("run.log"));
    EXPECT_EQ(Count(log, "did not store the row"), 2u) << log;
    const std::string report = ReadFile(Dir.File("report.json"));
    EXPECT_TRUE(Contains(report, "\"rows_stored\": 2")) << report;
    EXPECT_TRUE(Contains(report, "\"rows_rejected\": 2")) << report;
  }
}

// Generated columns are computed by the target: an identical existing
// table takes the rows, a table made on the fly gets them with their
// expressions.
TEST_F(WholeTableCopyTest, GeneratedColumnsAreComputedByTheTarget) {
  const std::string schema =
      "create table g(id integer primary key, price real, qty integer, "
      "total real generated always as (price * qty) stored, "
      "label text generated always as ('#' || id) virtual);";
  Sql(Source, schema + "insert into g (id, price, qty) values (1, 2.5, 4), (2, null, 3);");
  for (bool exists : {true, false}) {
    SCOPED_TRACE(exists);
    fs::remove(Target);
    if (exists) Sql(Target, schema);
    RunResult r = Copy({"g"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Values(Target, "g", "id,price,qty,total,label"),
              Values(Source, "g", "id,price,qty,total,label"));
    EXPECT_TRUE(Contains(QueryText(Target, "select sql from sqlite_master where name = 'g'"),
                         "generated always as (price * qty) stored"));
  }
}

// sqlite_* tables and the shadow tables of virtual tables are no items; a
// full-text table is made as the same virtual table and filled through it.
TEST_F(WholeTableCopyTest, FullTextTablesAndStatisticsCopyCleanly) {
  Sql(Source,
      "create table notes(id integer primary key, body text);"
      "create index notes_body on notes(body);"
      "insert into notes values (1, 'red apples'), (2, 'green pears'), (3, 'red wine');"
      "create virtual table search using fts5(body, tokenize = 'porter');"
      "insert into search (rowid, body) select id, body from notes;"
      "analyze;");
  RunResult r = Copy({"--report", Dir.File("report.json")});
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  const std::string report = ReadFile(Dir.File("report.json"));
  EXPECT_FALSE(Contains(report, "sqlite_stat1")) << report;
  EXPECT_FALSE(Contains(report, "search_data")) << report;
  const std::string match = "select group_concat(rowid) from search where search match 'red'";
  EXPECT_EQ(QueryText(Target, match), QueryText(Source, match));
  EXPECT_EQ(QueryText(Target, match), "1,3");
  EXPECT_EQ(QueryText(Target, "select sql from sqlite_master where name = 'search'"),
            QueryText(Source, "select sql from sqlite_master where name = 'search'"));
  EXPECT_EQ(QueryText(Target, "pragma integrity_check"), "ok");
}

// A table made in the target from a source table gets the source's own
// definition: declared types, collations, checks, defaults, NOT NULL,
// UNIQUE, foreign keys, generated columns, STRICT, WITHOUT ROWID and
// AUTOINCREMENT, and every index; every value arrives as it was.
TEST_F(WholeTableCopyTest, TablesMadeInTheTargetKeepTheSourcesDefinition) {
  Sql(Source,
      "create table parent(id integer primary key autoincrement, "
      "code int(11) not null unique collate nocase, price DECIMAL(10,2) check (price >= 0) "
      "default 0, created text default (datetime('now')), flag boolean default true);"
      "create table child(id integer primary key, parent_id integer references parent(id) "
      "on delete cascade, qty integer not null default 1, "
      "total real generated always as (qty * 2.5) stored, "
      "label text generated always as ('n' || qty) virtual);"
      "create table strict_t(k text primary key, v any, n integer) strict, without rowid;"
      "create table kv(k text primary key, v blob) without rowid;"
      "create index child_qty_desc on child(qty desc);"
      "create index parent_partial on parent(price) where price > 10;"
      "create index parent_expr on parent(lower(code), abs(price));"
      "create index child_label on child(label collate nocase);"
      "create unique index kv_v on kv(v);"
      "create index parent_key on parent(id, code);"
      "insert into parent (code, price, created, flag) values "
      "(7, 12.5, '2024-01-01', 1), (8, 0, null, 0), (9, 99999999.99, x'00ff', null);"
      "insert into child (parent_id, qty) values (1, 3), (2, 0), (null, -4), (3, 10);"
      "insert into strict_t values ('a', 1.5, 2), ('b', x'01', null), ('c', 'text', -9);"
      "insert into kv values ('k1', x'ab'), ('k2', null), ('k3', 'plain');");
  RunResult r = Copy({});
  ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  struct Case {
    const char* Table;
    const char* Columns;
  } cases[] = {{"parent", "id,code,price,created,flag"},
               {"child", "id,parent_id,qty,total,label"},
               {"strict_t", "k,v,n"},
               {"kv", "k,v"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Table);
    const std::string table =
        std::string("select sql from sqlite_master where type = 'table' and name = '") + c.Table +
        "'";
    EXPECT_EQ(QueryText(Target, table), QueryText(Source, table));
    // Index names follow the target's naming rule; the rest is the source's.
    const std::string indexes =
        std::string("select group_concat(substr(sql, instr(sql, ' on ')), char(10)) from "
                    "(select sql from sqlite_master where type = 'index' and sql is not null "
                    "and tbl_name = '") +
        c.Table + "' order by substr(sql, instr(sql, ' on ')))";
    EXPECT_EQ(QueryText(Target, indexes), QueryText(Source, indexes));
    EXPECT_EQ(Values(Target, c.Table, c.Columns), Values(Source, c.Table, c.Columns));
  }
  EXPECT_EQ(QueryText(Target, "select count(*) from sqlite_master where type = 'index' and "
                              "sql is not null"),
            "6");
  EXPECT_EQ(QueryText(Target, "pragma foreign_key_check"), "<no row>");
  EXPECT_EQ(QueryText(Target, "pragma integrity_check"), "ok");
}

}  // namespace
