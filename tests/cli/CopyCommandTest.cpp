// "tabulo copy" through the built program: each form against the session
// file that does the same, the target made when missing, the source never,
// the checks that fail before any row, --dry-run, --save, --report and the
// password from the environment.
#include <filesystem>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "UEncryptedDatabase.h"

using tabulo::test::QueryInt;
using tabulo::test::ReadFile;
using tabulo::test::RunResult;
using tabulo::test::RunShell;
using tabulo::test::WriteFile;
namespace fs = std::filesystem;

namespace {

// Every test here works on the fixture's Source and Target paths; the SetUp below fills Source
// with the two tables that the cases copy, rename, query and window.
class CopyCommandTest : public tabulo::test::CliFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs before any Sql call here, so whatever the fixture prepares is in place
    // before Source is written.
    CliFixture::SetUp();
    // Source gets orders with ids 1 to 250, customer_id x % 7 (seven values, 0 to 6) and amount x
    // * 1.5, and customers with ids 0 to 6, so each customer_id has exactly one customer.
    Sql(Source,
        "create table orders(id integer primary key, customer_id integer, amount real);"
        "insert into orders with recursive c(x) as (select 1 union all select x + 1 from c "
        "where x < 250) select x, x % 7, x * 1.5 from c;"
        "create table customers(id integer primary key, name text);"
        "insert into customers with recursive c(x) as (select 0 union all select x + 1 from c "
        "where x < 6) select x, 'customer ' || x from c;");
  }

  long long Rows(const std::string& db, const std::string& table) {
    // The table name is quoted as an identifier, so any name the tests pass is counted as written.
    return QueryInt(db, "select count(*) from \"" + table + "\"");
  }
  // A target of the given schema, made by the program.
  std::string MakeTarget(const std::string& name, const std::string& sql) {
    // The target file gets its schema and rows through Sql before any run, so the copy meets an
    // existing database whose rows the case expects to be kept, replaced or updated.
    const std::string db = Dir.File(name);
    Sql(db, sql);
    return db;
  }
};

