#!/usr/bin/env python3
"""Conversion benchmark: Tabulo's command line against the tools a user would
use instead, on the same input in one run.

Contenders
  tabulo-1000   tabulo session=<file>, the default 1000 rows per transaction
  tabulo-bulk   the same with config.ini [DBWrite] RowsPerTransaction set
                above the row count (one transaction)
  sqlite3       the sqlite3 shell: ATTACH, then INSERT INTO ... SELECT in one
                transaction
  sqlite3-rows  case 2 only: the same with "WHERE 1", which keeps SQLite from
                copying the records whole, so that it builds every row anew as
                any copy that changes a value must (the floor of case 2)
  python-1000   Python's sqlite3 module, fetchmany + executemany, a commit
                every 1000 rows
  python-bulk   the same in one transaction
  tabulo-b-1000, tabulo-b-bulk
                with --tabulo-b PATH: a second tabulo program (say, the one
                before a change) beside the first, wherever tabulo runs

Cases 1-5 run into a pre-created target table ("pre") and into a table the
tool creates ("new"); cases 7-9 into pre-created tables only.
  1  1,000,000 rows x 8 columns: integer key, two integers, two reals, two
     texts of 10-100 characters, one date text
  2  the same with four date columns in four notations, "auto detect"
  3  200 tables x 5,000 rows as one tables-to-tables session
  4  case 1 from an AES-256 enciphered source into an enciphered target; the
     sqlite3 shell and Python cannot open these files, so they copy the plain
     copy of the same data (their figures are the plain baseline)
  5  case 4 with SQLCipher 4 files (the format new files with a password get)
  6  the cost of verify=true: case 1 into the pre-created table, verify off
     and on, copied inside SQLite at 1000 rows per commit and with commit=all
     (one transaction), and row by row (the source in WAL mode) at both; the
     run with verify takes at most 1.35 times the run without it
  7  case 1's columns at 10,000,000 rows, tabulo-bulk and sqlite3 only: the
     time against case 1's tabulo-bulk time of the same run (at most 10.5
     times) and the same peak memory (at most 1.1 times case 1's + 2 MiB)
  8  200 columns (integer, real and text in turn, after an integer key) x
     100,000 rows: tabulo-bulk at most 1.5 times the shell
  9  2,000 tables x 100 rows of case 1's columns as one tables-to-tables
     session: tabulo-bulk at most 4 times the shell copying the tables one
     by one in one transaction
  10 a database copied whole, "tabulo copy SOURCE NEW.db" (no table named):
     1,000,000 rows in four tables joined by foreign keys (one WITHOUT ROWID
     with a composite key), with an index, a view and a trigger, into a new
     file; tabulo-bulk at most 1.3 times a shell script that makes the
     tables with the source's SQL, copies them with INSERT ... SELECT and
     makes the index, view and trigger, in one transaction. sqlite3-backup
     (the shell's ".backup", a copy of the pages) is shown beside it
  11 with --wizard-run PATH (bench_wizard_run): the window's run of a
     1,000,000-row session against the command line's run of the same file,
     at most 1.1 times, the window answering within 100 ms throughout

--scale scales the rows of every case (case 9: its number of tables).

Generated sources and the empty targets ("templates") are kept in the data
folder (--data, default build/bench-data) and used again by later runs; a
file's name holds its shape, its row count and a digest of how it is made,
so a changed generator makes new files (delete the folder to reclaim the
space). The targets of the runs live in a temporary folder, removed after
the run unless --keep names one.

Every run starts from a fresh copy of the target; the contenders alternate
within each repeat (the order rotates), and the figures are medians over the
repeats. The first run of each contender is checked: row counts, and for the
plain one-table cases every non-date value against the source.

Usage: convert_bench.py --tabulo build/src/tabulo --encrypt build/bench/bench_encrypt_copy
                        [--scale 1] [--repeats 3] [--cases 1,2,3,4,5,6,7,8,9,10]
                        [--variants pre,new] [--data DIR] [--keep DIR]
                        [--tabulo-b OTHER_TABULO]
"""
import argparse
import hashlib
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
PASSWORD = "bench-Pa55word"
BULK_ROWS = 1000000000
CONTENDERS = ["tabulo-1000", "tabulo-bulk", "sqlite3", "python-1000", "python-bulk"]
ALL_CASES = "1,2,3,4,5,6,7,8,9,10,11"
MIB = 1024 * 1024
GIB = 1024 * MIB

# The goals: tabulo-bulk / sqlite3 at most this, per case.
BULK_GOALS = {"1": 1.3, "2": 2.0, "8": 1.5, "9": 4.0, "10": 1.3}
# Case 6: verify on at most this times the same copy without it.
VERIFY_GOAL = 1.35
VERIFY_PATHS = ("inside SQLite 1000", "inside SQLite all", "row by row 1000", "row by row all")
# Case 11: the window's run at most this times the command line's, and the
# longest gap between two rounds of the window's events in milliseconds.
WINDOW_GOAL, WINDOW_GAP_MS = 1.1, 100
# Case 7: the 10-times-larger copy takes at most this many times case 1's.
GROWTH_GOAL = 10.5
# Case 7: its peak memory is at most this factor of case 1's plus this slack.
PEAK_FACTOR, PEAK_SLACK_MIB = 1.1, 2.0

COLUMNS_1 = ("id INTEGER PRIMARY KEY, i1 INTEGER, i2 INTEGER, r1 REAL, r2 REAL, "
             "s1 TEXT, s2 TEXT, d1 DATE")
