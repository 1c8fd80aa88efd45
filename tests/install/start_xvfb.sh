#!/bin/sh
# A real start of window mode: the program started without arguments under
# a real X server, its main window mapped, then closed as a window manager
# closes it (first the logon dialog that opens by itself without saved
# logons, then the main window). The program must end with exit status 0,
# write no exception log and leave no process behind.
# Usage: start_xvfb.sh TABULO_EXE
set -eu
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "start_xvfb: $*" >&2; exit 1; }
mkdir -p "$tmp/config" "$tmp/home"
# Marks every process of this run, so that a leftover one is found by its
# environment and nothing else is touched.
mark="tabulo-start-xvfb-$$-$(date +%s%N)"

cat >"$tmp/inside.sh" <<'INSIDE'
set -u
TABULO_START_MARK="$MARK" "$TABULO_EXE" >"$TMP/out" 2>"$TMP/err" &
pid=$!
# xdotool waits until each window is mapped; the timeout only ends a hung
# run.
main=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tabulo$' | head -n 1)
[ -n "$main" ] && echo "$main" >"$TMP/main"
logon=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tabulo Logon$' | head -n 1)
if [ -n "$logon" ]; then
  python3 "$HERE/wm_close.py" "$logon"
  # The logon dialog is gone when it is no longer visible.
  while xdotool search --onlyvisible --name '^Tabulo Logon$' >/dev/null 2>&1; do :; done
fi
[ -n "$main" ] && python3 "$HERE/wm_close.py" "$main"
rc=0
wait "$pid" || rc=$?
echo "$rc" >"$TMP/rc"
INSIDE

env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u TABULO_AUTOCLOSE_MS TABULO_EXE="$exe" TMP="$tmp" \
  HERE="$here" MARK="$mark" HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp" \
  timeout 280 xvfb-run -a -s "-screen 0 1280x1024x24" sh "$tmp/inside.sh" ||
  fail "the X server run failed; the program wrote: $(cat "$tmp/out" "$tmp/err" 2>/dev/null)"

[ -s "$tmp/main" ] || fail "no main window named \"Tabulo\" was mapped; the program wrote: $(cat "$tmp/out" "$tmp/err")"
[ -s "$tmp/rc" ] || fail "the program's end was not seen"
[ "$(cat "$tmp/rc")" = 0 ] || fail "exit status $(cat "$tmp/rc"); the program wrote: $(cat "$tmp/out" "$tmp/err")"
[ ! -s "$tmp/config/tabulo/exception.log" ] ||
  fail "an exception log was written: $(cat "$tmp/config/tabulo/exception.log")"
for environ in /proc/[0-9]*/environ; do
  if grep -qs "TABULO_START_MARK=$mark" "$environ"; then
    fail "a process of the run is still there: $(dirname "$environ")"
  fi
done
echo "start_xvfb: ok (window $(cat "$tmp/main") closed, exit status 0)"
