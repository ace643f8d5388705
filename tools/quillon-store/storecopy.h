// SPDX-License-Identifier: Apache-2.0
// Copies a whole store from one location to another (a file to a server, a
// server to a file, or alike), row for row with its IDs, in one write on the
// target; then checks the target and compares its full listing with the
// source's.
#pragma once

#include <QString>
#include <QStringList>

namespace quillon {

struct CopyResult
{
    qint64 rows = 0;
    QStringList problems; // the target's check; empty when it passed
    bool identical = false; // the two full listings (with IDs) are the same
};

// Throws MapiError when the source cannot be read or the target written.
CopyResult copyStore(const QString &source, const QString &target);

} // namespace quillon
