// SPDX-License-Identifier: Apache-2.0
// The user's private temporary directory: mode 0700, owned by the user,
// reused when it already exists and is safe, never a shared world-writable
// one. The path ends with the separator, as the program expects. It is
// $XDG_RUNTIME_DIR/quillon when that is an absolute path, else
// quillon-<uid> in $TMPDIR when that is an absolute path, else in /tmp.
#pragma once

#include <QString>

namespace quillon {

// Empty when no safe directory can be had. Callers then stop and say so:
// the current directory or a shared one is no place for a script.
QString TempDirectory();

} // namespace quillon