// Each form of the command gives the rows and the exit code of the session
// file that says the same.
TEST_F(CopyCommandTest, EachFormCopiesAsItsSessionFileDoes) {
  // Each case meets the same pre-existing rows. An append leaves clients at its 1 row. A replace
  // into clients leaves only the 7 copied rows. The upsert query yields ids 0 to 6: id 0 replaces
  // the -1 total, 1 to 6 are added, and 99 stays, giving 8.
  const std::string schema =
      "create table clients(id integer primary key, name text);"
      "insert into clients values (100, 'old');"
      "create table totals(id integer primary key, total real);"
      "insert into totals values (0, -1), (99, 5);";
  // Args follow "copy Source target --report"; Session holds the [Load] keys of the session that
  // does the same copy; Counts lists tables with the row count both targets must hold.
  struct Case {
    const char* Label;
    std::vector<std::string> Args;
    std::string Session;  // [Load] keys of the equivalent session
    std::vector<std::pair<std::string, long long>> Counts;
  } cases[] = {
      {"every table",
       {},
       "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
       "SelectedItems=customers,orders\nTableMaps=-1;customers;customers|-1;orders;orders\n"
       "LoadType=Append\n",
       {{"orders", 250}, {"customers", 7}, {"clients", 1}}},
      {"renamed, replace",
       {"orders", "customers:clients", "--load", "replace"},
       "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
       "SelectedItems=orders,customers\nTableMaps=-1;orders;orders|-1;customers;clients\n"
       "LoadType=Replace\n",
       {{"orders", 250}, {"clients", 7}}},
      {"query, upsert",
       {"--query", "select customer_id as id, sum(amount) as total from orders group by 1",
        "--into", "totals", "--load", "upsert", "--key", "id"},
       "ConvertType=QueryToTable\nSourceType=Query\nDestType=Table\n"
       "Sql=select customer_id as id, sum(amount) as total from orders group by 1\n"
       "DestTable=totals\nLoadType=Upsert\nUpdateKey=id\n",
       {{"totals", 8}}},
      {"window of rows",
       {"orders", "--rows", "20", "--skip", "5"},
       "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
       "SelectedItems=orders\nTableMaps=-1;orders;orders\nLoadType=Append\n"
       "LoadRowsType=Part\nLoadRows=20\nSkipRows=5\n",
       {{"orders", 20}}},
  };
  // Cases are numbered from 1 to name their files, so the checks after the loop can rely on
  // copy-3.db being the upsert case and copy-4.db the window.
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = std::to_string(++n);
    // The command and the session each get their own target with the same schema, so both runs
    // start from equal states.
    const std::string byCopy = MakeTarget("copy-" + name + ".db", schema);
    const std::string bySession = MakeTarget("session-" + name + ".db", schema);
    // Both report paths are reused by every case, and each is read right after the two runs of the
    // same case.
    const std::string copyReport = Dir.File("copy.json"), sessionReport = Dir.File("session.json");
    std::vector<std::string> args{"copy", Source, byCopy, "--report", copyReport};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    RunResult copy = Run(args);
    // The session file is made from the case's keys with Source and bySession as its databases,
    // and is run through session= with report= so it too leaves a report.
    RunResult session = Run({"session=" + Session(name + ".ula", c.Session, Source, bySession),
                             "report=" + sessionReport});
    EXPECT_EQ(copy.ExitCode, 0) << c.Label << "\n" << copy.Err;
    // Only the command's exit code is required to be 0; the session must simply end the same way.
    EXPECT_EQ(copy.ExitCode, session.ExitCode) << c.Label << "\n" << session.Err;
    // Item by item the same statuses and rows.
    const std::string items =
        "[(i['source'], i['target'], i['status'], i['rows_stored']) for i in r['items']]";
    // The same Python expression over both reports is compared as text, so items must match in
    // order, source, target, status and rows stored.
    EXPECT_EQ(Json(copyReport, items), Json(sessionReport, items)) << c.Label;
    for (const auto& [table, count] : c.Counts) {
      // Each listed table is checked against its expected count and against the session's target,
      // so a miscount shared by both runs is still caught.
      EXPECT_EQ(Rows(byCopy, table), count) << c.Label << ": " << table;
      EXPECT_EQ(Rows(byCopy, table), Rows(bySession, table)) << c.Label << ": " << table;
    }
  }
  // The upsert replaced the stale total and kept the row it did not name.
  const std::string upserted = Dir.File("copy-3.db");
  // Row 99 is not among the query's ids 0 to 6, so the upsert must have kept it.
  EXPECT_EQ(QueryInt(upserted, "select count(*) from totals where id = 99"), 1);
  // No total stays negative: id 0's stale -1 was replaced by a sum of positive amounts.
  EXPECT_EQ(QueryInt(upserted, "select count(*) from totals where total < 0"), 0);
  // A window starts after the skipped rows.
  EXPECT_EQ(QueryInt(Dir.File("copy-4.db"), "select min(id) from orders"), 6);
}

TEST_F(CopyCommandTest, MissingTargetIsCreatedAndMissingSourceNever) {
  // With no table named, both source tables are copied, which the two counts below check.
  RunResult r = Run({"copy", Source, Target});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Rows(Target, "orders"), 250);
  EXPECT_EQ(Rows(Target, "customers"), 7);

  // Neither path exists here; a failed run must create neither.
  const std::string missing = Dir.File("nosuch.db"), other = Dir.File("other.db");
  r = Run({"copy", missing, other});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "source database: " + missing + " not exists.")) << r.Err;
  // A missing source is never made by the failed open, and the target is not made once the source
  // fails.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(other));

  // With --no-create, a missing target is refused rather than made, even though the source exists.
  r = Run({"copy", Source, other, "--no-create"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, other + " not exists, and --no-create")) << r.Err;
  EXPECT_FALSE(fs::exists(other));

  // A typo in the folder of the target names the folder.
  r = Run({"copy", Source, Dir.File("no-folder/t.db")});
  EXPECT_EQ(r.ExitCode, 1);
  // The message names the missing folder itself, not just the file path under it.
  EXPECT_TRUE(Contains(r.Err, "the folder " + Dir.File("no-folder") + " does not exist")) << r.Err;
}

