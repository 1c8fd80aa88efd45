#!/usr/bin/env python3
"""The Python contender of the conversion benchmark: copies tables from one
SQLite file into another with the standard sqlite3 module, reading with
fetchmany and inserting with executemany.

Usage: py_copy.py SOURCE TARGET ROWS_PER_COMMIT CREATE TABLE...
  ROWS_PER_COMMIT  1000 commits every 1000 rows; 0 copies everything in one
                   transaction.
  CREATE           1: each target table is created first with the source's
                   own CREATE TABLE text; 0: the target tables exist.
"""
import sqlite3
import sys


def main():
    source, target, per_commit, create = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    tables = sys.argv[5:]
    src = sqlite3.connect(source)
    dst = sqlite3.connect(target, isolation_level=None)
    batch = per_commit if per_commit > 0 else 1000
    if per_commit == 0:
        dst.execute("BEGIN")
    for table in tables:
        quoted = '"' + table.replace('"', '""') + '"'
        if create == "1":
            ddl = src.execute("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?",
                              (table,)).fetchone()[0]
            dst.execute(ddl)
        cur = src.execute("SELECT * FROM " + quoted)
        marks = ", ".join("?" * len(cur.description))
        insert = "INSERT INTO " + quoted + " VALUES (" + marks + ")"
        while True:
            rows = cur.fetchmany(batch)
            if not rows:
                break
            if per_commit > 0:
                dst.execute("BEGIN")
            dst.executemany(insert, rows)
            if per_commit > 0:
                dst.execute("COMMIT")
    if per_commit == 0:
        dst.execute("COMMIT")
    dst.close()
    src.close()


if __name__ == "__main__":
    main()
