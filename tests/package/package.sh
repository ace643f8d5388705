#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# package.sh CPACK BUILD-DIR VERSION: builds the Debian package from the
# build into a scratch directory, checks the fields a fresh machine's apt
# reads, lints it, installs it into a scratch root and runs the programs
# installed there. Each failure is one line saying what is wrong.
set -eu
cpack=$1 build=$2 version=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/quillon-package.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
status=0
fail() {
    echo "debian package: $*" >&2
    status=1
}

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log" >&2
    fail "cpack failed"
    exit 1
fi
arch=$(dpkg --print-architecture)
deb="$work/out/quillon_${version}_${arch}.deb"
[ -f "$deb" ] || { fail "no $deb"; ls "$work/out" >&2; exit 1; }

# What apt reads: the libraries found by dpkg-shlibdeps, and the plugins
# Qt loads at run time, which no linker sees.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6sql6-sqlite libqt6svg6 libqt6core6 libqt6widgets6 libqt6help6 libsqlite3-0 \
              libqt6keychain1 libsodium23 libsecret-1-0; do
    case ", $depends," in
        *", $needed "*|*", $needed,"*) ;;
        *) fail "Depends lacks $needed: $depends" ;;
    esac
done
recommends=$(dpkg-deb -f "$deb" Recommends)
[ "$recommends" = "libqt6sql6-psql, postgresql-client, gnome-keyring | kwalletmanager" ] \
    || fail "Recommends is \"$recommends\""
[ "$(dpkg-deb -f "$deb" Package)" = quillon ] || fail "the package is not named quillon"

# Lintian: no error and no warning (informational tags are allowed).
if ! command -v lintian >/dev/null; then
    fail "lintian is not installed (tools/install-deps.sh installs it)"
else
    lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
    if grep -E '^(E|W): ' "$work/lintian.log" >&2; then
        fail "lintian reports errors or warnings"
    fi
fi

# Installed into a scratch root, as dpkg unpacks it.
root="$work/root"
dpkg-deb -x "$deb" "$root"
for file in usr/share/doc/quillon/copyright usr/share/doc/quillon/changelog.gz \
            usr/share/man/man1/quillon.1.gz usr/share/man/man1/quillon-store.1.gz \
            usr/share/man/man1/quillon-profiles.1.gz \
            usr/share/applications/com.brightfen.Quillon.Profiles.desktop \
            usr/share/quillon/quillon.hlp usr/share/quillon/quillon.qch \
            usr/share/quillon/screenshots/main-window.png usr/share/quillon/screenshots/help-window.png \
            usr/share/applications/com.brightfen.Quillon.desktop \
            usr/share/metainfo/com.brightfen.Quillon.metainfo.xml; do
    [ -s "$root/$file" ] || fail "the package has no $file"
done
head -n 1 "$root/usr/share/doc/quillon/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the machine-readable format"
zcat "$root/usr/share/doc/quillon/changelog.gz" | head -n 1 | grep -q "^quillon ($version) " \
    || fail "the changelog's first entry is not version $version"
for program in usr/bin/quillon usr/bin/quillon-store usr/bin/quillon-profiles usr/libexec/quillon/notepad usr/libexec/quillon/quillon-sysinfo; do
    if readelf -S "$root/$program" | grep -q '\.debug_info'; then
        fail "$program is not stripped"
    fi
done

# The installed programs run from the scratch root, with no display.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
out=$("$root/usr/bin/quillon" --version) || fail "quillon --version failed"
[ "$out" = "quillon $version" ] || fail "quillon --version printed \"$out\""
out=$("$root/usr/bin/quillon-store" --help) || fail "quillon-store --help failed"
case "$out" in
    "Usage: quillon-store "*) ;;
    *) fail "quillon-store --help printed \"$out\"" ;;
esac
out=$("$root/usr/bin/quillon-profiles" --version) || fail "quillon-profiles --version failed"
[ "$out" = "quillon-profiles $version" ] || fail "quillon-profiles --version printed \"$out\""
out=$("$root/usr/libexec/quillon/quillon-sysinfo" --print) || fail "quillon-sysinfo --print failed"
printf '%s\n' "$out" | grep -qxF "Locations / Help file: $root/usr/share/quillon/quillon.hlp" \
    || fail "quillon-sysinfo names another help file: $(printf '%s\n' "$out" | grep 'Help file')"
exit $status
