#!/bin/sh
# Builds the Debian package from the build folder (as "make package" does,
# into a temporary folder) and inspects it: its dependencies name the
# runtime libraries and never a development package, and its files are the
# installed tree under /usr with a stripped executable that knows nothing of
# the build folder.
# Usage: package.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$tmp/cpack.log")"
deb=$(ls "$tmp"/out/tabulo_*.deb) || fail "no tabulo_*.deb made"
case $(basename "$deb") in
  tabulo_*_"$(dpkg --print-architecture)".deb) ;;
  *) fail "package file name: $(basename "$deb")" ;;
esac

[ "$(dpkg-deb -f "$deb" Package)" = tabulo ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6core6 libqscintilla2-qt6 libpcre2-8-0 libssl3 \
           libsqlite3-0 libstdc++6 libc6 qt6-qpa-plugins; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
echo "$depends" | grep -q -- '-dev\b' && fail "Depends names a development package: $depends"

dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/contents"
for f in ./usr/bin/tabulo ./usr/share/applications/tabulo.desktop \
         ./usr/share/mime/packages/tabulo.xml ./usr/share/icons/hicolor/scalable/apps/tabulo.svg \
         ./usr/share/icons/hicolor/48x48/apps/tabulo.png ./usr/share/man/man1/tabulo.1.gz \
         ./usr/share/tabulo/help/index.html; do
  grep -qx "$f" "$tmp/contents" || fail "the package lacks $f"
done
outside=$(grep -v '^\./usr/' "$tmp/contents" | grep -vx '\./' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

dpkg-deb -x "$deb" "$tmp/root"
grep -qx "Exec=/usr/bin/tabulo %f" "$tmp/root/usr/share/applications/tabulo.desktop" ||
  fail "Exec line: $(grep ^Exec "$tmp/root/usr/share/applications/tabulo.desktop")"
exe=$tmp/root/usr/bin/tabulo
file -b "$exe" | grep -q ", stripped" || fail "the executable is not stripped"
readelf -d "$exe" | grep -Eq 'RPATH|RUNPATH' && fail "the executable has a run path: $(readelf -d "$exe" | grep -E 'RPATH|RUNPATH')"
grep -q "$build" "$exe" && fail "the executable names the build folder $build"
"$exe" --version | grep -Eq '^tabulo [0-9]' || fail "the packaged executable does not run"
echo "package: ok ($(basename "$deb"))"