// What is wrong with the tables, the key or the load type fails before any
// row, names the cause, and leaves the target as it was (or unmade).
TEST_F(CopyCommandTest, ChecksFailBeforeAnyRowAndNameTheCause) {
  // The existing orders has no customer_id and no code column, so the key checks fail against this
  // target while a new target takes orders from the source.
  const std::string existing =
      MakeTarget("existing.db",
                 "create table orders(id integer primary key, amount real);"
                 "create table plain(code text, amount real);");
  // The tail of the message for a table missing in new.db; the update case puts "\"orders" before
  // it.
  const std::string missingTable = "\" does not exist in " + Dir.File("new.db");
  struct Case {
    std::vector<std::string> Args;
    // Message is expected for the existing target; NewMessage for new.db, and an empty one means
    // Message holds for both.
    std::string Message;     // into the existing target
    std::string NewMessage;  // into a new target, when it differs
  } cases[] = {
      {{"orders", "invoices"}, "table \"invoices\" does not exist in " + Source, ""},
      {{"orders", "--load", "upsert", "--key", "code"},
       "--key code is not a column of table \"orders\" of " + existing,
       "--key code is not a column of table \"orders\" of " + Source},
      {{"--query", "select 1 as a", "--into", "orders", "--load", "update", "--key", "b"},
       "--key b is not a column of table \"orders\" of ",
       "\"orders" + missingTable + "; --load update changes rows of an existing table"},
      {{"orders", "customers", "--load", "update", "--key", "id"},
       "--load update copies one table at a time",
       ""},
      {{"orders", "--load", "upsert"}, "--load upsert needs --key COLUMN", ""},
      {{"orders", "--load", "merge"}, "--load takes append, replace, update or upsert", ""},
      {{"orders", "--key", "id"}, "--key is used only with --load update or --load upsert", ""},
      {{"--query", "select 1"}, "--query needs --into TABLE", ""},
      {{"--query", "select nothing from nowhere", "--into", "orders"},
       "--query does not run on ",
       ""},
      {{"orders", "--rows", "many"}, "--rows takes a count of rows from 1", ""},
      {{"orders", "--rows", "0"}, "--rows takes a count of rows from 1", ""},
      {{"orders", "--skip", "-3"}, "--skip takes a count of rows from 0", ""},
      {{"orders", "--password", "secret"}, "--password is not taken", ""},
      {{"orders", "--bogus"}, "unknown option --bogus.", ""},
      {{"orders", "--mismatch", "ignore"}, "--mismatch takes reject or keep, not \"ignore\"", ""},
  };
  for (const auto& c : cases) {
    // Each case runs twice, into the existing target and into new.db, which is never made, since
    // every case fails.
    for (const std::string& target : {existing, Dir.File("new.db")}) {
      // The existing file's bytes are read again before each run, so any write by this run, even
      // one into new.db, shows.
      const std::string before = ReadFile(existing);
      std::vector<std::string> args{"copy", Source, target};
      args.insert(args.end(), c.Args.begin(), c.Args.end());
      RunResult r = Run(args);
      const std::string& message =
          target == existing || c.NewMessage.empty() ? c.Message : c.NewMessage;
      EXPECT_EQ(r.ExitCode, 1) << message << "\n" << r.Err;
      EXPECT_TRUE(Contains(r.Err, message)) << target << ": " << message << "\n" << r.Err;
      // Every run, whichever target it names, must leave the existing file byte for byte as it was
      // and new.db unmade.
      EXPECT_EQ(ReadFile(existing), before) << message;
      EXPECT_FALSE(fs::exists(Dir.File("new.db"))) << message;
    }
  }
}

