#!/bin/sh
# Peak memory of reading a table of 10,000 and of 1,000,000 rows through the
# database reader. Rows stream, so the two peaks must be about the same (the
# small difference is SQLite's page cache, bounded at about 2 MB).
# Usage: bench/reader_memory/reader_memory.sh [build folder]   (default: build)
set -eu
build=${1:-build}
exe="$build/bench/bench_reader_memory"
[ -x "$exe" ] || { echo "build $exe first (cmake --build $build --target bench_reader_memory)"; exit 2; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for rows in 10000 1000000; do
  "$exe" create "$dir/t$rows.db" "$rows"
  printf '%8s rows: ' "$rows"
  "$exe" read "$dir/t$rows.db"
done
