// SPDX-License-Identifier: Apache-2.0
// The rows a folder window lists: a folder's ordinary items, newest first.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace quillon {

class Folder;

struct FolderItemRow
{
    QString subject;
    QString from;
    QDateTime received;
    bool operator==(const FolderItemRow &) const = default;
};

// Newest first by delivery time; items without one come last.
QList<FolderItemRow> folderItemRows(const Folder &folder);

} // namespace quillon
