// A real database copied whole through "tabulo copy": values that their
// column's declared type does not fit (kept as SQLite stores them in a
// table made from the source's definition, rejected as before in an
// existing table, refused by a STRICT table with SQLite's reason), and the
// source's views, triggers and foreign keys, row by row and inside SQLite
// alike.
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"

using tabulo::test::ReadFile;
using tabulo::test::RunResult;
namespace fs = std::filesystem;

namespace {

// Integers and texts in an integer column, 'n/a' and a comma decimal in a
// real one, '0012' (stored as 12) and texts in a numeric one, texts in a
// Boolean one; and a STRICT table.
constexpr const char* kMixed =
    "create table m(id integer primary key, body integer, mass real, code numeric, flag boolean);"
    "insert into m values (1, 3, 1.5, '0012', 1), (2, 'EARTH', 'n/a', 'x12', 'yes'),"
    " (3, 42, 2.0, 12.5, 0), (4, '(7)', '1,5', '', 'True');"
    "create table s(id integer primary key, n integer, r real, a any) strict;"
    "insert into s values (1, 5, 2.5, 'x'), (2, -1, 0.0, 3);";
constexpr const char* kMixedColumns = "id,body,mass,code,flag";

class WholeDatabaseCopyTest : public tabulo::test::CliFixture {
 protected:
  RunResult Copy(std::vector<std::string> args) {
    args.insert(args.begin(), {"copy", Source, Target});
    return Run(args);
  }
  void Fresh() {
    for (const std::string& f : {Source, Target, Log, Dir.File("report.json")}) fs::remove(f);
    fs::remove_all(Dir.File("documents"));
  }
  // Each column of every row as quote(value) and typeof(value).
  static std::string Values(const std::string& database, const std::string& table,
                            const std::string& columns) {
    std::string expr;
    std::string rest = columns;
    for (size_t at; !rest.empty(); rest = at == std::string::npos ? "" : rest.substr(at + 1)) {
      at = rest.find(',');
      const std::string c = rest.substr(0, at);
      expr += (expr.empty() ? "" : " || '|' || ") + std::string("quote(") + c +
              ") || ':' || typeof(" + c + ")";
    }
    return QueryText(database, "select group_concat(r, char(10)) from (select " + expr +
                                   " as r from \"" + table + "\" order by rowid)");
  }
  // What SQLite's own INSERT stores: the source table's rows inserted into
  // a table made by createSql (named ref) in a scratch file.
  std::string SqliteStores(const std::string& createSql, const std::string& table,
                           const std::string& columns) {
    const std::string scratch = Dir.File("scratch.db");
    fs::remove(scratch);
    sqlite3* h = nullptr;
    sqlite3_open(scratch.c_str(), &h);
    const std::string sql = createSql + "; attach '" + Source +
                            "' as src; insert into ref select " + columns + " from src." + table +
                            ";";
    char* error = nullptr;
    sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error);
    const std::string failure = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(h);
    if (!failure.empty()) return "<error: " + failure + ">";
    return Values(scratch, "ref", columns);
  }
};

