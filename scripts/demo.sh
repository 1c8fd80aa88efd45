#!/bin/sh
# The demo of README's Quick start: builds a sample source database with the
# program itself, creates a typed target, runs one session file of each of
# the four kinds through the command line, and reports what was copied, what
# was rejected, and where the log and the bad files are.
#
# Everything goes into one demo folder (default: build/demo); the program's
# settings folder and documents folder are pointed there too, so nothing is
# written into the user's own ~/.config or ~/Documents.
#
# Usage: sh scripts/demo.sh [path/to/tabulo]   (DEMO_DIR=... to move the folder)
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
TABULO=${1:-$ROOT/build/src/tabulo}
DEMO=${DEMO_DIR:-$ROOT/build/demo}
case "$TABULO" in /*) ;; *) TABULO=$(pwd)/$TABULO ;; esac

if [ ! -x "$TABULO" ]; then
  echo "demo: no program at $TABULO; run 'make demo' to build it first" >&2
  exit 1
fi

# Only a folder that an earlier demo made (or an empty one) is cleared.
if [ -d "$DEMO" ] && [ -n "$(ls -A "$DEMO")" ] && [ ! -f "$DEMO/.tabulo-demo" ]; then
  echo "demo: $DEMO is not empty and was not made by the demo; choose another DEMO_DIR" >&2
  exit 1
fi
rm -rf "$DEMO"
mkdir -p "$DEMO"
: > "$DEMO/.tabulo-demo"
mkdir -p "$DEMO/config" "$DEMO/documents" "$DEMO/sessions"
SOURCE=$DEMO/source.db
TARGET=$DEMO/target.db
LOG=$DEMO/demo.log
# The program's per-user folders: its settings and the documents folder where
# bad files go.
XDG_CONFIG_HOME=$DEMO/config
export XDG_CONFIG_HOME
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$DEMO/documents" > "$XDG_CONFIG_HOME/user-dirs.dirs"

echo "Demo folder:      $DEMO"
echo "  program:        $TABULO"
echo "  settings:       $XDG_CONFIG_HOME/Tabulo/"
echo "  documents:      $DEMO/documents/ (bad files go to its Tabulo/ folder)"
echo

# A logon opens existing files only: start from two empty database files.
: > "$SOURCE"
: > "$TARGET"

step() {
  printf '%s\n' "\$ tabulo $*" | sed "s|$DEMO/||g"
  status=0
  "$TABULO" "$@" || status=$?
  return 0
}

echo "1. Sample data, made by the program from demo/sample-data.sql:"
step dest_sql="$ROOT/demo/sample-data.sql" database="$SOURCE" logfile="$LOG"
[ "$status" -eq 0 ] || { echo "demo: the sample data could not be made (exit $status); see $LOG" >&2; exit 1; }
step dest_sql="$ROOT/demo/target-schema.sql" database="$TARGET" logfile="$LOG"
[ "$status" -eq 0 ] || { echo "demo: the target tables could not be made (exit $status); see $LOG" >&2; exit 1; }
for t in $(sqlite3 "$SOURCE" "select name from sqlite_master where type = 'table' order by name"); do
  echo "   $t: $(sqlite3 "$SOURCE" "select count(*) from \"$t\"") rows"
done
echo

echo "2. Session files, one per kind, with the logon of both databases:"
for f in customers.uld customer-totals.ulq reference-tables.ula orders.uls; do
  cp "$ROOT/demo/sessions/$f" "$DEMO/sessions/$f"
  printf '[SourceDB]\nDatabase=%s\n[TargetDB]\nDatabase=%s\n' "$SOURCE" "$TARGET" >> "$DEMO/sessions/$f"
  echo "   sessions/$f: $(sed -n 's/^; //p' "$DEMO/sessions/$f" | head -1)"
done
echo

echo "3. Runs (exit 0: all copied; 2: some rows rejected; 1: failed):"
for f in customers.uld customer-totals.ulq reference-tables.ula orders.uls; do
  step session="$DEMO/sessions/$f" logfile="$LOG"
  echo "   -> exit $status"
done
echo

echo "4. The same without a session file: one line copies the reference tables"
echo "   into a new file, which the copy creates, and writes a JSON report:"
step copy "$SOURCE" "$DEMO/reference.db" cities products --log "$LOG" --report "$DEMO/reference.json"
echo "   -> exit $status"
for t in cities products; do
  echo "     reference.db $t: $(sqlite3 "$DEMO/reference.db" "select count(*) from \"$t\"") rows"
done
echo "     report: reference.json"
echo

echo "5. Result:"
echo "   Copied into the target:"
for t in customers customer_totals cities products orders; do
  echo "     $t: $(sqlite3 "$TARGET" "select count(*) from \"$t\"") rows"
done
echo "   Rejected (see the log for each row's reason):"
grep -h --no-group-separator -B2 "rows can not convert" "$LOG" | grep -v "^\[[^]]*\] To " |
  sed -e 's/^\[[^]]*\] //' -e 's/ *Elapsed: [0-9:]*\.//' | paste -d' ' - - | sed 's/^/     /'
echo "   Sample of the target (ISO dates from day-first \"ordered\" and month-first \"shipped\" texts):"
sqlite3 -header -column "$TARGET" "select id, ordered, shipped, amount, status from orders order by id limit 3" | sed 's/^/     /'
echo
echo "Log file:  $LOG"
bad=$(ls "$DEMO/documents/Tabulo/"*_bad.csv 2>/dev/null || true)
if [ -n "$bad" ]; then
  echo "Bad files:"
  for b in $bad; do echo "  $b ($(($(wc -l < "$b"))) lines)"; done
fi
