// SPDX-License-Identifier: Apache-2.0
// The shell suites start each case with an empty HKEY_CURRENT_USER: no
// settings, no profiles. A case that blocked the registry file with a
// directory is cleaned up as well.
#pragma once

#include "platform/os/registry.h"

#include <QDir>
#include <QFile>

namespace quillon {

inline void clearUserRegistry()
{
    const QString file = registryFile(HKEY_CURRENT_USER);
    QDir(file).removeRecursively();
    QFile::remove(file);
}

} // namespace quillon
