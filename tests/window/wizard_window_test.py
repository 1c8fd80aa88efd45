#!/usr/bin/env python3
"""One wizard kind tried in a real window, as a user tries it: under an
Xvfb server with the openbox window manager, by keyboard (every control has
an Alt+letter) and mouse through xdotool, with the tabulo executable as
built. The test logs on, builds a session of the kind, runs it and compares
the target's rows with the source's, saves the session and runs the saved
file from the command line with no logon parameter, and stops a long run
before its first row, after which the target must hold exactly the rows the
run reports.

Every wait is on a window's title or on the run's log, polled until a
generous timeout; none is a fixed sleep.

Usage: wizard_window_test.py TABULO_EXE KIND   (KIND: table, query, tables,
similar)
"""
import glob
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xsession import TIMEOUT, WindowTestError, XSession, wait_until  # noqa: E402

def people(first, last):
    """Rows of (id, name, note); the notes hold the text 'NULL', an empty
    text and a real NULL among plain texts."""
    def note(i):
        if i % 7 == 0:
            return "NULL"
        if i % 5 == 0:
            return ""
        return None if i % 3 == 0 else "note %d" % i
    return [(i, "person %d" % i, note(i)) for i in range(first, last + 1)]


def slow_view(steps):
    """A view of one row computed in as many steps. It is made quick (one
    step) while the session is built, so that the steps read its sample
    at once, and slow (hundreds of millions of steps) just before the run:
    a run that reads it is stopped before its first row, or the test times
    out."""
    return ("create view slow as with recursive c(n) as (select 1 union all select n + 1 "
            "from c where n < %d) select max(n) as id, 'late' as name, null as note from c" %
            steps)


PEOPLE_TABLE = "(id integer primary key, name text, note text)"


def make_databases(folder, kind):
    """The source and target files of a kind's test."""
    source = os.path.join(folder, "source.db")
    target = os.path.join(folder, "target.db")
    with sqlite3.connect(source) as db:
        if kind == "similar":
            for table, first, last in (("part_a", 1, 150), ("part_b", 151, 300)):
                db.execute("create table %s %s" % (table, PEOPLE_TABLE))
                db.executemany("insert into %s values (?, ?, ?)" % table, people(first, last))
        else:
            db.execute("create table people " + PEOPLE_TABLE)
            db.executemany("insert into people values (?, ?, ?)", people(1, 300))
            db.execute("create table pets (id integer primary key, owner integer, kind text)")
            db.executemany("insert into pets values (?, ?, ?)",
                           [(i, i % 50 + 1, "kind %d" % (i % 4)) for i in range(1, 121)])
        db.execute(slow_view(1))
    with sqlite3.connect(target) as db:
        for table in ("people", "evens", "parts", "slow"):
            db.execute("create table %s %s" % (table, PEOPLE_TABLE))
    return source, target


def rows(db_file, sql):
    with sqlite3.connect(db_file) as db:
        return db.execute(sql).fetchall()


def execute(db_file, *statements):
    with sqlite3.connect(db_file) as db:
        for sql in statements:
            db.execute(sql)


