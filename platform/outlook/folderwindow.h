// SPDX-License-Identifier: Apache-2.0
// The mail client's window on one folder: its ordinary items, newest first.
// Not modal; it lives until the user closes it or the client shuts down.
#pragma once

#include <QString>
#include <QWidget>

class QTreeWidget;

namespace quillon {

class Folder;

inline const QString kFolderWindowName = QStringLiteral("OutlookFolderWindow");

class FolderWindow : public QWidget
{
    Q_OBJECT

public:
    FolderWindow(const Folder &folder, const QString &displayName, QWidget *parent = nullptr);

    QString entryId() const { return m_entryId; }
    QString storeId() const { return m_storeId; }
    // Lists the folder's items again.
    void reload(const Folder &folder);

private:
    QString m_entryId;
    QString m_storeId;
    QTreeWidget *m_items;
};

} // namespace quillon
