#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs one test program on a desktop bus of its own with a keyring on it,
# GNOME Keyring's Secret Service, unlocked as a desktop session has it.
# Run inside isolated.sh, so that the keyring's files are the run's own;
# the keyring is ended, and waited for, before the bus goes.
set -eu
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
    echo "keyring: dbus-run-session and gnome-keyring-daemon are needed (run tools/install-deps.sh)" >&2
    exit 1
fi
exec dbus-run-session -- sh -c '
    printf "quillon-test-keyring" |
        gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring=$!
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 $keyring 2>/dev/null; then
            echo "keyring: gnome-keyring-daemon did not come up on the bus" >&2
            kill $keyring 2>/dev/null || true
            exit 1
        fi
        sleep 0.1
    done
    status=0
    "$@" || status=$?
    kill $keyring
    wait $keyring || true
    exit $status' keyring "$@"
