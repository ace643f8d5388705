// SPDX-License-Identifier: Apache-2.0
// quillon-store run in-process, for the tool's suites: its exit code and
// what it wrote to each stream.
#pragma once

#include "tools/quillon-store/storetool.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace quillon {

struct ToolResult
{
    int code = -1;
    QString out;
    QString err;
};

inline ToolResult runStoreTool(const QStringList &args)
{
    ToolResult r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = storetool::run(QStringList{QStringLiteral("quillon-store")} + args, out, err);
    return r;
}

} // namespace quillon