COLUMNS_2 = COLUMNS_1 + ", d2 DATE, d3 DATE, d4 DATE"
PLAIN_COLUMNS = ["i1", "i2", "r1", "r2", "s1", "s2"]

# A random text of 10 to 100 characters.
TEXT = "lower(substr(hex(randomblob(50)), 1, 10 + abs(random()) % 91))"
DAY = "date('1990-01-01', '+' || (abs(random()) % 12000) || ' days')"
VALUES_1 = ("i, abs(random()) % 1000000, random() % 10000000000, "
            "(abs(random()) % 100000000) / 100.0, random() / 1048576.0, "
            + TEXT + ", " + TEXT + ", " + DAY)
# Day first with dots, month first with slashes, and a date with a time: each
# column has its own notation, found by "auto detect".
VALUES_2 = (VALUES_1 + ", strftime('%d.%m.%Y', " + DAY + "), strftime('%m/%d/%Y', " + DAY
            + "), strftime('%Y-%m-%d %H:%M:%S', " + DAY + ", '+' || (abs(random()) % 86400) "
            "|| ' seconds')")

WIDE_COLUMNS = ["c%03d" % n for n in range(1, 201)]
WIDE_TYPES = ["INTEGER", "REAL", "TEXT"]
WIDE_VALUES = ["abs(random()) % 1000000", "(abs(random()) % 100000000) / 100.0",
               "lower(hex(randomblob(5)))"]


class Shape:
    """The columns of a generated table, the SQL values of its row number i,
    the columns compared with the source after a run, and about how many
    bytes a row takes in the file (for the free-space check)."""

    def __init__(self, tag, columns, values, checked, row_bytes):
        self.tag, self.columns, self.values = tag, columns, values
        self.checked, self.row_bytes = checked, row_bytes


PLAIN = Shape("plain8", COLUMNS_1, VALUES_1, PLAIN_COLUMNS, 180)
DATES = Shape("dates11", COLUMNS_2, VALUES_2, PLAIN_COLUMNS, 240)
WIDE = Shape("wide200",
             "id INTEGER PRIMARY KEY, " + ", ".join(
                 "%s %s" % (c, WIDE_TYPES[n % 3]) for n, c in enumerate(WIDE_COLUMNS)),
             "i, " + ", ".join(WIDE_VALUES[n % 3] for n in range(len(WIDE_COLUMNS))),
             WIDE_COLUMNS, 2200)

# Case 10's tables, parents first: name, share of the rows in thousandths
# (the last table takes the rest), definition, and the values of its row i,
# where {customer}, {product} and {orders} stand for those tables' row counts.
WHOLE_TABLES = [
    ("customer", 100,
     "CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT NOT NULL, city TEXT, joined DATE)",
     "i, " + TEXT + ", " + TEXT + ", " + DAY),
    ("product", 10,
     "CREATE TABLE product (code TEXT PRIMARY KEY, title TEXT, price REAL CHECK (price >= 0))"
     " WITHOUT ROWID",
     "'P' || i, " + TEXT + ", (abs(random()) % 100000) / 100.0"),
    ("orders", 290,
     "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL"
     " REFERENCES customer(id), placed DATE, total REAL)",
     "i, 1 + abs(random()) % {customer}, " + DAY + ", (abs(random()) % 10000000) / 100.0"),
    ("line", None,
     "CREATE TABLE line (order_id INTEGER NOT NULL REFERENCES orders(id), n INTEGER NOT NULL,"
     " product TEXT REFERENCES product(code), qty INTEGER, PRIMARY KEY (order_id, n))"
     " WITHOUT ROWID",
     "1 + (i - 1) % {orders}, 1 + (i - 1) / {orders}, 'P' || (1 + abs(random()) % {product}),"
     " 1 + abs(random()) % 20"),
]
WHOLE_OBJECTS = [
    "CREATE INDEX orders_customer ON orders (customer_id)",
    "CREATE VIEW customer_total AS SELECT customer_id, sum(total) AS total FROM orders"
    " GROUP BY customer_id",
    "CREATE TRIGGER line_total AFTER INSERT ON line BEGIN UPDATE orders SET total = total +"
    " NEW.qty WHERE id = NEW.order_id; END",
]
WHOLE = Shape("whole4", "; ".join(t[2] for t in WHOLE_TABLES) + "; " + "; ".join(WHOLE_OBJECTS),
              " | ".join(t[3] for t in WHOLE_TABLES), [], 120)


def q(name):
    return '"' + name.replace('"', '""') + '"'


def fill_sql(table, rows, shape):
    return ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
            "INSERT INTO %s SELECT %s FROM n" % (rows, q(table), shape.values))


def produce(path, write):
    """Makes a file of the data folder once: write(name) writes it under a
    name of this process, renamed when whole, so that neither a stopped run
    nor a second run beside this one leaves a part-made file under the final
    name. Returns whether the file was made now."""
    if os.path.exists(path):
        return False
    tmp = "%s.%d.part" % (path, os.getpid())
    try:
        write(tmp)
        os.replace(tmp, path)
    except BaseException:
        for suffix in ("", "-journal", "-wal", "-shm"):
            if os.path.exists(tmp + suffix):
                os.remove(tmp + suffix)
        raise
    return True


def gigabytes(size):
    return "%.1f GB" % (size / 1e9)


