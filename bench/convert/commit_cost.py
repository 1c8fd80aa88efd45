#!/usr/bin/env python3
"""What one commit costs on this machine, per journal mode, at
synchronous=FULL: COMMITS transactions of ROWS rows each into a fresh file,
against the same rows in one transaction; the difference divided by the
number of commits is the cost of a commit. Also counts the fsync-like calls
of one commit when strace is available.

Usage: commit_cost.py [--dir DIR] [--commits 200] [--rows 1000] [--repeats 5]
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

MODES = ["DELETE", "TRUNCATE", "PERSIST", "WAL"]


def fresh(path):
    for suffix in ("", "-journal", "-wal", "-shm"):
        if os.path.exists(path + suffix):
            os.remove(path + suffix)


def run(path, mode, commits, rows, per_commit):
    fresh(path)
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA journal_mode = " + mode)
    db.execute("PRAGMA synchronous = FULL")
    db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, a INTEGER, b REAL, c TEXT)")
    data = [(i, i * 7, i / 3.0, "text %d" % i) for i in range(rows)]
    start = time.perf_counter()
    if not per_commit:
        db.execute("BEGIN")
    for n in range(commits):
        if per_commit:
            db.execute("BEGIN")
        db.executemany("INSERT INTO t (a, b, c) VALUES (?, ?, ?)", [d[1:] for d in data])
        if per_commit:
            db.execute("COMMIT")
    if not per_commit:
        db.execute("COMMIT")
    elapsed = time.perf_counter() - start
    db.execute("PRAGMA journal_mode = DELETE")
    db.close()
    return elapsed


def syncs_per_commit(folder, mode):
    """fsync/fdatasync calls of 10 commits after the first, per commit."""
    if not shutil.which("strace"):
        return None
    script = (
        "import sqlite3,sys\n"
        "db=sqlite3.connect(sys.argv[1],isolation_level=None)\n"
        "db.execute('PRAGMA journal_mode=%s'); db.execute('PRAGMA synchronous=FULL')\n"
        "db.execute('CREATE TABLE t(a)')\n"
        "for i in range(10):\n"
        "  db.execute('BEGIN'); db.executemany('INSERT INTO t VALUES (?)',[(j,) for j in range(1000)]); db.execute('COMMIT')\n"
        % mode)
    path = os.path.join(folder, "strace.db")
    fresh(path)
    out = subprocess.run(["strace", "-f", "-c", "-e", "trace=fsync,fdatasync", sys.executable,
                          "-c", script, path], capture_output=True, text=True).stderr
    calls = 0
    for line in out.splitlines():
        parts = line.split()
        if parts and parts[-1] in ("fsync", "fdatasync"):
            calls += int(parts[3])
    fresh(path)
    return calls / 10.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--dir", help="folder on the disk to measure (default: a temporary one)")
    parser.add_argument("--commits", type=int, default=200)
    parser.add_argument("--rows", type=int, default=1000)
    parser.add_argument("--repeats", type=int, default=5)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="tabulo-commit-cost-", dir=args.dir)
    try:
        path = os.path.join(folder, "c.db")
        print("Cost of one commit, synchronous=FULL, %d commits of %d rows, medians of %d (%s)"
              % (args.commits, args.rows, args.repeats, sqlite3.sqlite_version))
        print("  %-9s %12s %12s %14s %10s" % ("mode", "per-commit s", "bulk s", "ms per commit",
                                             "syncs"))
        for mode in MODES:
            many, bulk = [], []
            for _ in range(args.repeats):
                many.append(run(path, mode, args.commits, args.rows, True))
                bulk.append(run(path, mode, args.commits, args.rows, False))
            m, b = statistics.median(many), statistics.median(bulk)
            syncs = syncs_per_commit(folder, mode)
            print("  %-9s %12.3f %12.3f %14.2f %10s" % (
                mode, m, b, 1000.0 * (m - b) / args.commits,
                "" if syncs is None else "%.1f" % syncs))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
