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
    // Every row of the copy is the source's, byte for byte, and the two
    // full listings (with IDs) are the same.
    bool identical = false;
    QString difference; // the first row that differs, in words
};

// Throws MapiError when the source cannot be read or the target written.
// A copy that fails its check, or cannot be written whole, is removed
// again: no target is left that is not the source's copy.
CopyResult copyStore(const QString &source, const QString &target);

} // namespace quillon