class Case:
    def __init__(self, key, title, tables, rows, shape=PLAIN, cipher=None,
                 contenders=CONTENDERS, variants=None):
        self.key, self.title, self.tables, self.rows = key, title, tables, rows
        self.shape, self.cipher, self.contenders = shape, cipher, contenders
        self.variants = variants  # None: as --variants says

    @property
    def encrypted(self):
        return self.cipher is not None

    @property
    def four_dates(self):
        return self.shape is DATES

    @property
    def cipher_tag(self):
        """Part of the names of this case's enciphered files."""
        return {"leAES256": "aes", "SQLCipher 4": "sqlcipher4"}[self.cipher]

    @property
    def columns(self):
        return self.shape.columns

    @property
    def total_rows(self):
        return self.rows * len(self.tables)

    @property
    def file_bytes(self):
        """About the size of a file holding all the rows of this case."""
        return self.total_rows * self.shape.row_bytes + len(self.tables) * 8192 + MIB

    def with_rows(self, rows):
        return Case(self.key, self.title, self.tables, rows, self.shape, self.cipher,
                    self.contenders, self.variants)

    whole = False


class WholeCase(Case):
    """A database copied whole into a new file: rows is the sum over its
    tables (WHOLE_TABLES), split by their shares."""

    whole = True

    def __init__(self, key, title, rows, contenders):
        Case.__init__(self, key, title, [t[0] for t in WHOLE_TABLES], rows, WHOLE,
                      contenders=contenders, variants=["new"])

    @property
    def total_rows(self):
        return self.rows

    def table_rows(self):
        """Rows per table, in WHOLE_TABLES' order."""
        counts = [max(10, self.rows * t[1] // 1000) for t in WHOLE_TABLES[:-1]]
        return counts + [max(10, self.rows - sum(counts))]

    def with_rows(self, rows):
        return WholeCase(self.key, self.title, rows, self.contenders)


def make_cases(scale):
    big = max(1000, int(1000000 * scale))
    per_table = max(50, int(5000 * scale))
    tables200 = ["t%03d" % i for i in range(1, 201)]
    wide_rows = max(1000, int(100000 * scale))
    tables2000 = ["t%04d" % i for i in range(1, max(20, int(2000 * scale)) + 1)]
    return {
        "1": Case("1", "%d rows x 8 columns" % big, ["t"], big),
        "2": Case("2", "%d rows, four date columns, auto detect" % big, ["t"], big, DATES,
                  contenders=CONTENDERS + ["sqlite3-rows"]),
        "3": Case("3", "200 tables x %d rows" % per_table, tables200, per_table),
        "4": Case("4", "%d rows, AES-256 source and target" % big, ["t"], big, cipher="leAES256"),
        "5": Case("5", "%d rows, SQLCipher 4 source and target" % big, ["t"], big,
                  cipher="SQLCipher 4"),
        "7": Case("7", "%d rows x 8 columns" % (10 * big), ["t"], 10 * big,
                  contenders=["tabulo-bulk", "sqlite3"], variants=["pre"]),
        "8": Case("8", "%d rows x 200 columns" % wide_rows, ["t"], wide_rows, WIDE,
                  contenders=["tabulo-1000", "tabulo-bulk", "sqlite3"], variants=["pre"]),
        "9": Case("9", "%d tables x 100 rows" % len(tables2000), tables2000, 100,
                  contenders=["tabulo-1000", "tabulo-bulk", "sqlite3"], variants=["pre"]),
        "10": WholeCase("10", "a database of %d rows in 4 tables copied whole" % big, big,
                        ["tabulo-1000", "tabulo-bulk", "sqlite3", "sqlite3-backup"]),
    }


class Bench:
    def __init__(self, args):
        self.args = args
        self.tabulo = os.path.abspath(args.tabulo)
        self.tabulo_b = os.path.abspath(args.tabulo_b) if args.tabulo_b else None
        self.encrypt = os.path.abspath(args.encrypt)
        self.wizard_run = os.path.abspath(args.wizard_run) if args.wizard_run else None
        self.data = os.path.abspath(args.data)
        os.makedirs(self.data, exist_ok=True)
        self.dir = args.keep or tempfile.mkdtemp(prefix="tabulo-convert-bench-")
        os.makedirs(self.dir, exist_ok=True)
        self.configs = {
            "1000": self.config_folder("cfg1000", 1000),
            "bulk": self.config_folder("cfgbulk", BULK_ROWS),
        }

    def path(self, *parts):
        """A file of this run (removed after it unless --keep)."""
        return os.path.join(self.dir, *parts)

    def data_path(self, name):
        """A file of the data folder, kept between runs."""
        return os.path.join(self.data, name)

    def config_folder(self, name, rows_per_transaction):
        folder = self.path(name)
        os.makedirs(os.path.join(folder, "Tabulo"), exist_ok=True)
        with open(os.path.join(folder, "Tabulo", "config.ini"), "w") as f:
            f.write("[DBWrite]\nRowsPerTransaction=%d\n" % rows_per_transaction)
        with open(os.path.join(folder, "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="%s"\n' % self.path("documents"))
        return folder

    def contenders(self, case, only=None):
        """The contenders of a case, each tabulo one followed by its tabulo-b
        twin when a second program is given."""
        result = []
        for c in only or case.contenders:
            result.append(c)
            if self.tabulo_b and c.startswith("tabulo-"):
                result.append("tabulo-b-" + c[len("tabulo-"):])
        return result

    # --- data -------------------------------------------------------------

    def source_names(self, case, rows=None):
        """The plain source of a case in the data folder, and the file a
        tabulo run reads (the enciphered copy for an enciphered case)."""
        rows = rows or case.rows
        digest = hashlib.sha1((case.shape.columns + "\n" + case.shape.values + "\n"
                               + ",".join(case.tables)).encode()).hexdigest()[:8]
        plain = self.data_path("%s-%dx%d-%s.db" % (case.shape.tag, len(case.tables), rows, digest))
        secret = plain[:-3] + "-%s.db" % case.cipher_tag if case.encrypted else plain
        return plain, secret

    def wal_name(self, case):
        return self.source_names(case)[0][:-3] + "-wal.db"

    def data_files(self, case_keys, cases):
        """The data-folder files (path, estimated bytes) the chosen cases use."""
        files = []

        def add(case, rows=None):
            plain, secret = self.source_names(case, rows)
            size = case.with_rows(rows or case.rows).file_bytes
            files.append((plain, size))
            if secret != plain:
                files.append((secret, size))

        for key in case_keys:
            if key == "11":
                continue
            if key == "6":
                add(cases["1"])
                files.append((self.wal_name(cases["1"]), cases["1"].file_bytes))
                continue
            add(cases[key])
            if key == "1":
                add(cases["1"], max(1000, cases["1"].rows // 10))
            if key == "7" and not self.case1_pre_runs(case_keys):
                add(cases["1"])
        return files

    def case1_pre_runs(self, case_keys):
        return "1" in case_keys and "pre" in self.args.variants.split(",")

    def check_space(self, case_keys, cases):
        """Stops before any work when the files to generate and the largest
        target of a run do not fit on the disk."""
        missing = {}
        for path, size in self.data_files(case_keys, cases):
            if not os.path.exists(path):
                missing[path] = size
        target = max([cases[k if k != "6" else "1"].file_bytes for k in case_keys if k != "11"]
                     + [MIB])
        margin = 200 * MIB
        need_data = sum(missing.values())
        data_dev, run_dev = os.stat(self.data).st_dev, os.stat(self.dir).st_dev
        folders = ([(self.data, need_data + target + margin)] if data_dev == run_dev else
                   [(self.data, need_data + margin), (self.dir, target + margin)])
        for folder, need in folders:
            free = shutil.disk_usage(folder).free
            if free < need:
                raise SystemExit(
                    "Not enough free disk space: the benchmark needs about %s in %s "
                    "(%s of sources to generate in the data folder %s, %s for the largest "
                    "target of a run in %s), and %s are free. Free some space, or choose "
                    "fewer cases (--cases), a smaller --scale or another --data folder."
                    % (gigabytes(need), folder, gigabytes(need_data), self.data,
                       gigabytes(target), self.dir, gigabytes(free)))
        if missing:
            print("Generating %d source file(s), about %s, in %s"
                  % (len(missing), gigabytes(need_data), self.data))

    def make_source(self, case, rows=None):
        plain, secret = self.source_names(case, rows)

        def generate(tmp):
            db = sqlite3.connect(tmp, isolation_level=None)
            db.execute("PRAGMA journal_mode = OFF")
            db.execute("BEGIN")
            if case.whole:
                self.fill_whole(db, case.with_rows(rows or case.rows))
            else:
                for table in case.tables:
                    db.execute("CREATE TABLE %s (%s)" % (q(table), case.columns))
                    db.execute(fill_sql(table, rows or case.rows, case.shape))
            db.execute("COMMIT")
            db.close()

        start = time.perf_counter()
        if produce(plain, generate):
            print("(generated %s, %.0f MB, in %.0f s)" % (
                os.path.basename(plain), os.path.getsize(plain) / 1e6, time.perf_counter() - start))
            sys.stdout.flush()
        if secret != plain:
            self.encipher(plain, secret, case.cipher)
        return plain, secret

    @staticmethod
    def fill_whole(db, case):
        """Case 10's tables, rows, index, view and trigger (made last, so that
        it does not fire while the rows go in)."""
        counts = dict(zip(case.tables, case.table_rows()))
        for (name, _, definition, values), rows in zip(WHOLE_TABLES, case.table_rows()):
            db.execute(definition)
            db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                       "WHERE i < %d) INSERT INTO %s SELECT %s FROM n"
                       % (rows, q(name), values.format(**counts)))
        for sql in WHOLE_OBJECTS:
            db.execute(sql)

    def whole_script(self, source):
        """The shell's copy of a whole database: each table made with the
        source's SQL and filled, parents first, then the other objects."""
        db = sqlite3.connect(source)
        objects = db.execute("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL "
                             "ORDER BY type <> 'table', rowid").fetchall()
        db.close()
        lines = [".bail on", "ATTACH '%s' AS s;" % source.replace("'", "''"), "BEGIN;"]
        for kind, name, sql in objects:
            lines.append(sql + ";")
            if kind == "table":
                lines.append("INSERT INTO main.%s SELECT * FROM s.%s;" % (q(name), q(name)))
        lines.append("COMMIT;")
        file = self.path("whole.sql")
        with open(file, "w") as f:
            f.write("\n".join(lines) + "\n")
        return file

    def encipher(self, plain, secret, cipher):
        produce(secret, lambda tmp: subprocess.run([self.encrypt, plain, tmp, PASSWORD, cipher],
                                                   check=True))

    def make_template(self, case, variant, encrypted):
        """The target as each run finds it: the tables exist ("pre") or not ("new")."""
        if variant == "pre":
            digest = hashlib.sha1((case.columns + "\n" + ",".join(case.tables))
                                  .encode()).hexdigest()[:8]
            plain = self.data_path("%s-%dtables-target-%s.db"
                                   % (case.shape.tag, len(case.tables), digest))
        else:
            plain = self.data_path("empty-target.db")

        def create(tmp):
            db = sqlite3.connect(tmp, isolation_level=None)
            if variant == "pre":
                db.execute("BEGIN")
                for table in case.tables:
                    db.execute("CREATE TABLE %s (%s)" % (q(table), case.columns))
                db.execute("COMMIT")
            else:
                db.execute("PRAGMA user_version = 0")
            db.close()

        produce(plain, create)
        if not encrypted:
            return plain
        template = plain[:-3] + "-%s.db" % case.cipher_tag
        self.encipher(plain, template, case.cipher)
        return template

    # --- session files ----------------------------------------------------

    def session_file(self, case, variant, source, target):
        lines = ["[Load]"]
        date_cols = ["d1", "d2", "d3", "d4"] if case.four_dates else []
        names = ["id", "i1", "i2", "r1", "r2", "s1", "s2", "d1"] + date_cols[1:]
        if variant == "pre" and len(case.tables) == 1:
            ext = "uld"
            # Into the existing table; the date columns "auto detect" in case 2.
            fields = "|".join(
                "%s;;%s;" % (n, "auto detect" if n in date_cols else "") for n in names)
            lines += ["ConvertType=TableToTable", "SourceType=Table", "DestType=Table",
                      "SourceStoreType=", "SourceTable=t", "DestTable=t", "LoadType=Append",
                      "DestFields=" + (fields if case.four_dates else "")]
        else:
            ext = "ula"
            dest = (lambda t: t) if variant == "pre" else (lambda t: "To Be Created")
            lines += ["ConvertType=TableSetToTableSet", "SourceType=TableSet",
                      "DestType=TableSet", "SourceStoreType=",
                      "SelectedItems=" + ",".join(case.tables), "LoadType=Append",
                      "TableMaps=" + "|".join("-1;%s;%s" % (t, dest(t)) for t in case.tables)]
            if case.four_dates:
                fmap = "|".join("-1;%s;%s;%s;%s" % (n, n, "auto detect" if n in date_cols else "",
                                                    "-1" if n == "id" else "0") for n in names)
                lines.append("FieldsMaps=" + ",".join("%s=%s" % (t, fmap) for t in case.tables))
        lines += ["LoadRowsType=All", "ErrorsToAllow=0", "[SourceDB]", "Database=" + source]
        if case.encrypted:
            lines.append("Password=" + PASSWORD)
        lines += ["[TargetDB]", "Database=" + target]
        if case.encrypted:
            lines.append("Password=" + PASSWORD)
        file = self.path("case%s-%s.%s" % (case.key, variant, ext))
        with open(file, "w") as f:
            f.write("\r\n".join(lines) + "\r\n")
        return file

    def sqlite3_script(self, case, variant, source, rows=False):
        lines = [".bail on", "ATTACH '%s' AS s;" % source.replace("'", "''"), "BEGIN;"]
        for table in case.tables:
            if variant == "new":
                lines.append("CREATE TABLE main.%s (%s);" % (q(table), case.columns))
            lines.append("INSERT INTO main.%s SELECT * FROM s.%s%s;"
                         % (q(table), q(table), " WHERE 1" if rows else ""))
        lines.append("COMMIT;")
        file = self.path("case%s-%s%s.sql" % (case.key, variant, "-rows" if rows else ""))
        with open(file, "w") as f:
            f.write("\n".join(lines) + "\n")
        return file

    # --- runs -------------------------------------------------------------

    def command(self, contender, case, variant, plain_source, source, target):
        """Argument list, environment and standard input of one run."""
        env = dict(os.environ)
        if contender.startswith("tabulo"):
            program = self.tabulo_b if contender.startswith("tabulo-b-") else self.tabulo
            env["XDG_CONFIG_HOME"] = self.configs[contender.rsplit("-", 1)[1]]
            if case.whole:
                return [program, "copy", source, target], env, None
            session = self.session_file(case, variant, source, target)
            log = self.path("tabulo.log")
            return [program, "session=" + session, "logfile=" + log], env, None
        if contender == "sqlite3-backup":
            return ["sqlite3", plain_source, ".backup '%s'" % target.replace("'", "''")], env, None
        if case.whole and contender == "sqlite3":
            return ["sqlite3", target], env, self.whole_script(plain_source)
        if contender in ("sqlite3", "sqlite3-rows"):
            return ["sqlite3", target], env, self.sqlite3_script(
                case, variant, plain_source, contender == "sqlite3-rows")
        per_commit = "1000" if contender == "python-1000" else "0"
        return ([sys.executable, os.path.join(HERE, "py_copy.py"), plain_source, target,
                 per_commit, "1" if variant == "new" else "0"] + case.tables, env, None)

    def fresh_target(self, template):
        """The target of a run: a copy of template, or no file for None."""
        target = self.path("run-target.db")
        for suffix in ("", "-journal", "-wal", "-shm"):
            if os.path.exists(target + suffix):
                os.remove(target + suffix)
        if template:
            shutil.copyfile(template, target)
        return target

    def timed(self, argv, env, stdin_file=None):
        """Runs one contender: seconds, peak MiB and exit code. GNU time
        reports the peak memory of the contender alone; a child forked
        straight from this script would count this script's pages."""
        stdin = open(stdin_file) if stdin_file else subprocess.DEVNULL
        peak_file = self.path("run.peak")
        argv = ["/usr/bin/time", "-f", "%M", "-o", peak_file] + argv
        try:
            with open(self.path("run.out"), "w") as out:
                start = time.perf_counter()
                code = subprocess.call(argv, env=env, stdin=stdin, stdout=out,
                                       stderr=subprocess.STDOUT)
                elapsed = time.perf_counter() - start
        finally:
            if stdin_file:
                stdin.close()
        with open(peak_file) as f:
            peak_kib = int(f.read().split()[-1])
        return elapsed, peak_kib / 1024.0, code

    def run_output(self):
        with open(self.path("run.out")) as f:
            return f.read()[-2000:]

    def run_once(self, contender, case, variant, plain_source, source, check):
        encrypted = case.encrypted and contender.startswith("tabulo")
        target = self.fresh_target(
            None if case.whole else self.make_template(case, variant, encrypted))
        argv, env, stdin_file = self.command(contender, case, variant, plain_source, source, target)
        elapsed, peak, code = self.timed(argv, env, stdin_file)
        if code != 0:
            raise SystemExit("%s on case %s/%s ended with exit code %d:\n%s"
                             % (contender, case.key, variant, code, self.run_output()))
        if check and not encrypted:
            self.check(case, plain_source, target, contender)
        return elapsed, peak

    def check(self, case, source, target, contender):
        if case.whole:
            return self.check_whole(case, source, target, contender)
        db = sqlite3.connect(target)
        db.execute("ATTACH ? AS s", (source,))
        for table in case.tables:
            n = db.execute("SELECT count(*) FROM main.%s" % q(table)).fetchone()[0]
            if n != case.rows:
                raise SystemExit("%s: case %s table %s has %d rows, expected %d"
                                 % (contender, case.key, table, n, case.rows))
        if len(case.tables) == 1:
            t = q(case.tables[0])
            differ = " OR ".join("a.%s IS NOT b.%s" % (c, c) for c in case.shape.checked)
            bad = db.execute("SELECT count(*) FROM s.%s a JOIN main.%s b USING (id) WHERE %s"
                             % (t, t, differ)).fetchone()[0]
            if bad:
                raise SystemExit("%s: case %s: %d rows differ from the source" % (contender, case.key, bad))
        db.close()

    def check_whole(self, case, source, target, contender):
        """Every table with the source's rows, the view and the trigger there,
        the foreign keys clean."""
        db = sqlite3.connect(target)
        db.execute("ATTACH ? AS s", (source,))
        for table, rows in zip(case.tables, case.table_rows()):
            n = db.execute("SELECT count(*) FROM main.%s" % q(table)).fetchone()[0]
            differ = db.execute("SELECT count(*) FROM (SELECT * FROM s.%s EXCEPT SELECT * FROM "
                                "main.%s)" % (q(table), q(table))).fetchone()[0]
            if n != rows or differ:
                raise SystemExit("%s: case %s table %s has %d rows (%d differ from the source), "
                                 "expected %d" % (contender, case.key, table, n, differ, rows))
        kinds = "SELECT group_concat(type || ' ' || name) FROM (SELECT type, name FROM %s " \
                "WHERE type IN ('view', 'trigger') ORDER BY name)"
        made, wanted = (db.execute(kinds % m).fetchone()[0]
                        for m in ("main.sqlite_master", "s.sqlite_master"))
        if made != wanted:
            raise SystemExit("%s: case %s made %s, the source holds %s"
                             % (contender, case.key, made, wanted))
        if db.execute("PRAGMA main.foreign_key_check").fetchall():
            raise SystemExit("%s: case %s: foreign_key_check finds rows" % (contender, case.key))
        db.close()

    def run_case(self, case, variant, only=None):
        """Median seconds and peak MiB of each contender."""
        contenders = self.contenders(case, only)
        plain, source = self.make_source(case)
        times = {c: [] for c in contenders}
        peaks = {c: [] for c in contenders}
        for r in range(self.args.repeats):
            order = contenders[r % len(contenders):] + contenders[:r % len(contenders)]
            for contender in order:
                elapsed, peak = self.run_once(contender, case, variant, plain, source, check=(r == 0))
                times[contender].append(elapsed)
                peaks[contender].append(peak)
        return {c: (statistics.median(times[c]), max(peaks[c])) for c in contenders}

    def verify_cost(self, case):
        """Median seconds and peak MiB of tabulo on case 1 ("pre"), verify off
        and on, inside SQLite and row by row, at 1000 rows per commit and in
        one transaction (commit=all)."""
        plain, source = self.make_source(case)
        wal = self.wal_name(case)

        def copy_in_wal_mode(tmp):
            shutil.copyfile(plain, tmp)
            db = sqlite3.connect(tmp)
            db.execute("PRAGMA journal_mode = wal")
            db.close()

        produce(wal, copy_in_wal_mode)
        runs = [(path, verify) for path in VERIFY_PATHS for verify in ("false", "true")]
        times = {r: [] for r in runs}
        peaks = {r: [] for r in runs}
        for rep in range(self.args.repeats):
            for path, verify in runs[rep % len(runs):] + runs[:rep % len(runs)]:
                src = plain if path.startswith("inside SQLite") else wal
                target = self.fresh_target(self.make_template(case, "pre", False))
                session = self.session_file(case, "pre", src, target)
                env = dict(os.environ)
                env["XDG_CONFIG_HOME"] = self.configs["1000"]
                commit = ["commit=all"] if path.endswith("all") else []
                elapsed, peak, code = self.timed(
                    [self.tabulo, "session=" + session, "verify=" + verify,
                     "logfile=" + self.path("tabulo.log")] + commit, env)
                if code != 0:
                    raise SystemExit("verify=%s %s ended with exit code %d:\n%s"
                                     % (verify, path, code, self.run_output()))
                peaks[(path, verify)].append(peak)
                times[(path, verify)].append(elapsed)
        return {r: (statistics.median(times[r]), max(peaks[r])) for r in runs}

    def window_run(self, rows):
        """bench_wizard_run's figures: command line and window seconds
        (medians of 3), events per second and the longest gap in ms."""
        out = subprocess.run([self.wizard_run, self.tabulo, str(rows)], capture_output=True,
                             text=True, env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
        if out.returncode != 0:
            raise SystemExit("bench_wizard_run ended with exit code %d:\n%s"
                             % (out.returncode, (out.stdout + out.stderr)[-2000:]))
        figures = {}
        for line in out.stdout.splitlines():
            if line.startswith("command line:"):
                figures["cmd"] = float(line.split()[2])
            elif line.startswith("window:"):
                figures["window"] = float(line.split()[1])
            elif line.startswith("window events handled:"):
                words = line.split()
                figures["rate"] = float(words[3])
                figures["gap"] = float(words[8])
        if len(figures) != 4:
            raise SystemExit("bench_wizard_run printed no figures:\n" + out.stdout[-2000:])
        return figures

    def memory_growth(self, case):
        """Peak memory of tabulo-1000 on case 1 at a tenth of the rows and at all of them."""
        result = []
        for rows in (max(1000, case.rows // 10), case.rows):
            small = case.with_rows(rows)
            plain, source = self.make_source(small)
            _, peak = self.run_once("tabulo-1000", small, "pre", plain, source, check=True)
            result.append((rows, peak))
        return result


def ratio_line(label, value, limit):
    return "%s %.2f (<= %g %s)" % (label, value, limit, "met" if value <= limit else "MISSED")


def print_case(case, variant, res, seconds, note=""):
    has_python = "python-1000" in res
    has_b = any(c.startswith("tabulo-b-") for c in res)
    print()
    print("Case %s (%s), %s target %s%s%s   [%.0f s]" % (
        case.key, case.title, "pre-created" if variant == "pre" else "new",
        "file" if case.whole else "table",
        "; sqlite3/python copy the plain files" if case.encrypted else "", note, seconds))
    print("  %-14s %9s %11s %9s %10s%s%s" % (
        "contender", "median s", "rows/s", "peak MiB", "/sqlite3",
        " %10s" % "/py same" if has_python else "", " %10s" % "/tabulo" if has_b else ""))
    for c, (t, peak) in res.items():
        line = "  %-14s %9.3f %11.0f %9.1f %10s" % (
            c, t, case.total_rows / t, peak,
            "%.2f" % (t / res["sqlite3"][0]) if "sqlite3" in res else "")
        if has_python:
            same = "python-" + c.rsplit("-", 1)[1] if c.startswith("tabulo") else None
            line += " %10s" % ("%.2f" % (t / res[same][0]) if same else "")
        if has_b:
            twin = "tabulo-" + c[len("tabulo-b-"):] if c.startswith("tabulo-b-") else None
            line += " %10s" % ("%.2f" % (t / res[twin][0]) if twin else "")
        print(line)
    commits = max(1, case.total_rows // 1000)
    costs = []
    for program in ("tabulo", "tabulo-b", "python"):
        if program + "-1000" in res and program + "-bulk" in res:
            costs.append("%s %.2f ms" % (program, 1000 * (
                res[program + "-1000"][0] - res[program + "-bulk"][0]) / commits))
    if costs:
        print("  cost of a commit (1000-row minus bulk, per commit): " + ", ".join(costs))
    sys.stdout.flush()


def print_targets(summary, growth, case7):
    """The goals, each a ratio with its limit, "met" or "MISSED"."""
    print()
    print("Targets")
    for case, variant, res in summary:
        for program in ("tabulo", "tabulo-b"):
            if program + "-bulk" not in res:
                continue
            parts = []
            if program + "-1000" in res:
                parts.append("%s-1000 %.2f s" % (program, res[program + "-1000"][0]))
                if "python-1000" in res:
                    parts.append(ratio_line("%s-1000/python-1000" % program,
                                            res[program + "-1000"][0] / res["python-1000"][0],
                                            0.6))
            if case.key in BULK_GOALS:
                parts.append(ratio_line("%s-bulk/sqlite3" % program,
                                        res[program + "-bulk"][0] / res["sqlite3"][0],
                                        BULK_GOALS[case.key]))
            if "sqlite3-rows" in res and program == "tabulo":
                parts.append("floor sqlite3-rows/sqlite3 %.2f"
                             % (res["sqlite3-rows"][0] / res["sqlite3"][0]))
            if case.key == "7" and case7:
                parts += growth_parts(program + "-bulk", *case7)
            peak = max(p for c, (_, p) in res.items() if c.rsplit("-", 1)[0] == program)
            parts.append("%s peak %.1f MiB (< 64 %s)" % (program, peak,
                                                         "met" if peak < 64 else "MISSED"))
            print("  case %s/%s: %s" % (case.key, variant, "; ".join(parts)))
    if growth:
        print("  tabulo peak memory, case 1: " + ", ".join("%d rows %.1f MiB" % g for g in growth))


def growth_parts(name, big, res, base, base_rows):
    """Case 7 against case 1: time and peak memory of one contender."""
    (t10, p10), (t1, p1) = res[name], base[name]
    limit = PEAK_FACTOR * p1 + PEAK_SLACK_MIB
    return [ratio_line("%s %d rows/%d rows (%.2f s/%.2f s)" % (name, big.rows, base_rows, t10, t1),
                       t10 / t1, GROWTH_GOAL),
            "%s peak %.1f MiB at %d rows, %.1f MiB at %d rows (<= %.1f %s)"
            % (name, p10, big.rows, p1, base_rows, limit, "met" if p10 <= limit else "MISSED")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tabulo", required=True)
    parser.add_argument("--encrypt", required=True)
    parser.add_argument("--tabulo-b", help="a second tabulo program measured beside the first")
    parser.add_argument("--wizard-run", help="bench_wizard_run, for case 11")
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--cases", default=ALL_CASES)
    parser.add_argument("--variants", default="pre,new",
                        help="for cases 1-5; cases 7-9 run into pre-created tables only")
    parser.add_argument("--data", default=os.path.join(REPO, "build", "bench-data"),
                        help="folder of the generated sources, kept between runs")
    parser.add_argument("--keep", help="work folder to keep (default: a temporary one, removed)")
    args = parser.parse_args()
    cases = make_cases(args.scale)
    keys = args.cases.split(",")
    unknown = [k for k in keys if k not in cases and k not in ("6", "11")]
    if unknown:
        raise SystemExit("Unknown case %s: the cases are %s" % (",".join(unknown), ALL_CASES))
    for program in filter(None, (args.tabulo, args.tabulo_b)):
        if not os.access(program, os.X_OK):
            raise SystemExit("%s is not an executable program" % program)
    bench = Bench(args)
    print("Conversion benchmark: scale %g, %d repeats, %d cores, %s"
          % (args.scale, args.repeats, os.cpu_count(), time.strftime("%Y-%m-%d %H:%M")))
    print("sqlite3 shell %s, Python %s" % (
        subprocess.run(["sqlite3", "-version"], capture_output=True, text=True).stdout.split()[0],
        sys.version.split()[0]))
    if bench.tabulo_b:
        print("tabulo %s\ntabulo-b %s" % (bench.tabulo, bench.tabulo_b))
    print("data folder %s" % bench.data)
    run_start = time.perf_counter()
    summary, growth, case7 = [], None, None
    try:
        bench.check_space(keys, cases)
        for key in keys:
            if key == "6":
                start = time.perf_counter()
                res = bench.verify_cost(cases["1"])
                print()
                print("Case 6 (%s, verify off and on), pre-created target table   [%.0f s]"
                      % (cases["1"].title, time.perf_counter() - start))
                print("  %-14s %10s %10s %9s %9s" % ("copy", "off s", "on s", "on/off",
                                                     "peak MiB"))
                for path in VERIFY_PATHS:
                    off, on = res[(path, "false")], res[(path, "true")]
                    print("  %-18s %10.3f %10.3f %9.2f %9.1f  (<= %g %s)" % (
                        path, off[0], on[0], on[0] / off[0], max(off[1], on[1]), VERIFY_GOAL,
                        "met" if on[0] / off[0] <= VERIFY_GOAL else "MISSED"))
                sys.stdout.flush()
                continue
            if key == "11":
                if not bench.wizard_run:
                    print()
                    print("Case 11 skipped: no --wizard-run (bench_wizard_run is built with "
                          "the window)")
                    continue
                start = time.perf_counter()
                rows = max(1000, int(1000000 * args.scale))
                w = bench.window_run(rows)
                print()
                print("Case 11 (%d rows, a query into a table; window against command line)"
                      "   [%.0f s]" % (rows, time.perf_counter() - start))
                print("  command line %.2f s, window %.2f s: %s; events %.0f per second, %s"
                      % (w["cmd"], w["window"],
                         ratio_line("window/command line", w["window"] / w["cmd"], WINDOW_GOAL),
                         w["rate"], ratio_line("longest gap ms", w["gap"], WINDOW_GAP_MS)))
                sys.stdout.flush()
                continue
            case = cases[key]
            for variant in case.variants or args.variants.split(","):
                start = time.perf_counter()
                res = bench.run_case(case, variant)
                print_case(case, variant, res, time.perf_counter() - start)
                summary.append((case, variant, res))
            if key == "7":
                # Against case 1 of this run; measured here when it did not run.
                one = cases["1"]
                base = next((r for c, v, r in summary if c.key == "1" and v == "pre"), None)
                if base is None:
                    start = time.perf_counter()
                    base = bench.run_case(one, "pre", ["tabulo-bulk"])
                    print_case(one, "pre", base, time.perf_counter() - start,
                               "; the base of case 7")
                case7 = (case, res, base, one.rows)
            if key == "1":
                growth = bench.memory_growth(case)
        print_targets(summary, growth, case7)
        print()
        print("Whole run %.0f s" % (time.perf_counter() - run_start))
    finally:
        if not args.keep:
            shutil.rmtree(bench.dir, ignore_errors=True)


if __name__ == "__main__":
    main()
