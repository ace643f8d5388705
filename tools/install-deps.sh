#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages that building and testing Quillon needs, only
# those that are missing. As root it installs them; otherwise it prints the
# exact command to run and fails, so a fresh machine never half-builds.
set -eu

# One package a line, so that branches adding packages merge cleanly. The
# Qt tools packages carry the Qt Help library and qhelpgenerator, which
# compile the user manual at build time. dpkg-dev, file and binutils are
# what cpack's Debian generator runs (dpkg-shlibdeps, file, readelf, strip);
# lintian checks the package it makes.
PACKAGES="
cmake
g++
make
ninja-build
qt6-base-dev
qt6-base-dev-tools
libqt6sql6-sqlite
libqt6sql6-psql
postgresql-15
libsqlite3-dev
sqlite3
libgl-dev
qt6-svg-dev
xvfb
xauth
groff-base
man-db
desktop-file-utils
appstream
qt6-tools-dev
qt6-tools-dev-tools
qt6-documentation-tools
libqt6help6
poppler-utils
dpkg-dev
file
binutils
lintian
qtkeychain-qt6-dev
libsodium-dev
gnome-keyring
dbus-daemon
dbus-bin
openssl
pkgconf
libsecret-1-0
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    # shellcheck disable=SC2086
    apt-get install -y --no-install-recommends $missing
else
    echo "Quillon needs packages that are not installed. Run:" >&2
    echo "  sudo apt-get install$missing" >&2
    exit 1
fi
