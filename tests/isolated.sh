#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs one test program with a home and XDG directories of its own, so that
# no test reads or writes the developer's real settings, stores or logs.
set -eu
root=$(mktemp -d "${TMPDIR:-/tmp}/quillon-test.XXXXXX")
trap 'rm -rf "$root"' EXIT INT TERM
mkdir -p "$root/home" "$root/config" "$root/sysconfig" "$root/data" "$root/state" \
         "$root/cache" "$root/runtime" "$root/tmp"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_CONFIG_DIRS="$root/sysconfig"
export XDG_DATA_HOME="$root/data"
export XDG_STATE_HOME="$root/state"
export XDG_CACHE_HOME="$root/cache"
export XDG_RUNTIME_DIR="$root/runtime"
export TMPDIR="$root/tmp"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
"$@"
