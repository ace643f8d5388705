// SPDX-License-Identifier: Apache-2.0
// Reads a folder's items for its window.
#include "platform/outlook/folderitems.h"

#include "platform/store/folder.h"
#include "platform/mapierror.h"

#include <algorithm>

namespace quillon {

QList<FolderItemRow> folderItemRows(const Folder &folder)
{
    QList<FolderItemRow> rows;
    Messages items = folder.messages();
    items.Sort(PR_MESSAGE_DELIVERY_TIME, true);
    for (const Message &item : items) {
        FolderItemRow row;
        row.subject = item.Subject();
        try {
            row.from = item.fields().Item(PR_SENDER_NAME).Value().toString();
        } catch (const MapiError &) {
            // An item nobody sent (a draft, a note) has no sender.
        }
        row.received = item.TimeReceived();
        rows.append(row);
    }
    // The store's order for items without a delivery time is its own; keep
    // them together at the end, in the order it gave.
    std::stable_partition(rows.begin(), rows.end(),
                          [](const FolderItemRow &row) { return row.received.isValid(); });
    return rows;
}

} // namespace quillon