class WizardWindowTest:
    def __init__(self, exe, folder, kind):
        self.exe = exe
        self.folder = folder
        self.source, self.target = make_databases(folder, kind)
        self.x = XSession(folder)
        self.out = open(os.path.join(folder, "tabulo.out"), "w")
        self.err = open(os.path.join(folder, "tabulo.err"), "w")
        self.app = None
        self.log_offset = 0
        self.main = None

    # --- the run's log ------------------------------------------------
    def log_file(self):
        # Today's log of the user's data folder (whatever the case of its
        # name).
        logs = [f for f in glob.glob(os.path.join(self.x.env["XDG_CONFIG_HOME"], "*", "*.log"))
                if not f.endswith("exception.log")]
        return max(logs, key=os.path.getmtime) if logs else None

    def log_since_mark(self):
        name = self.log_file()
        if not name:
            return ""
        with open(name, errors="replace") as f:
            f.seek(self.log_offset if os.path.getsize(name) >= self.log_offset else 0)
            return f.read()

    def mark_log(self):
        name = self.log_file()
        self.log_offset = os.path.getsize(name) if name else 0

    def wait_log(self, line):
        """The log's text since the mark, once it holds line."""
        def seen():
            text = self.log_since_mark()
            return text if re.search(r"(^|\s)" + re.escape(line) + r"\s*$", text, re.M) else None
        return wait_until("the log line %r" % line, seen)

    @staticmethod
    def reported_rows(text):
        found = re.findall(r"Total Convert Records: (\d+)", text)
        if not found:
            raise WindowTestError("the run reported no row count:\n" + text)
        return int(found[-1])

    # --- steps ----------------------------------------------------------
    def start(self):
        self.app = self.x.start([self.exe], self.out, self.err)

    def logon(self):
        logon = self.x.window("Tabulo Logon")
        for path in (self.source, self.target):
            # The page shown: its file field (Alt+F), clicked into, the path
            # typed over whatever it shows, Enter connects.
            self.x.key(logon, "alt+f")
            self.x.key(logon, "ctrl+a")
            self.x.type(logon, path)
            self.x.key(logon, "Return")
            if path == self.source:
                # Connected, the next page.
                self.x.key(logon, "ctrl+Tab")
        # Both connected: Enter is Ok.
        self.x.key(logon, "Return")
        self.x.gone(logon)

    def choose_wizard(self, letter):
        # The main window names both databases once logged on.
        self.main = self.x.window("Tabulo( -- .*)?")
        start = self.x.window("Start a task - Tabulo")
        self.x.key(start, "alt+" + letter)
        self.x.gone(start)

    def step(self, title):
        return self.x.window(title)

    def next(self, window):
        self.x.key(window, "alt+n")

    def run_and_wait(self, summary):
        self.mark_log()
        self.next(summary)
        convert = self.step("Convert")
        text = self.wait_log("End Convert")
        return convert, text

    def save_session(self, convert, path):
        self.x.key(convert, "alt+a")
        dialog = self.x.window("Save Session")
        self.x.key(dialog, "ctrl+a")
        self.x.type(dialog, path)
        self.x.key(dialog, "Return")
        self.x.gone(dialog)
        # The file is whole once it ends with the target's logon.
        def saved():
            try:
                with open(path) as f:
                    return re.search(r"^\[TargetDB\]$(.|\n)*^Database=", f.read(), re.M)
            except OSError:
                return None
        wait_until("the saved session " + path, saved)

    def run_saved_file(self, path):
        done = subprocess.run([self.exe, "session=" + path], env=self.x.env,
                              capture_output=True, text=True, timeout=TIMEOUT)
        if done.returncode != 0:
            raise WindowTestError("the saved session did not run from the command line "
                                  "(exit %d):\n%s%s" % (done.returncode, done.stdout, done.stderr))
        return done

    def stop_long_run(self, summary, tables):
        """Runs from the summary and presses Stop once the run has begun
        reading the slow view, its only item; the run must end then, say
        "Stopped", and the target tables must hold exactly the rows it
        reports: none."""
        def count():
            return sum(rows(self.target, "select count(*) from %s" % t)[0][0] for t in tables)
        before = count()
        execute(self.source, "drop view slow", slow_view(500000000))
        self.mark_log()
        self.next(summary)
        convert = self.step("Convert")
        self.wait_log("Converting...")
        # The run has begun: its only item reads the slow view.
        self.wait_log("Start Convert")
        self.x.key(convert, "alt+s")
        text = self.wait_log("End Convert")
        if not re.search(r"\sStopped\s*$", text, re.M):
            raise WindowTestError("the stopped run does not say so:\n" + text)
        reported = self.reported_rows(text)
        if reported != 0:
            raise WindowTestError("stopped before its first row, the run reports %d rows:\n%s" %
                                  (reported, text))
        took = count() - before
        if took != reported:
            raise WindowTestError("the run reports %d rows, the target took %d:\n%s" %
                                  (reported, took, text))
        if any(rows(self.target, "select count(*) from %s where name = 'late'" % t)[0][0]
               for t in ("slow", "parts")):
            raise WindowTestError("the slow view's row was copied: the run was not stopped")
        return convert, reported

    def close_app(self):
        main = self.main
        self.x.run([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                 "..", "install", "wm_close.py"), main])
        try:
            self.app.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise WindowTestError("the program did not end when its main window was closed")

    def close(self):
        self.x.close()
        self.out.close()
        self.err.close()


# --- the kinds --------------------------------------------------------


def fill(t, window, letter, text):
    """The field of an Alt+letter: focused, its text replaced by typing."""
    t.x.type(window, text, keys_before=["alt+" + letter, "ctrl+a"])


