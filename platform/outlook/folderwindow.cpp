// SPDX-License-Identifier: Apache-2.0
// The folder window: a title, a list of items and a Close button.
#include "platform/outlook/folderwindow.h"

#include "platform/store/folder.h"
#include "platform/generaldate.h"
#include "platform/outlook/folderitems.h"
#include "platform/outlook/outlookstate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillon {

namespace {

const QString kSubjectHeader = QStringLiteral("Subject");
const QString kFromHeader = QStringLiteral("From");
const QString kReceivedHeader = QStringLiteral("Received");
const QString kCloseCaption = QStringLiteral("&Close");
// What a screen reader calls the list, which no label names.
const QString kItemsName = QStringLiteral("Items");

} // namespace

// The two IDs are copied so that the window can still tell which folder it lists after the
// constructor returns; the Folder reference itself is not kept. reload() leaves the IDs alone, so
// it must be given the same folder again.
FolderWindow::FolderWindow(const Folder &folder, const QString &displayName, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_entryId(folder.ID())
    , m_storeId(folder.StoreID())
    , m_items(new QTreeWidget(this))
{
    setObjectName(kFolderWindowName);
    // Closing destroys the window, so it must be created with new, and a plain pointer to it
    // dangles once the user has closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(displayName + QStringLiteral(" - ") + kMailClientSource);

    m_items->setObjectName(QStringLiteral("lvwItems"));
    m_items->setAccessibleName(kItemsName);
    m_items->setRootIsDecorated(false);
    m_items->setUniformRowHeights(true);
    m_items->setHeaderLabels({kSubjectHeader, kFromHeader, kReceivedHeader});
    // The subject column takes whatever width the other two leave.
    m_items->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto *close = new QPushButton(kCloseCaption, this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // A window opened only to look at a folder closes with Esc, like the
    // dialogs around it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc ends in the same close() as the button, so the window is deleted on this way out too.
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_items);
    layout->addLayout(buttons);
    resize(640, 400);

    reload(folder);
}

void FolderWindow::reload(const Folder &folder)
{
    // clear() drops the rows but keeps the header labels, so the list can be filled again as often
    // as needed.
    m_items->clear();
    for (const FolderItemRow &row : folderItemRows(folder)) {
        // Giving the tree as parent appends the row and hands over its ownership, so the rows stay
        // in the order folderItemRows() returned them.
        auto *item = new QTreeWidgetItem(m_items, {row.subject, row.from, generalDateText(row.received.toLocalTime())});
        // The cell's text is formatted local time; the untouched value is kept beside it, and is
        // an invalid QDateTime for an item without a delivery time.
        item->setData(2, Qt::UserRole, row.received);
    }
}

} // namespace quillon
