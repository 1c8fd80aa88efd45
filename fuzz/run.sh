#!/bin/sh
# Runs every fuzz target for a bounded time, one after another:
#   fuzz/run.sh <build folder> <seconds per target> [target...]
# Each target starts from its committed seeds (fuzz/corpus/<target>/, left
# unchanged) and keeps what it learns in <build folder>/corpus/<target>/.
# A crash, leak, sanitizer report or timeout leaves its input in
# <build folder>/artifacts/ and fails the run once every target has run.
set -u
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
targets=${*:-"ini_file logon_ini date number sql_script password session_file bad_file"}
mkdir -p "$build/artifacts"
failed=""
for t in $targets; do
  mkdir -p "$build/corpus/$t"
  dict=""
  [ -f "$here/dict/$t.dict" ] && dict="-dict=$here/dict/$t.dict"
  echo "fuzz: $t for ${seconds}s"
  # shellcheck disable=SC2086
  if ! "$build/fuzz/$t" "$build/corpus/$t" "$here/corpus/$t" $dict \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$build/artifacts/$t-" -print_final_stats=1 \
      >"$build/$t.log" 2>&1; then
    failed="$failed $t"
    tail -n 60 "$build/$t.log"
  fi
  grep -E "^(stat::number_of_executed_units|stat::new_units_added)|cov:" "$build/$t.log" | tail -n 3
done
if [ -n "$failed" ]; then
  echo "fuzz: failed:$failed (inputs in $build/artifacts/)"
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a finding"