def pick_target_table(t, window, name):
    """The target table of a step's list (Alt+T): the list cannot be typed
    into, so the first entry (Home), then Down to the table's place; the
    list holds the target's tables in the order of their names."""
    tables = sorted((r[0] for r in rows(t.target, "select name from sqlite_master where "
                                                   "type = 'table'")), key=str.lower)
    t.x.key(window, "alt+t")
    t.x.key(window, "Home", *(["Down"] * tables.index(name)))


def back_to(t, convert, first_step):
    """From the run screen back to the first step, step by step (Alt+B)."""
    window = convert
    while t.x.title(window) != first_step:
        title = t.x.title(window)
        t.x.key(window, "alt+b")
        t.x.gone(window)
        window = t.x.window(r"Source|Open Source|Target|Map|Summary")
        if t.x.title(window) == title:
            raise WindowTestError("Back stayed on " + title)
    return window


def expect_rows(t, pairs, log_text=None):
    """Each (source query, target query) pair gives the same rows; the run's
    log, when given, reports as many rows as the sources hold."""
    total = 0
    for source_sql, target_sql in pairs:
        want = rows(t.source, source_sql)
        got = rows(t.target, target_sql)
        total += len(want)
        if got != want:
            raise WindowTestError(
                "%s: the target's rows differ from the source's: %d against %d rows, first "
                "difference %r" % (target_sql, len(got), len(want), next(
                    ((a, b) for a, b in zip(got, want) if a != b), None)))
    if log_text is not None and t.reported_rows(log_text) != total:
        raise WindowTestError("the run reports %d rows, the sources hold %d" %
                              (t.reported_rows(log_text), total))


def try_kind(t, session, build, pairs, clear, build_slow, slow_tables):
    """The whole trial of a kind: build the session (build returns the
    summary step), run it, compare, save it, run the saved file from the
    command line, then build the slow variant and stop it. The run screen
    of the last run is returned."""
    summary = build()
    convert, text = t.run_and_wait(summary)
    expect_rows(t, pairs, text)

    t.save_session(convert, session)
    execute(t.target, *clear)
    t.run_saved_file(session)
    expect_rows(t, pairs)

    execute(t.target, *clear)
    summary = build_slow(convert)
    convert, _ = t.stop_long_run(summary, slow_tables)
    return convert


# The middle of the table field of the Table To Table source step, inside
# the step's window (760 x 520), below the Show Views row.
SOURCE_TABLE_FIELD = (450, 57)
SOURCE_SHOW_VIEWS_BOX = (219, 29)
# Places in the set source step's window (760 x 520): Show Views, Select
# None, and the check box of the third row of the table list (its rows are
# 30 pixels high below its header). A click acts at once, where a button's
# Alt+letter clicks it a moment later: the clicks keep their order.
SHOW_VIEWS_BOX = (183, 29)
SELECT_NONE_BUTTON = (302, 460)
INCLUDE_BOX_OF_THIRD_ROW = (186, 138)


def only_the_slow_view(t, source):
    """Shows the views, unchecks every entry and checks the third, the slow
    view (after the two tables), by mouse."""
    for place in (SHOW_VIEWS_BOX, SELECT_NONE_BUTTON, INCLUDE_BOX_OF_THIRD_ROW):
        t.x.click(source, *place)
PEOPLE_ROWS = ("select * from people order by id", "select * from people order by id")


def table_to_table(t):
    def build():
        t.choose_wizard("t")
        source = t.step("Source")
        # Clicked into with the mouse, as a user does, then typed over.
        t.x.click(source, *SOURCE_TABLE_FIELD)
        t.x.type(source, "people", keys_before=["ctrl+a"])
        t.next(source)
        target = t.step("Target")
        pick_target_table(t, target, "people")
        t.next(target)
        summary = t.step("Summary")
        # A plan first: it shows its window, Back returns to the summary, and
        # the run that follows finds the target as it was (the comparison
        # would see any row the plan had written).
        t.x.key(summary, "alt+p")
        plan = t.x.window("Plan")
        t.x.key(plan, "alt+b")
        t.x.gone(plan)
        return t.step("Summary")

    def build_slow(convert):
        source = back_to(t, convert, "Source")
        # Show Views clicked: the list of tables and views is there before
        # the name is typed.
        t.x.click(source, *SOURCE_SHOW_VIEWS_BOX)
        fill(t, source, "t", "slow")
        t.next(source)
        target = t.step("Target")
        pick_target_table(t, target, "slow")
        t.next(target)
        return t.step("Summary")

    return try_kind(t, os.path.join(t.folder, "people.uld"), build, [PEOPLE_ROWS],
                    ["delete from people"], build_slow, ["slow"])


