// SPDX-License-Identifier: Apache-2.0
// The rights rule for writing messages.
#include "platform/store/db/itemrights.h"

#include "platform/store/db/storedb.h"

namespace quillon {

namespace {

// Turns a planned change to a message into the folder rights it needs and a matching refusal text,
// then leaves the check to StoreDb::requireRights(). The message class is looked at first, and
// only unprotected classes go on to a right chosen by the kind of change.
const QString kProtectedCreate = QStringLiteral(
    "Permission denied: you need all six access rights on the folder to write event-binding "
    "messages there.");
const QString kProtectedChange = QStringLiteral(
    "Permission denied: you need all six access rights on the folder to change its event agents.");
const QString kProtectedDelete = QStringLiteral(
    "Permission denied: you need all six access rights on the folder to delete its event agents.");
const QString kNoCreate = QStringLiteral(
    "You may not create messages in this folder. Ask its owner for the right to create items.");
const QString kNoChange = QStringLiteral(
    "You may not change messages in this folder. Ask its owner for the right to edit items.");
const QString kNoDelete = QStringLiteral(
    "You may not delete messages in this folder. Ask its owner for the right to delete items.");

} // namespace

bool isProtectedClass(const QString &messageClass)
{
    return messageClass == kBindingClass || messageClass == kCompanionClass;
}

void requireItemRights(StoreDb &db, qint64 folderRowid, const QString &messageClass, bool hidden,
                       ItemChange change, const QString &source)
{
    // Neither `hidden` nor the kind of change lowers the demand here; the change only picks the
    // text. The refusal carries kEventsSource instead of the caller's `source`.
    if (isProtectedClass(messageClass)) {
        const QString &why = change == ItemChange::Create   ? kProtectedCreate
                             : change == ItemChange::Change ? kProtectedChange
                                                            : kProtectedDelete;
        db.requireRights(folderRowid, kAllRights, err::PermissionDenied, kEventsSource, why);
        return;
    }
    // Only creating tells hidden from visible messages: a hidden one needs kRightCreateAssociated,
    // a visible one kRightCreateContents. Changing and deleting need the same right for both.
    const int needed = change == ItemChange::Create
                           ? (hidden ? kRightCreateAssociated : kRightCreateContents)
                       : change == ItemChange::Change ? kRightModify
                                                      : kRightDelete;
    const QString &why = change == ItemChange::Create   ? kNoCreate
                         : change == ItemChange::Change ? kNoChange
                                                        : kNoDelete;
    db.requireRights(folderRowid, needed, err::NoAccess, source, why);
}

} // namespace quillon
