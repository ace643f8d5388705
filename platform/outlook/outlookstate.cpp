// SPDX-License-Identifier: Apache-2.0
// The shared state of one mail client: its store and its open windows.
#include "platform/outlook/outlookstate.h"

#include "platform/mapierror.h"
#include "platform/store/entryid.h"
#include "platform/store/session.h"

#include <QCoreApplication>
#include <QWidget>

namespace quillon {

Session &OutlookState::store() const
{
    if (!session || !session->loggedOn())
        throw MapiError(err::NotLoggedOn, kMailClientSource,
                        QStringLiteral("The mail client is not logged on to a profile."));
    return *session;
}

Folder OutlookState::folder(const QString &entryId, const QString &storeId) const
{
    const Session &db = store();
    const auto notFound = [&](const QString &why) {
        return MapiError(err::NotFound, kMailClientSource,
                         QStringLiteral("The mail client cannot find the folder \"%1\": %2")
                             .arg(entryId, why));
    };
    if (!isEntryId(entryId))
        throw notFound(QStringLiteral("that is no folder ID."));
    Folder found;
    try {
        found = db.GetFolder(entryId, storeId);
    } catch (const MapiError &e) {
        throw notFound(e.description());
    }
    if (found.isNull())
        throw notFound(QStringLiteral("there is no such folder."));
    if (!storeId.isEmpty() && found.StoreID() != storeId)
        throw notFound(QStringLiteral("it is not in the store given."));
    return found;
}

QString OutlookState::storeNameOfRoot(const QString &rootFolderId) const
{
    for (const InfoStore &info : store().InfoStores()) {
        if (info.rootFolderId == rootFolderId)
            return info.Name;
    }
    return {};
}

void OutlookState::forgetClosedWindows()
{
    windows.removeIf([](const QPointer<QWidget> &w) { return w.isNull(); });
}

void OutlookState::closeWindows()
{
    // Without the application object the windows are beyond saving; the
    // process is ending anyway.
    if (!QCoreApplication::instance()) {
        windows.clear();
        return;
    }
    forgetClosedWindows();
    const auto open = windows;
    windows.clear();
    for (const QPointer<QWidget> &w : open) {
        if (w)
            w->close();
        // Windows that do not delete themselves on close go now as well.
        delete w.data();
    }
}

} // namespace quillon