def query_to_table(t):
    query = "select id, name, note from people where id % 2 = 0"

    def build():
        t.choose_wizard("q")
        source = t.step("Source")
        fill(t, source, "q", query)
        t.next(source)
        target = t.step("Target")
        pick_target_table(t, target, "evens")
        t.next(target)
        return t.step("Summary")

    def build_slow(convert):
        source = back_to(t, convert, "Source")
        fill(t, source, "q", "select * from slow")
        t.next(source)
        target = t.step("Target")
        pick_target_table(t, target, "slow")
        t.next(target)
        return t.step("Summary")

    return try_kind(t, os.path.join(t.folder, "evens.ulq"), build,
                    [(query + " order by id", "select * from evens order by id")],
                    ["delete from evens"], build_slow, ["slow"])


def tables_to_tables(t):
    def through(source):
        t.next(source)
        target = t.step("Target")
        t.next(target)
        mapping = t.step("Map")
        t.next(mapping)
        return t.step("Summary")

    def build():
        t.choose_wizard("a")
        source = t.step("Open Source")
        t.x.key(source, "alt+a")  # Select All
        return through(source)

    def build_slow(convert):
        # Only the slow view (after people and pets): stopped before its
        # first row.
        source = back_to(t, convert, "Open Source")
        only_the_slow_view(t, source)
        return through(source)

    pets = ("select * from pets order by id", "select * from pets order by id")
    return try_kind(t, os.path.join(t.folder, "all.ula"), build, [PEOPLE_ROWS, pets],
                    ["delete from people", "delete from pets"], build_slow, ["slow"])


def similar_tables(t):
    def through(source):
        t.next(source)
        target = t.step("Target")
        pick_target_table(t, target, "parts")
        t.next(target)
        return t.step("Summary")

    def build():
        t.choose_wizard("s")
        source = t.step("Open Source")
        t.x.key(source, "alt+a")  # Select All
        return through(source)

    def build_slow(convert):
        # Only the slow view (after part_a and part_b): the run is stopped
        # before its first row.
        source = back_to(t, convert, "Open Source")
        only_the_slow_view(t, source)
        return through(source)

    parts = ("select * from part_a union all select * from part_b order by id",
             "select * from parts order by id")
    return try_kind(t, os.path.join(t.folder, "parts.uls"), build, [parts],
                    ["delete from parts"], build_slow, ["parts"])


KINDS = {"table": table_to_table, "query": query_to_table, "tables": tables_to_tables,
         "similar": similar_tables}


def main():
    exe, kind = sys.argv[1], sys.argv[2]
    folder = tempfile.mkdtemp(prefix="tabulo-window-%s-" % kind)
    started = time.monotonic()
    t = None
    try:
        t = WizardWindowTest(exe, folder, kind)
        t.start()
        t.logon()
        convert = KINDS[kind](t)
        # Close: the slow variant was never saved, and the question whether
        # to save it is answered No.
        t.x.key(convert, "alt+c")
        question = t.x.window("Tabulo", exclude=[t.main])
        t.x.key(question, "alt+n")
        t.x.gone(convert)
        t.close_app()
    except Exception as e:  # noqa: BLE001 - any failure is reported with what the screen showed
        print("wizard window test (%s) FAILED: %s" % (kind, e), file=sys.stderr)
        if t:
            try:
                for name in t.x.screenshots(os.path.join(folder, "failure")):
                    print("window shown: " + name, file=sys.stderr)
            except Exception:  # noqa: BLE001 - the failure above is what counts
                pass
        for name in ("tabulo.out", "tabulo.err"):
            path = os.path.join(folder, name)
            if os.path.exists(path) and os.path.getsize(path):
                print("--- %s\n%s" % (name, open(path).read()), file=sys.stderr)
        if t and t.log_file():
            print("--- run log\n" + open(t.log_file()).read()[-4000:], file=sys.stderr)
        print("(kept in %s)" % folder, file=sys.stderr)
        if t:
            t.close()
        return 1
    t.close()
    print("wizard window test (%s): ok in %.1f s" % (kind, time.monotonic() - started))
    subprocess.run(["rm", "-rf", folder])
    return 0


if __name__ == "__main__":
    sys.exit(main())
