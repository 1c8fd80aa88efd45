#!/usr/bin/env python3
"""Conversion benchmark: Tabulo's command line against the tools a user would
use instead, on the same input in one run.

Contenders
  tabulo-1000   tabulo session=<file>, the default 1000 rows per transaction
  tabulo-bulk   the same with config.ini [DBWrite] RowsPerTransaction set
                above the row count (one transaction)
  sqlite3       the sqlite3 shell: ATTACH, then INSERT INTO ... SELECT in one
                transaction
  python-1000   Python's sqlite3 module, fetchmany + executemany, a commit
                every 1000 rows
  python-bulk   the same in one transaction

Cases (each into a pre-created target table, "pre", and into a table the
tool creates, "new")
  1  1,000,000 rows x 8 columns: integer key, two integers, two reals, two
     texts of 10-100 characters, one date text
  2  the same with four date columns in four notations, "auto detect"
  3  200 tables x 5,000 rows as one tables-to-tables session
  4  case 1 from an AES-256 enciphered source into an enciphered target; the
     sqlite3 shell and Python cannot open these files, so they copy the plain
     copy of the same data (their figures are the plain baseline)
  5  case 4 with SQLCipher 4 files (the format new files with a password get)
  6  the cost of verify=true: case 1 into the pre-created table by tabulo-1000,
     verify off and on, copied inside SQLite and row by row (the source in
     WAL mode); the target is at most 35% above the run without verify

Every run starts from a fresh copy of the target; the contenders alternate
within each repeat (the order rotates), and the figures are medians over the
repeats. The first run of each contender is checked: row counts, and for the
plain cases every non-date value against the source.

Usage: convert_bench.py --tabulo build/src/tabulo --encrypt build/bench/bench_encrypt_copy
                        [--scale 1] [--repeats 3] [--cases 1,2,3,4,5,6] [--variants pre,new]
                        [--keep DIR]
"""
import argparse
import os
import shutil
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PASSWORD = "bench-Pa55word"
BULK_ROWS = 1000000000
CONTENDERS = ["tabulo-1000", "tabulo-bulk", "sqlite3", "python-1000", "python-bulk"]

COLUMNS_1 = ("id INTEGER PRIMARY KEY, i1 INTEGER, i2 INTEGER, r1 REAL, r2 REAL, "
             "s1 TEXT, s2 TEXT, d1 DATE")
COLUMNS_2 = COLUMNS_1 + ", d2 DATE, d3 DATE, d4 DATE"
PLAIN_COLUMNS = ["i1", "i2", "r1", "r2", "s1", "s2"]

# A random text of 10 to 100 characters.
TEXT = "lower(substr(hex(randomblob(50)), 1, 10 + abs(random()) % 91))"
DAY = "date('1990-01-01', '+' || (abs(random()) % 12000) || ' days')"


def q(name):
    return '"' + name.replace('"', '""') + '"'


def fill_sql(table, rows, four_dates):
    values = ("i, abs(random()) % 1000000, random() % 10000000000, "
              "(abs(random()) % 100000000) / 100.0, random() / 1048576.0, "
              + TEXT + ", " + TEXT + ", " + DAY)
    if four_dates:
        # Day first with dots, month first with slashes, and a date with a
        # time: each column has its own notation, found by "auto detect".
        values += (", strftime('%d.%m.%Y', " + DAY + "), strftime('%m/%d/%Y', " + DAY + "), "
                   "strftime('%Y-%m-%d %H:%M:%S', " + DAY + ", '+' || (abs(random()) % 86400) "
                   "|| ' seconds')")
    return ("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
            "INSERT INTO %s SELECT %s FROM n" % (rows, q(table), values))


class Case:
    def __init__(self, key, title, tables, rows, four_dates=False, cipher=None):
        self.key, self.title, self.tables, self.rows = key, title, tables, rows
        self.four_dates, self.cipher = four_dates, cipher

    @property
    def encrypted(self):
        return self.cipher is not None

    @property
    def cipher_tag(self):
        """Part of the names of this case's enciphered files."""
        return {"leAES256": "aes", "SQLCipher 4": "sqlcipher4"}[self.cipher]

    @property
    def columns(self):
        return COLUMNS_2 if self.four_dates else COLUMNS_1

    @property
    def total_rows(self):
        return self.rows * len(self.tables)


def make_cases(scale):
    big = max(1000, int(1000000 * scale))
    per_table = max(50, int(5000 * scale))
    tables200 = ["t%03d" % i for i in range(1, 201)]
    return {
        "1": Case("1", "%d rows x 8 columns" % big, ["t"], big),
        "2": Case("2", "%d rows, four date columns, auto detect" % big, ["t"], big, four_dates=True),
        "3": Case("3", "200 tables x %d rows" % per_table, tables200, per_table),
        "4": Case("4", "%d rows, AES-256 source and target" % big, ["t"], big, cipher="leAES256"),
        "5": Case("5", "%d rows, SQLCipher 4 source and target" % big, ["t"], big,
                  cipher="SQLCipher 4"),
    }