// The one table of a query or an upsert is made when missing, the key as
// its primary key, so that the next run updates instead of adding.
TEST_F(CopyCommandTest, QueryAndUpsertMakeTheirMissingTable) {
  // The first two upsert on a key and the third appends a plain query; each runs twice into its
  // own fresh target.
  const std::vector<std::string> cases[] = {
      {"--query", "select customer_id as id, sum(amount) as total from orders group by 1", "--into",
       "totals", "--load", "upsert", "--key", "id"},
      {"customers:totals", "--load", "upsert", "--key", "name"},
      {"--query", "select id, name from customers", "--into", "totals"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string target = Dir.File("made-" + std::to_string(++n) + ".db");
    std::vector<std::string> args{"copy", Source, target};
    args.insert(args.end(), c.begin(), c.end());
    // The second run checks the made table keeps the key: upserts then update the 7 rows instead
    // of adding them.
    for (int run = 1; run <= 2; ++run) {
      RunResult r = Run(args);
      // The plain query appends: its second run adds the rows again.
      EXPECT_EQ(r.ExitCode, 0) << c[1] << " run " << run << "\n" << r.Err;
      // Both upserts stay at 7 rows: 7 customer ids, and 7 distinct customer names. The plain
      // query appends, giving 7 then 14.
      EXPECT_EQ(Rows(target, "totals"), n == 3 ? 7 * run : 7) << c[1] << " run " << run;
    }
  }
  EXPECT_EQ(QueryInt(Dir.File("made-1.db"),
                     "select count(*) from pragma_table_info('totals') "
                     "where name = 'id' and pk = 1"),
            1);
}

TEST_F(CopyCommandTest, DryRunTellsWhatWouldHappenAndChangesNothing) {
  const std::string existing =
      MakeTarget("existing.db", "create table orders(id integer primary key, amount real);");
  // The first target exists with an orders table; the second path is left unmade by the dry run,
  // as the last check demands.
  for (const std::string& target : {existing, Target}) {
    const std::string source = ReadFile(Source), before = ReadFile(target);
    RunResult r = Run({"copy", Source, target, "--dry-run", "--rows", "100"});
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    // --rows 100 caps the 250 orders at 100, while customers' 7 rows fall below the cap.
    EXPECT_TRUE(Contains(r.Out, "orders -> orders: 100 rows, ")) << r.Out;
    EXPECT_TRUE(Contains(r.Out, "customers -> customers: 7 rows, into a new table")) << r.Out;
    // Only the existing target has orders, so only its dry run says it would append; customers is
    // new in both.
    EXPECT_EQ(Contains(r.Out, "append into the existing table"), target == existing) << r.Out;
    EXPECT_EQ(ReadFile(Source), source);
    EXPECT_EQ(ReadFile(target), before);
    // A dry run must not create a missing target.
    EXPECT_EQ(fs::exists(target), target == existing);
  }
}

// The saved session opens as a session file and gives the same result.
TEST_F(CopyCommandTest, SavedSessionRunsTheSameCopy) {
  const std::string saved = Dir.File("nightly.ula");
  // Saves a replace of orders and of customers renamed clients, after running it once.
  RunResult r = Run({"copy", Source, Target, "orders", "customers:clients", "--load", "replace",
                     "--save", saved});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string text = ReadFile(saved);
  // The saved file names both databases, each in its own section.
  EXPECT_TRUE(Contains(text, "[SourceDB]") && Contains(text, "Database=" + Source)) << text;
  EXPECT_TRUE(Contains(text, "[TargetDB]") && Contains(text, "Database=" + Target)) << text;
  // Cutting orders to 10 rows and adding a clients row makes the rerun show that it replaces both
  // tables again: 250 and 7.
  Sql(Target, "delete from orders where id > 10; insert into clients values (50, 'extra');");
  r = Run({"session=" + saved});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Rows(Target, "orders"), 250);
  EXPECT_EQ(Rows(Target, "clients"), 7);
  // A --save over an older file replaces it whole.
  r = Run({"copy", Source, Target, "customers", "--save", saved});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_FALSE(Contains(ReadFile(saved), "clients")) << ReadFile(saved);
}