TEST_F(WholeDatabaseCopyTest, ValuesTheColumnTypeDoesNotFitFollowTheChoice) {
  // The target table before the copy ("" for none), the copy's options,
  // and what the target must hold: the source's values, or what SQLite's
  // own insert stores into that table ("" for the source's values).
  struct Case {
    const char* Name;
    const char* Existing;
    std::vector<std::string> Options;
    int Exit;
    const char* StoredIds;
    const char* Kept;
  } cases[] = {
      {"made from the source, keep by default",
       "",
       {},
       0,
       "1,2,3,4",
       "{\"body\": 2, \"mass\": 2, \"code\": 2, \"flag\": 2}"},
      {"existing, reject by default",
       "create table m(id integer primary key, body integer, mass real, code numeric, flag "
       "boolean)",
       {"m"},
       2,
       "1,3,4",
       "{}"},
      {"existing, keep as SQLite stores",
       "create table m(id integer primary key, body integer, mass integer, code real, flag text)",
       {"m", "--mismatch", "keep"},
       0,
       "1,2,3,4",
       "{\"body\": 2, \"mass\": 2, \"code\": 2}"},
      {"existing STRICT, keep",
       "create table m(id integer primary key, body integer, mass real, code any, flag any) "
       "strict",
       {"m", "--mismatch", "keep"},
       2,
       "1,3",
       "{}"},
      {"existing STRICT, reject",
       "create table m(id integer primary key, body integer, mass real, code any, flag any) "
       "strict",
       {"m", "--mismatch", "reject"},
       2,
       "1,3,4",
       "{}"},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"delete", "wal"}) {
      SCOPED_TRACE(std::string(c.Name) + ", journal mode " + mode);
      Fresh();
      Sql(Source, std::string("pragma journal_mode = ") + mode + ";" + kMixed);
      if (*c.Existing) Sql(Target, c.Existing);
      std::vector<std::string> args = c.Options;
      for (const std::string& a :
           std::vector<std::string>{"--report", Dir.File("report.json"), "--log", Log})
        args.push_back(a);
      RunResult r = Copy(args);
      EXPECT_EQ(r.ExitCode, c.Exit) << r.Out << r.Err;
      EXPECT_EQ(QueryText(Target, "select group_concat(id) from (select id from m order by id)"),
                c.StoredIds);
      const std::string report = ReadFile(Dir.File("report.json"));
      EXPECT_TRUE(Contains(report, std::string("\"values_kept_as_stored\": ") + c.Kept)) << report;
      const std::string log = ReadFile(Log);
      if (!*c.Existing) {
        // The same table: every value as the source holds it.
        EXPECT_EQ(Values(Target, "m", kMixedColumns), Values(Source, "m", kMixedColumns));
        EXPECT_EQ(Values(Target, "s", "id,n,r,a"), Values(Source, "s", "id,n,r,a"));
        EXPECT_TRUE(Contains(log, "body (2), mass (2), code (2), flag (2)")) << log;
      } else if (std::string(c.StoredIds) == "1,2,3,4") {
        const std::string ref = std::string(c.Existing).replace(13, 1, "ref");
        EXPECT_EQ(Values(Target, "m", kMixedColumns), SqliteStores(ref, "m", kMixedColumns));
      } else {
        const std::string bad = ReadFile(Dir.File("documents/Tabulo/m_bad.csv"));
        EXPECT_TRUE(Contains(bad, "\"EARTH\"")) << bad;
      }
      if (Contains(c.Existing, "strict")) {
        EXPECT_TRUE(Contains(log, "cannot store TEXT value in INTEGER column m.body")) << log;
      } else if (*c.Existing && c.Exit == 2) {
        EXPECT_TRUE(Contains(log, "'EARTH' is not a valid integer value")) << log;
      }
    }
  }
}

// "mismatch=" overrides a session's TypeMismatch for the run; a word it
// does not know stops the run before any row.
TEST_F(WholeDatabaseCopyTest, SessionRunsTakeTheChoiceFromTheCommandLine) {
  const struct {
    const char* Key;
    const char* Param;
    int Exit;
    const char* StoredIds;
  } cases[] = {{"", "", 2, "1,3,4"},
               {"TypeMismatch=Keep\n", "", 0, "1,2,3,4"},
               {"TypeMismatch=Keep\n", "mismatch=reject", 2, "1,3,4"},
               {"", "mismatch=KEEP", 0, "1,2,3,4"},
               {"", "mismatch=maybe", 1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Key) + c.Param);
    Fresh();
    Sql(Source, kMixed);
    Sql(Target,
        "create table m(id integer primary key, body integer, mass real, code numeric, flag "
        "boolean)");
    const std::string session =
        Session("m.uld",
                std::string("ConvertType=TableToTable\nSourceType=Table\nDestType=Table\n"
                            "SourceTable=m\nDestTable=m\nLoadType=Append\n") +
                    c.Key,
                Source, Target);
    std::vector<std::string> args{"session=" + session, "logfile=" + Log};
    if (*c.Param) args.push_back(c.Param);
    RunResult r = Run(args);
    EXPECT_EQ(r.ExitCode, c.Exit) << r.Out << r.Err;
    if (c.Exit == 1) {
      EXPECT_TRUE(Contains(r.Err + ReadFile(Log), "give mismatch=reject or mismatch=keep"))
          << r.Err;
      EXPECT_EQ(QueryText(Target, "select count(*) from m"), "0");
      continue;
    }
    EXPECT_EQ(QueryText(Target, "select group_concat(id) from (select id from m order by id)"),
              c.StoredIds);
  }
}

