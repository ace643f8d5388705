// SPDX-License-Identifier: Apache-2.0
// What `quillon-store` says of a test store (a file or a server location),
// for the agent suites that compare a store before and after a command.
#pragma once

#include "tools/quillon-store/storetool.h"

#include <QString>
#include <QTextStream>

namespace quillon {

// The whole store as `quillon-store dump` lists it: every row a command
// could touch, script versions included.
inline QString storeDump(const QString &path)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    storetool::run({QStringLiteral("quillon-store"), QStringLiteral("dump"), path}, outStream,
                   errStream);
    return out + err;
}

// The store's own check, as `quillon-store check` runs it: empty when all
// is well.
inline QString storeCheck(const QString &path)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int code = storetool::run({QStringLiteral("quillon-store"), QStringLiteral("check"), path},
                                    outStream, errStream);
    return code == storetool::kExitOk ? QString() : err + out;
}

} // namespace quillon
