// SPDX-License-Identifier: Apache-2.0
// The rights rule for writing messages, once for creating, changing and
// deleting them: binding and companion messages need all six rights on the
// folder, as the event library asks; other items the right for the change.
#pragma once

#include <QString>

namespace quillon {

class StoreDb;

enum class ItemChange { Create, Change, Delete };

// The event-binding classes, which only a user with all six rights writes.
bool isProtectedClass(const QString &messageClass);

// Reads the user's rights on the folder from the file and throws
// PermissionDenied (protected classes) or NoAccess (`source`, other items)
// when they do not allow `change`.
void requireItemRights(StoreDb &db, qint64 folderRowid, const QString &messageClass, bool hidden,
                       ItemChange change, const QString &source);

} // namespace quillon