// Views, triggers and foreign keys between WITHOUT ROWID tables with
// composite keys: copied whole, every table equal, every view and trigger
// made with the source's SQL after the rows (the trigger that would have
// written into another table on insert did not fire), and no foreign key
// left without its parent although the child table comes first.
TEST_F(WholeDatabaseCopyTest, ViewsTriggersAndForeignKeysComeAlong) {
  for (const char* mode : {"delete", "wal"}) {
    SCOPED_TRACE(mode);
    Fresh();
    Sql(Source,
        std::string("pragma journal_mode = ") + mode +
            ";"
            "create table a_orbit(system text, planet text, body text, since integer,"
            " primary key (system, planet, body),"
            " foreign key (system, planet) references planet(system, name)) without rowid;"
            "create table planet(system text, name text, code integer, primary key (system, "
            "name)) without rowid;"
            "create table audit(n integer primary key, what text);"
            "insert into planet values ('sol', 'earth', 3), ('sol', 'mars', 'FOURTH'),"
            " ('kepler', 'b', 1);"
            "insert into a_orbit values ('sol', 'earth', 'moon', 0), ('sol', 'mars', 'phobos', "
            "'old'), ('kepler', 'b', 'x', 2);"
            "insert into audit values (1, 'seed');"
            "create view moons as select p.name, o.body from planet p join a_orbit o on "
            "o.system = p.system and o.planet = p.name;"
            "create view moon_count as select name, count(*) as n from moons group by name;"
            "create trigger orbit_added after insert on a_orbit begin"
            " insert into audit(what) values ('added ' || new.body); end;"
            "create trigger planet_code before update of code on planet begin"
            " select raise(abort, 'codes are fixed'); end;");
    RunResult r = Copy({"--log", Log});
    ASSERT_EQ(r.ExitCode, 0) << r.Out << r.Err;
    const struct {
      const char* Table;
      const char* Columns;
    } tables[] = {{"a_orbit", "system,planet,body,since"},
                  {"planet", "system,name,code"},
                  {"audit", "n,what"}};
    for (const auto& t : tables) {
      SCOPED_TRACE(t.Table);
      EXPECT_EQ(Values(Target, t.Table, t.Columns), Values(Source, t.Table, t.Columns));
    }
    // The trigger on a_orbit did not fire while its rows went in.
    EXPECT_EQ(QueryText(Target, "select count(*) from audit"), "1");
    const std::string objects =
        "select group_concat(type || ' ' || name || ': ' || sql, char(10)) from (select * from "
        "sqlite_master where type in ('view', 'trigger') order by name)";
    EXPECT_EQ(QueryText(Target, objects), QueryText(Source, objects));
    EXPECT_EQ(QueryText(Target, "select group_concat(name || n) from moon_count"),
              QueryText(Source, "select group_concat(name || n) from moon_count"));
    EXPECT_EQ(QueryText(Target, "pragma foreign_key_check"), "<no row>");
    // The source lists its tables by name; the parent table was created
    // before the table that refers to it.
    EXPECT_EQ(QueryText(Target,
                        "select group_concat(name) from (select name from sqlite_master "
                        "where type = 'table' order by rowid)"),
              "audit,planet,a_orbit");
    EXPECT_TRUE(Contains(ReadFile(Log), "Views and triggers: 4 made, 0 not made."))
        << ReadFile(Log);
  }
}

// A copy of some tables, or into a file that exists, leaves views and
// triggers alone; a session that creates every table makes the ones whose
// tables it copied and lists the others.
TEST_F(WholeDatabaseCopyTest, OnlyObjectsOnCopiedTablesAreMadeAndTheOthersListed) {
  Sql(Source,
      "create table t(id integer primary key, v text); create table u(id integer primary key);"
      "insert into t values (1, 'a'); insert into u values (1);"
      "create view tv as select v from t; create view uv as select * from u;"
      "create trigger tt after delete on t begin delete from u where id = old.id; end;");
  RunResult r = Copy({"t"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(QueryText(Target, "select count(*) from sqlite_master where type <> 'table'"), "0");

  fs::remove(Target);
  const std::string session =
      Session("set.uls",
              "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
              "SelectedItems=t\nTableMaps=-1;t;To Be Created\nCopyViewsAndTriggers=-1\n",
              Source, Target);
  Sql(Target, "select 1");
  r = Run({"session=" + session, "logfile=" + Log});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(QueryText(Target,
                      "select group_concat(name) from (select name from sqlite_master "
                      "where type <> 'table' order by name)"),
            "tv");
  const std::string log = ReadFile(Log);
  EXPECT_TRUE(Contains(log, "Views and triggers: 1 made, 2 not made.")) << log;
  EXPECT_TRUE(Contains(log, "view uv: it names \"u\"")) << log;
  EXPECT_TRUE(Contains(log, "trigger tt: it names \"u\"")) << log;
}

}  // namespace