// The window opens a session file in the wizard of its extension: --save
// takes the extension of the copy's kind, and refuses another one, naming
// the right one, before anything is written.
TEST_F(CopyCommandTest, SaveTakesTheExtensionOfTheCopysKind) {
  // Each refused case pairs a copy's kind with a wrong extension: tables-to-tables wants .ula, a
  // single-table update .uld, a query .ulq. The match is by case, so .ULA is refused too.
  struct Case {
    std::vector<std::string> Args;
    std::string Save;
    std::string Message;
  } refused[] = {
      {{"orders"},
       "nightly.uld",
       "--save " + Dir.File("nightly.uld") +
           ": this copy is a tables-to-tables session, and its file ends in .ula (for example " +
           Dir.File("nightly.ula") + ")"},
      {{"orders", "--load", "update", "--key", "id"},
       "one.ula",
       "this copy is a table-to-table session, and its file ends in .uld"},
      {{"--query", "select id from orders", "--into", "ids"},
       "q.uld",
       "this copy is a query-to-table session, and its file ends in .ulq"},
      {{"orders"}, "nightly.ULA", "its file ends in .ula"},
      {{"orders"}, "nightly.txt", "its file ends in .ula"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args{"copy", Source, Target};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.insert(args.end(), {"--save", Dir.File(c.Save)});
    RunResult r = Run(args);
    // Each refusal comes before any copy: neither the session file nor Target is made.
    EXPECT_EQ(r.ExitCode, 1) << c.Save << "\n" << r.Err;
    EXPECT_TRUE(Contains(r.Err, c.Message)) << c.Save << "\n" << r.Err;
    EXPECT_FALSE(fs::exists(Dir.File(c.Save))) << c.Save;
    EXPECT_FALSE(fs::exists(Target)) << c.Save;
  }
  // A name without an extension gets its kind's, and the file runs.
  RunResult r =
      Run({"copy", Source, Target, "orders", "--load", "replace", "--save", Dir.File("nightly")});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  // The bare name is not written; the kind's extension is added instead.
  EXPECT_FALSE(fs::exists(Dir.File("nightly")));
  ASSERT_TRUE(fs::exists(Dir.File("nightly.ula")));
  EXPECT_TRUE(Contains(ReadFile(Dir.File("nightly.ula")), "ConvertType=TableSetToTableSet"));
  // The session written with the added extension runs as a session, restoring all 250 orders.
  r = Run({"session=" + Dir.File("nightly.ula")});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Rows(Target, "orders"), 250);
}

