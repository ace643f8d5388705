// SPDX-License-Identifier: Apache-2.0
// What the mail client's objects share once its namespace is logged on: the
// open store, the user, and the folder windows it has on screen. Folders,
// explorers and mail items all point at the one state of their application,
// so a folder displayed through any of them becomes the active explorer.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;

namespace quillon {

class Folder;
class Session;

inline const QString kMailClientSource = QStringLiteral("Quillon Mail");

struct OutlookState
{
    // The mail client's own session on the profile's store; it shares the
    // program's connection unless a new session was asked for.
    std::shared_ptr<Session> session;
    QString user;
    // Folder windows still open, the most recently shown last. The active
    // explorer is the last one of them.
    QList<QPointer<QWidget>> windows;

    // Throws NotLoggedOn before the namespace's log-on.
    Session &store() const;
    // The store's folder by entry ID, in `storeId` when that is not empty.
    // Throws NotFound for anything that names no folder, a store's name
    // included.
    Folder folder(const QString &entryId, const QString &storeId) const;
    // The name of the store whose root folder `rootFolderId` is; empty
    // when it is no store's root.
    QString storeNameOfRoot(const QString &rootFolderId) const;
    void forgetClosedWindows();
    void closeWindows();
};

} // namespace quillon
