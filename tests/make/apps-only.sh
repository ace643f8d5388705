#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# apps-only.sh NINJA BUILD-DIR TARGET PROGRAM...: fails when the commands
# that build TARGET miss the link of a PROGRAM or touch a test suite, the
# test library or a benchmark.
set -eu
ninja=$1 build=$2 target=$3
shift 3
commands=$("$ninja" -C "$build" -t commands "$target")
status=0
for program in "$@"; do
    if ! printf '%s\n' "$commands" | grep -Eq -- "-o $program( |\$)"; then
        echo "$target does not link $program" >&2
        status=1
    fi
done
# Whole path components only: a checkout under a folder like "pg-bench" is
# no benchmark.
extra=$(printf '%s\n' "$commands" | grep -Eo '(^|[ /])(tests|bench)/[^ ]*' | sort -u | head -5)
if [ -n "$extra" ]; then
    echo "$target builds what only the tests or benchmarks need:" >&2
    printf '  %s\n' "$extra" >&2
    status=1
fi
exit $status
