#!/bin/sh
# Installs the Debian packages that Tabulo needs to build, test and show its
# windows. Idempotent: asks apt only for what is missing, and refreshes the
# package lists once, only when something must be installed. With the
# argument "fuzz" it installs what the fuzz targets need instead (clang and
# its sanitizer and libFuzzer runtimes), which the tests do not need.
set -eu

PACKAGES="
build-essential
cmake
ninja-build
pkg-config
qt6-base-dev
libqscintilla2-qt6-dev
libsqlite3-dev
sqlite3
python3
libpcre2-dev
libssl-dev
libgtest-dev
libgmock-dev
libbenchmark-dev
xvfb
xauth
desktop-file-utils
libxml2-utils
shared-mime-info
man-db
dpkg-dev
file
xdotool
libsecret-1-0
gnome-keyring
dbus-daemon
x11-utils
openbox
"
if [ "${1:-}" = "fuzz" ]; then
  PACKAGES="
clang
libclang-rt-dev
cmake
ninja-build
pkg-config
libsqlite3-dev
libpcre2-dev
libssl-dev
"
fi

# The SQLCipher amalgamation that tests check Tabulo's files against, cached
# in the build folder (npm pack); without npm those tests skip.
if [ "${1:-}" != "fuzz" ]; then
  sh "$(dirname "$0")/fetch-sqlcipher-reference.sh" "$(dirname "$0")/../build/reference"
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  exit 0
fi

echo "install-deps: installing:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
# shellcheck disable=SC2086
$SUDO apt-get install -y -q --no-install-recommends $missing
