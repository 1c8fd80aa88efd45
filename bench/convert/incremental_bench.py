#!/usr/bin/env python3
"""What an incremental copy costs beside a full one.

A table of 2,000,000 rows (times --scale) is copied whole into a new file;
then 1,000 rows are added to the source and `tabulo copy --incremental id`
brings only them into a copy of that target. The figure is the incremental
run's time as a share of the full copy's, which is to be at most 5%: with
the column's index the read is a range scan, never a full scan of the
source. Each time is the best of --repeats runs; the target of every
incremental run is a fresh copy of the full one.
"""

import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

NEW_ROWS = 1000
LIMIT = 0.05


def fill(path, first, last):
    db = sqlite3.connect(path)
    db.execute("create table if not exists t(id integer primary key, a integer, b real, c text)")
    db.execute(
        "insert into t with recursive c(x) as (select ? union all select x + 1 from c "
        "where x < ?) select x, x * 7919 % 1000003, x / 8.0, 'row ' || x from c",
        (first, last))
    db.commit()
    db.close()


def timed(args, env):
    start = time.perf_counter()
    r = subprocess.run(args, env=env, capture_output=True, text=True)
    seconds = time.perf_counter() - start
    if r.returncode != 0:
        sys.exit("failed: " + " ".join(args) + "\n" + r.stdout + r.stderr)
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tabulo", required=True)
    parser.add_argument("--scale", type=float, default=1.0)
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--data", help="folder that keeps the generated source")
    args = parser.parse_args()

    rows = max(10 * NEW_ROWS, int(2_000_000 * args.scale))
    work = tempfile.mkdtemp(prefix="tabulo-incremental-")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
    try:
        data = os.path.abspath(args.data) if args.data else work
        os.makedirs(data, exist_ok=True)
        base = os.path.join(data, "incremental-%d.db" % rows)
        if not os.path.exists(base):
            fill(base + ".part", 1, rows)
            os.replace(base + ".part", base)
        source = os.path.join(work, "source.db")
        shutil.copyfile(base, source)

        full = os.path.join(work, "full.db")
        full_best = None
        for _ in range(args.repeats):
            if os.path.exists(full):
                os.remove(full)
            seconds = timed([args.tabulo, "copy", source, full, "t"], env)
            full_best = seconds if full_best is None else min(full_best, seconds)

        fill(source, rows + 1, rows + NEW_ROWS)
        target = os.path.join(work, "target.db")
        report = os.path.join(work, "run.json")
        inc_best = None
        for _ in range(args.repeats):
            shutil.copyfile(full, target)
            seconds = timed([args.tabulo, "copy", source, target, "t", "--incremental", "id",
                             "--report", report], env)
            inc_best = seconds if inc_best is None else min(inc_best, seconds)
        item = json.load(open(report))["items"][0]
        if item["rows_read"] != NEW_ROWS:
            sys.exit("the incremental run read %s rows, not %d" % (item["rows_read"], NEW_ROWS))

        share = inc_best / full_best
        print("Incremental copy: %d new rows of a %d-row table" % (NEW_ROWS, rows + NEW_ROWS))
        print("  full copy           %8.3f s" % full_best)
        print("  incremental run     %8.3f s" % inc_best)
        print("  share of full copy  %7.1f%%   (target: at most %d%%) %s"
              % (share * 100, LIMIT * 100, "ok" if share <= LIMIT else "MISSED"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