TEST_F(CopyCommandTest, ReportMatchesTheTargetAlsoAfterAFailure) {
  const std::string report = Dir.File("run.json");
  // The target's CHECK needs integer values: '1' and '3' become integers under the column's
  // integer affinity, but 'two' stays text and is rejected.
  Sql(Source,
      "create table strict_src(id integer primary key, n text);"
      "insert into strict_src values (1, '1'), (2, 'two'), (3, '3');");
  const std::string target =
      MakeTarget("strict.db",
                 "create table strict_src(id integer primary key, n integer check "
                 "(typeof(n) = 'integer'));");
  RunResult r = Run({"copy", Source, target, "orders", "strict_src", "--report", report});
  // One table stored partly, so the run ends with exit code 2, the code the report records too.
  EXPECT_EQ(r.ExitCode, 2) << r.Err;
  EXPECT_EQ(Json(report, "r['exit_code'], r['status'], len(r['items'])"), "2 partly 2\n");
  EXPECT_EQ(Json(report,
                 "[(i['source'], i['target'], i['load_type'], i['status'], "
                 "i['rows_read'], i['rows_stored'], i['rows_rejected']) "
                 "for i in r['items']]"),
            "[('orders', 'orders', 'Append', 'Success', 250, 250, 0), "
            "('strict_src', 'strict_src', 'Append', 'Partly', 3, 2, 1)]\n");
  // The report's stored count must equal the rows really in the target, here 2.
  EXPECT_EQ(std::to_string(Rows(target, "strict_src")) + "\n",
            Json(report, "r['items'][1]['rows_stored']"));
  EXPECT_TRUE(Contains(Json(report, "r['items'][1]['bad_file']"), "strict_src_bad.csv"));
  // The clean orders item has no bad file, and no verify without --verify.
  EXPECT_EQ(Json(report, "r['items'][0]['bad_file'], r['items'][0]['verify']"), "None None\n");

  // A run that fails before any item still leaves its report.
  r = Run({"copy", Source, target, "nosuch", "--report", report});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(Json(report, "r['status'], len(r['items']), 'nosuch' in r['errors'][0]"),
            "failed 0 True\n");

  // A session run writes one too.
  const std::string session =
      Session("s.ula",
              "ConvertType=TableSetToTableSet\nSourceType=TableSet\nDestType=TableSet\n"
              "SelectedItems=customers\nTableMaps=-1;customers;customers\nLoadType=Append\n",
              Source, target);
  r = Run({"session=" + session, "report=" + report});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // A session run records its command as session and keys its item by the session file's path.
  EXPECT_EQ(Json(report,
                 "r['command'], [(i['session'], i['status'], i['rows_stored']) for i in "
                 "r['items']]"),
            "session [('" + session + "', 'Success', 7)]\n");
}

TEST_F(CopyCommandTest, DateValuesStoredAsTheyCameAreCountedInLogAndReport) {
  // Sorted by date: the first rows read day first as well as month first;
  // one later row tells day first, and one value is no date at all.
  Sql(Source,
      "create table events(id integer primary key, at text);"
      "insert into events values (1, '01/02/2023'), (2, '03/02/2023'), (3, '11/02/2023'), "
      "(4, 'soon'), (5, '14/02/2023');");
  const std::string target =
      MakeTarget("dates.db", "create table events(id integer primary key, at date);"
                             "create table orders(id integer primary key, customer_id integer, "
                             "amount real);");
  const std::string report = Dir.File("dates.json");
  RunResult r =
      Run({"copy", Source, target, "orders", "events", "--report", report, "--log", Log});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  // Only the one non-date value counts as unconverted; orders has none.
  EXPECT_EQ(Json(report, "[(i['source'], i['values_unconverted']) for i in r['items']]"),
            "[('orders', 0), ('events', 1)]\n");
  // All five rows hold the expected values: the dates read day first and turned into ISO form, and
  // 'soon' stored unchanged.
  EXPECT_EQ(QueryInt(target, "select count(*) from events where at in ('2023-02-01', "
                             "'2023-02-03', '2023-02-11', 'soon', '2023-02-14')"),
            5);
  const std::string log = ReadFile(Log);
  // The log names the column, the count and the first value stored as it came.
  EXPECT_TRUE(Contains(log, "Date field at: 1 value fits no notation of its date format and was "
                            "stored as it came; the first: \"soon\"."))
      << log;
  EXPECT_TRUE(Contains(log, "1 date value not converted")) << log;
}

