#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Fails when groff warns about the page, or when the page has no NAME line
# that whatis(1) can read.
set -eu
page=$1
warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings" >&2
    exit 1
fi
lexgrog "$page" >/dev/null
