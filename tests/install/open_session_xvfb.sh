#!/bin/sh
# What a file manager does on a double-click: starts the program with the
# session file's path as the only argument, under a real X server. The main
# window must appear with the file named in its title; a command-line run
# would end without a window.
# Usage: open_session_xvfb.sh TABULO_EXE
set -eu
exe=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "open_session_xvfb: $*" >&2; exit 1; }

mkdir -p "$tmp/My Sessions" "$tmp/config"
session="$tmp/My Sessions/orders.uld"
printf '[Load]\nConvertType=TableToTable\n' >"$session"

# Inside the X server: start the program, wait until its window is mapped
# (xdotool waits for it; the timeout only ends a hung run), report the
# window's name, then end the program this script started.
cat >"$tmp/inside.sh" <<'INSIDE'
"$TABULO_EXE" "$SESSION" >"$TMP/out" 2>"$TMP/err" &
pid=$!
id=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tabulo - orders\.uld$' | head -n 1)
if [ -n "$id" ]; then xdotool getwindowname "$id" >"$TMP/title"; fi
if kill -0 "$pid" 2>/dev/null; then echo running >"$TMP/state"; kill "$pid"; fi
wait "$pid" || true
INSIDE

env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TABULO_EXE="$exe" SESSION="$session" TMP="$tmp" \
  XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp" \
  xvfb-run -a -s "-screen 0 1280x1024x24" sh "$tmp/inside.sh"

[ -s "$tmp/title" ] || fail "no window named \"Tabulo - orders.uld\" appeared; the program wrote: $(cat "$tmp/out" "$tmp/err")"
[ "$(cat "$tmp/title")" = "Tabulo - orders.uld" ] || fail "window title: $(cat "$tmp/title")"
[ -s "$tmp/state" ] || fail "the program had ended while its window was found"
! grep -q "error" "$tmp/err" || fail "the program reported: $(cat "$tmp/err")"
[ -d "$tmp/config/tabulo" ] || fail "window mode did not prepare its error log folder"
echo "open_session_xvfb: ok (window \"$(cat "$tmp/title")\")"