TEST_F(CopyCommandTest, PasswordComesFromTheEnvironmentAndIsNeverWritten) {
  // A distinctive password, so any leak into an output or file is found by a plain substring
  // search.
  const std::string password = "Env-5a1f0c77-secret";
  const std::string source = Dir.File("enc.db");
  // The source is created enciphered with this password, so the copy cannot read it without one.
  sqlite3* db = OpenEncryptedDatabase(source, "leAES256", password,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_EQ(sqlite3_exec(db,
                         "create table t(id integer primary key, note text);"
                         "insert into t values (1, 'a'), (2, 'b');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const std::string report = Dir.File("r.json"), saved = Dir.File("s.ula");

  // Without a terminal and without --password-env it says how to give one.
  RunResult r = Run({"copy", source, Target});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "is enciphered: give the name of an environment variable")) << r.Err;
  EXPECT_FALSE(fs::exists(Target));

  std::vector<std::string> env = Env();
  // The variable is added only to this run's environment, passed to RunTabulo directly.
  env.push_back("TABULO_PW=" + password);
  r = tabulo::test::RunTabulo({"copy", source, Target, "--password-env", "TABULO_PW", "--log", Log,
                               "--report", report, "--save", saved, "--load", "replace"},
                              env);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Rows(Target, "t"), 2);
  // The password must appear in none of stdout, stderr, the log, the report or the saved session.
  for (const std::string& text : {r.Out, r.Err, ReadFile(Log), ReadFile(report), ReadFile(saved)})
    EXPECT_FALSE(Contains(text, password)) << text;
  // The saved session keeps the password as the window does: enciphered,
  // in a file for its owner only; it runs the same copy again.
  EXPECT_EQ(fs::status(saved).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  // No environment variable is given here, so the rerun takes the password from the saved session.
  r = Run({"session=" + saved, "logfile=" + Log});
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(Rows(Target, "t"), 2);
  EXPECT_FALSE(Contains(ReadFile(Log), password));

  // A named variable that is absent is refused with its own message.
  r = Run({"copy", source, Target, "--password-env", "NO_SUCH_VARIABLE_X"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(Contains(r.Err, "the environment has no variable of that name")) << r.Err;
}

// On a terminal the password is asked for, and the copy goes on with it.
TEST_F(CopyCommandTest, PasswordIsAskedForOnATerminal) {
  // The test needs script(1) to give the program a terminal, and skips without it.
  if (RunShell("command -v script").ExitCode != 0) GTEST_SKIP() << "no script(1) for a terminal";
  const std::string password = "Tty-0b7e2d41-secret";
  const std::string source = Dir.File("enc.db");
  sqlite3* db = OpenEncryptedDatabase(source, "leAES256", password,
                                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ASSERT_EQ(sqlite3_exec(db, "create table t(id integer primary key); insert into t values (1);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // script(1) gives the program a terminal whose input is the piped line.
  RunResult r = RunShell("printf '%s\\n' '" + password + "' | XDG_CONFIG_HOME='" + ConfigHome() +
                         "' script -qec \"'" TABULO_EXE "' copy '" + source + "' '" + Target +
                         "'\" /dev/null");
  EXPECT_EQ(r.ExitCode, 0) << r.Out << r.Err;
  // The prompt names the enciphered source and is seen on the terminal's output.
  EXPECT_TRUE(Contains(r.Out, "Password for " + source + ": ")) << r.Out;
  EXPECT_EQ(Rows(Target, "t"), 1);
}

TEST_F(CopyCommandTest, HelpShowsTheCopyForms) {
  // copy --help shows the copy forms and the --password-env option.
  RunResult r = Run({"copy", "--help"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_TRUE(Contains(r.Out, "copy SOURCE.db TARGET.db [TABLE | SOURCE:TARGET ...]")) << r.Out;
  EXPECT_TRUE(Contains(r.Out, "--password-env NAME")) << r.Out;
  // The general --help also lists the copy form and the report= session argument.
  r = Run({"--help"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_TRUE(Contains(r.Out, "copy SOURCE.db TARGET.db")) << r.Out;
  EXPECT_TRUE(Contains(r.Out, "report=FILE.json")) << r.Out;
}

}  // namespace
