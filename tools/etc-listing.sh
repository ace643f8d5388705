#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Lists /etc as it stands: every entry with its type, mode, owner, link
# target and, for a file, a digest of its content, sorted. .ci/run compares
# a listing taken before the build and tests with one taken after, so that
# a build or test run as root that writes the machine's configuration fails.
set -eu
cd /etc
find . -xdev -printf '%y %m %u:%g %p -> %l\n' | sort
find . -xdev -type f -print0 | sort -z | xargs -0 -r sha256sum 2>&1 | sort
