#!/usr/bin/env python3
"""The plan against the copy it predicts (make bench).

A source of ROWS rows (an integer key, a number as text, a date as
dd.mm.yyyy text, a text, a NULL every seventh row) goes into an existing
table of a declared type per column, once as the copy (session=) and once
as its plan (plan=true), each into a fresh copy of the empty target, three
times each; the medians are compared (the plan at most the copy's time),
and the plan's peak memory at a tenth of the rows against all of them (flat:
at most 1.5 times). The target must keep every byte through the plans.

Usage: plan_bench.py --tabulo build/src/tabulo [--rows 1000000] [--data DIR]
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


def make_source(path, rows):
    if os.path.exists(path):
        return
    tmp = path + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp)
    db.execute("create table t (id integer primary key, n text, d text, s text, z)")
    db.execute(
        "insert into t with recursive c(x) as (select 1 union all select x + 1 from c "
        "where x < ?) select x, printf('%d.%02d', x % 1000, x % 100), "
        "printf('%02d.%02d.%04d', 1 + x % 28, 1 + x % 12, 1990 + x % 30), "
        "'row ' || x, case when x % 7 = 0 then null else x end from c", (rows,))
    db.commit()
    db.close()
    os.replace(tmp, path)


def make_target(path):
    db = sqlite3.connect(path)
    db.execute("create table t (id integer primary key, n real, d date, s text, z integer)")
    db.commit()
    db.close()


def session(folder, source, target):
    path = os.path.join(folder, "plan.uld")
    lines = ["[Load]", "ConvertType=TableToTable", "SourceType=Table", "DestType=Table",
             "SourceTable=t", "DestTable=t", "LoadType=Append", "ErrorsToAllow=0",
             "DestFields=id;integer;;|n;real;;|d;date;dd.mm.yyyy;|s;text;;|z;integer;;",
             "[SourceDB]", "Database=" + source, "[TargetDB]", "Database=" + target]
    with open(path, "w") as f:
        f.write("\r\n".join(lines) + "\r\n")
    return path


def timed(argv, env):
    """Seconds and peak MiB of this one process (its own rusage)."""
    start = time.perf_counter()
    p = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    err = p.stderr.read().decode(errors="replace")
    p.stderr.close()
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 2):
        sys.exit("tabulo failed (%d): %s" % (code, err))
    return elapsed, usage.ru_maxrss / 1024.0


def run(tabulo, folder, source, plan, env):
    template = os.path.join(folder, "template.db")
    if not os.path.exists(template):
        make_target(template)
    target = os.path.join(folder, "target.db")
    shutil.copyfile(template, target)
    before = open(target, "rb").read()
    argv = [tabulo, "session=" + session(folder, source, target)]
    if plan:
        argv.append("plan=true")
    elapsed, peak = timed(argv, env)
    if plan and open(target, "rb").read() != before:
        sys.exit("the plan changed the target file")
    return elapsed, peak


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tabulo", required=True)
    ap.add_argument("--rows", type=int, default=1000000)
    ap.add_argument("--repeats", type=int, default=3)
    ap.add_argument("--data", default=None)
    args = ap.parse_args()
    # Runs go in a folder of their own: a relative data folder is taken from here.
    data = os.path.abspath(args.data) if args.data else tempfile.mkdtemp(prefix="tabulo-plan-bench-")
    os.makedirs(data, exist_ok=True)
    work = tempfile.mkdtemp(prefix="tabulo-plan-run-")
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "config"))
    try:
        small = os.path.join(data, "plan-source-%d.db" % (args.rows // 10))
        large = os.path.join(data, "plan-source-%d.db" % args.rows)
        make_source(small, args.rows // 10)
        make_source(large, args.rows)
        copies, plans = [], []
        for _ in range(args.repeats):
            copies.append(run(args.tabulo, work, large, False, env)[0])
            plans.append(run(args.tabulo, work, large, True, env)[0])
        copy_s, plan_s = statistics.median(copies), statistics.median(plans)
        _, peak_small = run(args.tabulo, work, small, True, env)
        _, peak_large = run(args.tabulo, work, large, True, env)
        print()
        print("Plan of %d rows against their copy" % args.rows)
        print("  copy  median %.3f s" % copy_s)
        print("  plan  median %.3f s" % plan_s)
        ratio = plan_s / copy_s
        print("  plan / copy %.2f (<= 1 %s)" % (ratio, "met" if ratio <= 1.0 else "MISSED"))
        growth = peak_large / peak_small if peak_small else 0
        print("  plan peak MiB: %.1f at %d rows, %.1f at %d rows; growth %.2f (<= 1.5 %s)" % (
            peak_small, args.rows // 10, peak_large, args.rows, growth,
            "met" if growth <= 1.5 else "MISSED"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
