// SPDX-License-Identifier: Apache-2.0
// frmLocation ("Modify Location"), the directory picker of the options
// dialog. Its drive list holds the mounted file systems by their mount
// points; its directory list is the directory tree of the one chosen.
#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QFileSystemModel;
class QTimer;
class QTreeView;

namespace quillon {

inline const QString kLocationCaption = QStringLiteral("Modify Location");

// The mount point among `mountPoints` that holds `path`: the longest one
// that is `path` or one of its parent directories; empty when none is.
QString mountPointFor(const QString &path, const QStringList &mountPoints);

class frmLocation : public QDialog
{
    Q_OBJECT
public:
    // `mountPoints` empty: the file systems mounted now.
    explicit frmLocation(QWidget *owner = nullptr, QStringList mountPoints = {});

    // Picks the mount point that holds `path` and shows `path` in the
    // directory list.
    void preset(const QString &path);
    QStringList drives() const { return m_mountPoints; }
    QString drive() const;
    // As choosing a drive in the list: the directory list shows its top.
    void chooseDrive(int index);
    QString directory() const { return m_directory; }
    void setDirectory(const QString &path);

private:
    void showDirectory(const QString &path);

    QStringList m_mountPoints;
    QString m_directory;
    QString m_pending; // chosen, not yet shown in the tree
    QTimer *m_retry = nullptr;
    int m_retries = 0;
    QComboBox *m_drive = nullptr;
    QTreeView *m_dir = nullptr;
    QFileSystemModel *m_model = nullptr;
};

} // namespace quillon