class Bench:
    def __init__(self, args):
        self.args = args
        self.tabulo = os.path.abspath(args.tabulo)
        self.encrypt = os.path.abspath(args.encrypt)
        self.dir = args.keep or tempfile.mkdtemp(prefix="tabulo-convert-bench-")
        os.makedirs(self.dir, exist_ok=True)
        self.configs = {
            "tabulo-1000": self.config_folder("cfg1000", 1000),
            "tabulo-bulk": self.config_folder("cfgbulk", BULK_ROWS),
        }

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def config_folder(self, name, rows_per_transaction):
        folder = self.path(name)
        os.makedirs(os.path.join(folder, "Tabulo"), exist_ok=True)
        with open(os.path.join(folder, "Tabulo", "config.ini"), "w") as f:
            f.write("[DBWrite]\nRowsPerTransaction=%d\n" % rows_per_transaction)
        with open(os.path.join(folder, "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="%s"\n' % self.path("documents"))
        return folder

    # --- data -------------------------------------------------------------

    def make_source(self, case, rows=None):
        rows = rows or case.rows
        plain = self.path("case%s-%d-source.db" % (case.key, rows))
        if not os.path.exists(plain):
            tmp = plain + ".part"
            if os.path.exists(tmp):
                os.remove(tmp)
            db = sqlite3.connect(tmp, isolation_level=None)
            db.execute("PRAGMA journal_mode = OFF")
            db.execute("BEGIN")
            for table in case.tables:
                db.execute("CREATE TABLE %s (%s)" % (q(table), case.columns))
                db.execute(fill_sql(table, rows, case.four_dates))
            db.execute("COMMIT")
            db.close()
            os.rename(tmp, plain)
        if not case.encrypted:
            return plain, plain
        secret = plain[:-3] + "-%s.db" % case.cipher_tag
        if not os.path.exists(secret):
            subprocess.run([self.encrypt, plain, secret, PASSWORD, case.cipher], check=True)
        return plain, secret

    def make_template(self, case, variant, encrypted):
        """The target as each run finds it: the tables exist ("pre") or not ("new")."""
        tag = "-" + case.cipher_tag if encrypted else ""
        name = "case%s-%s-target%s.db" % (case.key, variant, tag)
        template = self.path(name)
        if os.path.exists(template):
            return template
        plain = template[:-len(tag) - 3] + ".db" if encrypted else template
        if not os.path.exists(plain):
            db = sqlite3.connect(plain, isolation_level=None)
            if variant == "pre":
                for table in case.tables:
                    db.execute("CREATE TABLE %s (%s)" % (q(table), case.columns))
            else:
                db.execute("PRAGMA user_version = 0")
            db.close()
        if encrypted:
            subprocess.run([self.encrypt, plain, template, PASSWORD, case.cipher], check=True)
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

    def sqlite3_script(self, case, variant, source):
        lines = [".bail on", "ATTACH '%s' AS s;" % source.replace("'", "''"), "BEGIN;"]
        for table in case.tables:
            if variant == "new":
                lines.append("CREATE TABLE main.%s (%s);" % (q(table), case.columns))
            lines.append("INSERT INTO main.%s SELECT * FROM s.%s;" % (q(table), q(table)))
        lines.append("COMMIT;")
        file = self.path("case%s-%s.sql" % (case.key, variant))
        with open(file, "w") as f:
            f.write("\n".join(lines) + "\n")
        return file

    # --- runs -------------------------------------------------------------

    def command(self, contender, case, variant, plain_source, source, target):
        """Argument list, environment and standard input of one run."""
        env = dict(os.environ)
        if contender.startswith("tabulo"):
            env["XDG_CONFIG_HOME"] = self.configs[contender]
            session = self.session_file(case, variant, source, target)
            log = self.path("tabulo.log")
            return [self.tabulo, "session=" + session, "logfile=" + log], env, None
        if contender == "sqlite3":
            return ["sqlite3", target], env, self.sqlite3_script(case, variant, plain_source)
        per_commit = "1000" if contender == "python-1000" else "0"
        return ([sys.executable, os.path.join(HERE, "py_copy.py"), plain_source, target,
                 per_commit, "1" if variant == "new" else "0"] + case.tables, env, None)

    def run_once(self, contender, case, variant, plain_source, source, check):
        encrypted = case.encrypted and contender.startswith("tabulo")
        template = self.make_template(case, variant, encrypted)
        target = self.path("run-target.db")
        for suffix in ("", "-journal", "-wal", "-shm"):
            if os.path.exists(target + suffix):
                os.remove(target + suffix)
        shutil.copyfile(template, target)
        argv, env, stdin_file = self.command(contender, case, variant, plain_source, source, target)
        stdin = open(stdin_file) if stdin_file else subprocess.DEVNULL
        # GNU time reports the peak memory of the contender alone; a child
        # forked straight from this script would count this script's pages.
        peak_file = self.path("run.peak")
        argv = ["/usr/bin/time", "-f", "%M", "-o", peak_file] + argv
        with open(self.path("run.out"), "w") as out:
            start = time.perf_counter()
            proc = subprocess.Popen(argv, env=env, stdin=stdin, stdout=out, stderr=subprocess.STDOUT)
            proc.wait()
            elapsed = time.perf_counter() - start
        with open(peak_file) as f:
            peak_kib = int(f.read().split()[-1])
        if stdin_file:
            stdin.close()
        if proc.returncode != 0:
            with open(self.path("run.out")) as f:
                raise SystemExit("%s on case %s/%s ended with exit code %d:\n%s"
                                 % (contender, case.key, variant, proc.returncode, f.read()[-2000:]))
        if check and not encrypted:
            self.check(case, plain_source, target, contender)
        return elapsed, peak_kib / 1024.0

    def check(self, case, source, target, contender):
        db = sqlite3.connect(target)
        db.execute("ATTACH ? AS s", (source,))
        for table in case.tables:
            n = db.execute("SELECT count(*) FROM main.%s" % q(table)).fetchone()[0]
            if n != case.rows:
                raise SystemExit("%s: case %s table %s has %d rows, expected %d"
                                 % (contender, case.key, table, n, case.rows))
        if len(case.tables) == 1:
            t = q(case.tables[0])
            differ = " OR ".join("a.%s IS NOT b.%s" % (c, c) for c in PLAIN_COLUMNS)
            bad = db.execute("SELECT count(*) FROM s.%s a JOIN main.%s b USING (id) WHERE %s"
                             % (t, t, differ)).fetchone()[0]
            if bad:
                raise SystemExit("%s: case %s: %d rows differ from the source" % (contender, case.key, bad))
        db.close()

    def run_case(self, case, variant):
        plain, source = self.make_source(case)
        times = {c: [] for c in CONTENDERS}
        peaks = {c: [] for c in CONTENDERS}
        for r in range(self.args.repeats):
            order = CONTENDERS[r % len(CONTENDERS):] + CONTENDERS[:r % len(CONTENDERS)]
            for contender in order:
                elapsed, peak = self.run_once(contender, case, variant, plain, source, check=(r == 0))
                times[contender].append(elapsed)
                peaks[contender].append(peak)
        return {c: (statistics.median(times[c]), max(peaks[c])) for c in CONTENDERS}

    def verify_cost(self, case):
        """Median seconds and peak MiB of tabulo-1000 on case 1 ("pre"), verify
        off and on, inside SQLite and row by row."""
        plain, source = self.make_source(case)
        wal = self.path("case%s-%d-source-wal.db" % (case.key, case.rows))
        if not os.path.exists(wal):
            shutil.copyfile(plain, wal)
            db = sqlite3.connect(wal)
            db.execute("PRAGMA journal_mode = wal")
            db.close()
        runs = [(path, verify) for path in ("inside SQLite", "row by row")
                for verify in ("false", "true")]
        times = {r: [] for r in runs}
        peaks = {r: [] for r in runs}
        target = self.path("run-target.db")
        for rep in range(self.args.repeats):
            for path, verify in runs[rep % len(runs):] + runs[:rep % len(runs)]:
                src = plain if path == "inside SQLite" else wal
                shutil.copyfile(self.make_template(case, "pre", False), target)
                session = self.session_file(case, "pre", src, target)
                env = dict(os.environ)
                env["XDG_CONFIG_HOME"] = self.configs["tabulo-1000"]
                peak_file = self.path("run.peak")
                argv = ["/usr/bin/time", "-f", "%M", "-o", peak_file, self.tabulo,
                        "session=" + session, "verify=" + verify,
                        "logfile=" + self.path("tabulo.log")]
                with open(self.path("run.out"), "w") as out:
                    start = time.perf_counter()
                    code = subprocess.call(argv, env=env, stdout=out, stderr=subprocess.STDOUT)
                    elapsed = time.perf_counter() - start
                if code != 0:
                    with open(self.path("run.out")) as f:
                        raise SystemExit("verify=%s %s ended with exit code %d:\n%s"
                                         % (verify, path, code, f.read()[-2000:]))
                with open(peak_file) as f:
                    peaks[(path, verify)].append(int(f.read().split()[-1]) / 1024.0)
                times[(path, verify)].append(elapsed)
        return {r: (statistics.median(times[r]), max(peaks[r])) for r in runs}

    def memory_growth(self, case):
        """Peak memory of tabulo-1000 on case 1 at a tenth of the rows and at all of them."""
        result = []
        for rows in (max(1000, case.rows // 10), case.rows):
            small = Case(case.key, case.title, case.tables, rows)
            plain, source = self.make_source(small, rows)
            _, peak = self.run_once("tabulo-1000", small, "pre", plain, source, check=True)
            result.append((rows, peak))
        return result


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tabulo", required=True)
    parser.add_argument("--encrypt", required=True)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--cases", default="1,2,3,4,5,6")
    parser.add_argument("--variants", default="pre,new")
    parser.add_argument("--keep", help="work folder to keep (default: a temporary one, removed)")
    args = parser.parse_args()
    bench = Bench(args)
    cases = make_cases(args.scale)
    print("Conversion benchmark: scale %g, %d repeats, %d cores, %s"
          % (args.scale, args.repeats, os.cpu_count(), time.strftime("%Y-%m-%d %H:%M")))
    print("sqlite3 shell %s, Python %s" % (
        subprocess.run(["sqlite3", "-version"], capture_output=True, text=True).stdout.split()[0],
        sys.version.split()[0]))
    summary = []
    try:
        for key in args.cases.split(","):
            if key == "6":
                start = time.perf_counter()
                res = bench.verify_cost(cases["1"])
                print()
                print("Case 6 (%s, verify off and on), pre-created target table   [%.0f s]"
                      % (cases["1"].title, time.perf_counter() - start))
                print("  %-14s %10s %10s %9s %9s" % ("copy", "off s", "on s", "on/off",
                                                     "peak MiB"))
                for path in ("inside SQLite", "row by row"):
                    off, on = res[(path, "false")], res[(path, "true")]
                    print("  %-14s %10.3f %10.3f %9.2f %9.1f  (<= 1.35 %s)" % (
                        path, off[0], on[0], on[0] / off[0], max(off[1], on[1]),
                        "met" if on[0] / off[0] <= 1.35 else "MISSED"))
                sys.stdout.flush()
                continue
            case = cases[key]
            for variant in args.variants.split(","):
                start = time.perf_counter()
                res = bench.run_case(case, variant)
                print()
                print("Case %s (%s), %s target table%s   [%.0f s]" % (
                    case.key, case.title, "pre-created" if variant == "pre" else "new",
                    "; sqlite3/python copy the plain files" if case.encrypted else "",
                    time.perf_counter() - start))
                print("  %-12s %9s %11s %9s %10s %10s" % (
                    "contender", "median s", "rows/s", "peak MiB", "/sqlite3", "/py same"))
                for c in CONTENDERS:
                    t, peak = res[c]
                    same = {"tabulo-1000": "python-1000", "tabulo-bulk": "python-bulk"}.get(c)
                    print("  %-12s %9.3f %11.0f %9.1f %10.2f %10s" % (
                        c, t, case.total_rows / t, peak, t / res["sqlite3"][0],
                        "%.2f" % (t / res[same][0]) if same else ""))
                commits = max(1, case.total_rows // 1000)
                print("  cost of a commit (1000-row minus bulk, per commit): tabulo %.2f ms, "
                      "python %.2f ms" % (
                          1000 * (res["tabulo-1000"][0] - res["tabulo-bulk"][0]) / commits,
                          1000 * (res["python-1000"][0] - res["python-bulk"][0]) / commits))
                summary.append((case, variant, res))
                sys.stdout.flush()
        print()
        print("Targets")
        for case, variant, res in summary:
            r1 = res["tabulo-1000"][0] / res["python-1000"][0]
            line = "  case %s/%s: tabulo-1000/python-1000 %.2f (<= 0.6 %s)" % (
                case.key, variant, r1, "met" if r1 <= 0.6 else "MISSED")
            if case.key in ("1", "2"):
                limit = 2.0 if case.key == "1" else 3.0
                r2 = res["tabulo-bulk"][0] / res["sqlite3"][0]
                line += "; tabulo-bulk/sqlite3 %.2f (<= %g %s)" % (
                    r2, limit, "met" if r2 <= limit else "MISSED")
            peak = max(res["tabulo-1000"][1], res["tabulo-bulk"][1])
            line += "; tabulo peak %.1f MiB (< 64 %s)" % (peak, "met" if peak < 64 else "MISSED")
            print(line)
        if "1" in args.cases.split(","):
            growth = bench.memory_growth(cases["1"])
            print("  tabulo peak memory, case 1: " + ", ".join(
                "%d rows %.1f MiB" % g for g in growth))
    finally:
        if not args.keep:
            shutil.rmtree(bench.dir, ignore_errors=True)


if __name__ == "__main__":
    main()
