// SPDX-License-Identifier: Apache-2.0
#include "dialogs/frmlocation.h"

#include "ui/nameonlyfileicons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Lets the user pick a directory in two steps, a mount point in the combo box and a folder in the
// tree below it. chooseDrive sets the tree's root and resets m_directory to it; clicks in the tree
// and setDirectory then move m_directory further down. Because the model loads in the background,
// m_pending keeps a directory set from code until showDirectory finds its row visible, with
// m_retry calling it again.
QStringList mountedFileSystems()
{
    QStringList points;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && volume.isReady() && !points.contains(volume.rootPath()))
            points << volume.rootPath();
    }
    points.sort();
    return points;
}

} // namespace

QString mountPointFor(const QString &path, const QStringList &mountPoints)
{
    const QString clean = QDir::cleanPath(path);
    QString best;
    for (const QString &point : mountPoints) {
        const QString root = QDir::cleanPath(point);
        // The slash is added so that whole names are compared: /mnt/data holds /mnt/data/x but not
        // /mnt/data2. The root "/" already ends in one and would otherwise become "//", which
        // matches nothing.
        const bool holds = clean == root
            || clean.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        // The longest match wins whatever the order of the list: for /home/ann/x, "/home" beats
        // "/".
        if (holds && root.size() > best.size())
            best = root;
    }
    return best;
}

frmLocation::frmLocation(QWidget *owner, QStringList mountPoints)
    : QDialog(owner), m_mountPoints(mountPoints.isEmpty() ? mountedFileSystems() : mountPoints)
{
    setObjectName(QStringLiteral("frmLocation"));
    setWindowTitle(kLocationCaption);

    m_drive = new QComboBox(this);
    m_drive->setObjectName(QStringLiteral("Drive1"));
    m_drive->addItems(m_mountPoints);

    m_model = new QFileSystemModel(this);
    // The folders it lists hold files (a store among them) it must not open.
    judgeFilesByName(*m_model);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dir = new QTreeView(this);
    m_dir->setObjectName(QStringLiteral("Dir1"));
    // No label stands by either list: they are named for screen readers.
    m_drive->setAccessibleName(tr("Drive"));
    m_dir->setAccessibleName(tr("Directory"));
    m_dir->setModel(m_model);
    m_dir->setHeaderHidden(true);
    // Column 0 is the name; the model's further columns are of no use for picking a folder.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_dir->hideColumn(column);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_drive);
    layout->addWidget(m_dir, 1);
    layout->addWidget(buttons);
    resize(380, 420);

    // The activated signal comes from the user's choice alone, so setCurrentIndex inside
    // chooseDrive does not call it again.
    connect(m_drive, &QComboBox::activated, this, &frmLocation::chooseDrive);
    // The view gets its selection model from setModel, so this connection has to come after it.
    connect(m_dir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    m_directory = m_model->filePath(current);
            });
    // The tree reads directories in the background and lays their rows out
    // later still; a directory chosen before that is brought into view
    // again until it is there (or for two seconds at most).
    m_retry = new QTimer(this);
    m_retry->setInterval(100);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (m_pending.isEmpty() || ++m_retries > 20) {
            m_retry->stop();
            return;
        }
        showDirectory(m_pending);
    });
    if (!m_mountPoints.isEmpty())
        chooseDrive(0);
}

void frmLocation::showDirectory(const QString &path)
{
    const QModelIndex item = m_model->index(path);
    // The root itself has no row in the tree, so there is nothing to bring into view and the wait
    // ends.
    if (!item.isValid() || item == m_dir->rootIndex()) {
        m_pending.clear();
        return;
    }
    m_dir->setCurrentIndex(item);
    m_dir->scrollTo(item, QAbstractItemView::PositionAtCenter);
    // A row not laid out yet has an empty rectangle, which the viewport does not contain, so
    // m_pending stays set for the next try.
    if (m_dir->viewport()->rect().contains(m_dir->visualRect(item)))
        m_pending.clear();
}

QString frmLocation::drive() const
{
    return m_drive->currentText();
}

void frmLocation::chooseDrive(int index)
{
    if (index < 0 || index >= m_mountPoints.size())
        return;
    m_drive->setCurrentIndex(index);
    const QString root = m_mountPoints.at(index);
    m_model->setRootPath(root);
    m_dir->setRootIndex(m_model->index(root));
    m_directory = QDir::cleanPath(root);
    // Drops a directory still waiting from the previous drive; the timer would otherwise select it
    // under the new root.
    m_pending.clear();
}

void frmLocation::preset(const QString &path)
{
    const QString point = mountPointFor(path, m_mountPoints);
    // mountPointFor returns a cleaned path while the list keeps its entries as given. With
    // "/data/" in the list the result is "/data", so the second search adds the slash.
    const int index = m_mountPoints.indexOf(point) >= 0
        ? int(m_mountPoints.indexOf(point))
        : int(m_mountPoints.indexOf(point + QLatin1Char('/')));
    if (index < 0)
        return;
    // The drive goes first, since setDirectory refuses a path outside the current one. If it
    // refuses, the drive's top stays chosen.
    chooseDrive(index);
    setDirectory(path);
}

void frmLocation::setDirectory(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (!QFileInfo(clean).isDir() || mountPointFor(clean, {drive()}).isEmpty())
        return;
    // Set before showDirectory, which clears it on success; what is left afterwards tells whether
    // the timer is needed.
    m_pending = clean;
    m_retries = 0;
    showDirectory(clean);
    if (!m_pending.isEmpty())
        m_retry->start();
    // Set here as well, because the tree reports no change when the path is the root or is already
    // current.
    m_directory = clean;
}

} // namespace quillon
