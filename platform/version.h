// SPDX-License-Identifier: Apache-2.0
// The program's version as its command lines print it: major, minor and
// revision joined by ".", the numbers the build is configured with.
#pragma once

#include <QString>

namespace quillon {

inline QString programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(QUILLON_VERSION_MAJOR).arg(QUILLON_VERSION_MINOR).arg(QUILLON_VERSION_PATCH);
}

} // namespace quillon
