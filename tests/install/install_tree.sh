#!/bin/sh
# Installs the program into a temporary DESTDIR as "make install" does and
# checks the tree a desktop and a user meet: the executable runs, the menu
# entry, the MIME types and the manual page pass their tools, the icon is
# there at every size, and uninstalling leaves nothing behind.
# Usage: install_tree.sh BUILD_DIR desktop|cli
# ("cli": a build without window mode, which installs the executable and
# the manual page only).
set -eu
build=$1
parts=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
root=$tmp/root
prefix=/opt/tabulo-test
fail() { echo "install_tree: $*" >&2; exit 1; }

DESTDIR=$root cmake --install "$build" --component tabulo --prefix "$prefix" >/dev/null
p=$root$prefix

for f in bin/tabulo share/man/man1/tabulo.1.gz; do
  [ -f "$p/$f" ] || fail "missing $prefix/$f"
done
[ -x "$p/bin/tabulo" ] || fail "bin/tabulo is not executable"

# The installed executable, started without a display.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$p/bin/tabulo" --version) || fail "--version failed"
echo "$version" | grep -Eq '^tabulo [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version printed: $version"

if [ "$parts" = desktop ]; then
  for f in share/tabulo/help/index.html share/applications/tabulo.desktop \
           share/mime/packages/tabulo.xml share/icons/hicolor/scalable/apps/tabulo.svg; do
    [ -f "$p/$f" ] || fail "missing $prefix/$f"
  done
  for s in 16 22 24 32 48 64 128 256; do
    file -b "$p/share/icons/hicolor/${s}x$s/apps/tabulo.png" | grep -q "PNG image data, $s x $s," ||
      fail "icon ${s}x$s is not a $s by $s PNG"
  done

  # The menu entry starts the installed executable on the opened file.
  desktop=$p/share/applications/tabulo.desktop
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx "Exec=$prefix/bin/tabulo %f" "$desktop" || fail "Exec line: $(grep ^Exec "$desktop")"

  # The MIME file is well-formed, and the MIME database takes every session
  # extension and the workspace list from it.
  xmllint --noout "$p/share/mime/packages/tabulo.xml" || fail "xmllint rejects the MIME file"
  cp -r "$p/share/mime" "$tmp/mime"
  update-mime-database "$tmp/mime" 2>"$tmp/umd.err" || fail "update-mime-database: $(cat "$tmp/umd.err")"
  for pair in uld:table-session ulq:query-session ula:tables-session uls:similar-tables-session \
              ulw:workspace; do
    grep -q "application/x-tabulo-${pair#*:}:\*\.${pair%%:*}:cs" "$tmp/mime/globs2" ||
      fail "MIME database lacks *.${pair%%:*}"
    grep -q "application/x-tabulo-${pair#*:};" "$desktop" || [ "${pair%%:*}" = ulw ] ||
      fail "the menu entry does not open application/x-tabulo-${pair#*:}"
  done
fi

# The manual page renders without a warning and names every parameter and
# option of --help.
MANWIDTH=80 man --warnings -l "$p/share/man/man1/tabulo.1.gz" >"$tmp/man.txt" 2>"$tmp/man.err" ||
  fail "man failed: $(cat "$tmp/man.err")"
[ ! -s "$tmp/man.err" ] || fail "man warns: $(cat "$tmp/man.err")"
"$p/bin/tabulo" --help | grep -Eo '^  +(-[a-z-]+|[a-z_]+=)' | tr -d ' ' | sort -u >"$tmp/params"
[ -s "$tmp/params" ] || fail "no parameters found in --help"
while read -r param; do
  grep -q -- "$param" "$tmp/man.txt" || fail "the manual page does not document $param"
done <"$tmp/params"
for section in "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
  grep -q "^$section" "$tmp/man.txt" || fail "the manual page has no $section section"
done

# Uninstalling removes every file and the program's own folders.
DESTDIR=$root cmake -DMANIFEST="$build/install_manifest_tabulo.txt" \
  -P "$(dirname "$0")/../../cmake/Uninstall.cmake" >/dev/null
left=$(find "$root" -type f)
[ -z "$left" ] || fail "left after uninstall: $left"
[ ! -e "$p/share/tabulo" ] || fail "share/tabulo left after uninstall"
echo "install_tree: ok ($version)"
