// SPDX-License-Identifier: Apache-2.0
// The process-instance window.
#include "routing/frmmessages.h"

#include "platform/prompter.h"
#include "routing/pagetexts.h"
#include "routing/processinstancesview.h"

#include <QDateTime>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace quillon {

namespace {

const QString kInstancesGridName = QStringLiteral("Process instances");
// The window's caption carries a folder path, no name for a file.
const QString kInstancesDocumentName = QStringLiteral("Process Instances");
// In twips, 1440 to the inch: 11.25 by 4.375 inches, fixed by layoutFixedGridWindow().
constexpr int kInnerWidth = 16200;
constexpr int kInnerHeight = 6300;

} // namespace

frmMessages::frmMessages(const RoutingContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmMessages"));
    setWindowTitle(kMessagesCaptionPrefix);
    m_grid = addRoutingGrid(this, processInstanceColumns(), false, kInstancesGridName);

    QPushButton *tracking = addGridButton(this, QStringLiteral("cmdTracking"), QStringLiteral("&Tracking"));
    QPushButton *map = addGridButton(this, QStringLiteral("cmdMap"), QStringLiteral("&Map"));
    QPushButton *print = addGridButton(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
    QPushButton *close = addGridButton(this, QStringLiteral("cmdClose"), QStringLiteral("Cl&ose"));
    QPushButton *help = addGridButton(this, QStringLiteral("cmdHelp"), QStringLiteral("&Help"));
    tracking->setDefault(true); // Enter presses it
    connect(tracking, &QPushButton::clicked, this, &frmMessages::cmdTracking_Click);
    connect(map, &QPushButton::clicked, this, &frmMessages::cmdMap_Click);
    connect(print, &QPushButton::clicked, this, &frmMessages::cmdPrint_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connectHelp(m_context, help, this);
    // The clicked index is dropped; cmdMap_Click() works from the grid's current row.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, &frmMessages::cmdMap_Click);
    // Lets eventFilter() see the keys released in the grid, which is how F11 reaches
    // SSDBGrid1_KeyUp().
    m_grid->installEventFilter(this);

    layoutFixedGridWindow(this, m_grid, {tracking, map, print, close, help}, kInnerWidth,
                          kInnerHeight);
}

void frmMessages::fill(const QList<GridRow> &rows)
{
    m_grid->rows()->addRows(rows);
    // The grid starts on its first row without selecting it, so Map works
    // at once and F11 still asks for a selection.
    if (!rows.isEmpty())
        m_grid->selectionModel()->setCurrentIndex(m_grid->rows()->index(0, 0),
                                                       QItemSelectionModel::NoUpdate);
}

void frmMessages::setFolder(const QString &folder)
{
    // Set the folder through this method rather than by writing to the public field, or the window
    // caption keeps the old path.
    strFolder = folder;
    setWindowTitle(kMessagesCaptionPrefix + strFolder);
}

std::optional<GridRow> frmMessages::currentItem() const
{
    const int row = m_grid->currentRow();
    // Covers a grid without rows and one without a current row; callers get a copy of the row, or
    // nothing.
    if (row < 0 || row >= m_grid->rows()->rowCount())
        return std::nullopt;
    return m_grid->rows()->row(row);
}

void frmMessages::openMap(const QString &caption)
{
    const std::optional<GridRow> item = currentItem();
    // Does nothing without a current row or before setMapHandler() has been called. The IDs passed
    // on are those of the message the row was made from.
    if (!item || !m_map)
        return;
    m_map(item->object.entryId, item->object.storeId, caption);
}

void frmMessages::cmdMap_Click()
{
    // The caption is made from the row's cells: subject "Leave", RUI 3 and current row 2 give
    // "Leave - RUI 3 - Current Row 2".
    if (const std::optional<GridRow> item = currentItem())
        openMap(mapCaptionForRow(*item));
}

void frmMessages::cmdTracking_Click()
{
    if (m_tracking)
        m_tracking();
}

void frmMessages::cmdPrint_Click()
{
    printRoutingGrid(m_context, *m_grid,
                     listPageTexts(m_grid->caption(), QDateTime::currentDateTime()),
                     kInstancesDocumentName);
}

void frmMessages::SSDBGrid1_KeyUp(int key)
{
    if (key != Qt::Key_F11)
        return;
    // fill() makes the first row current without selecting it, so the current row alone cannot
    // tell whether the user chose one. The selection only decides whether F11 goes ahead; the map
    // opened is still that of currentItem().
    if (!m_grid->selectionModel()->hasSelection()) {
        prompter().inform(kSelectProcessInstance);
        return;
    }
    if (const std::optional<GridRow> item = currentItem())
        openMap(shortMapCaptionForRow(*item));
}

bool frmMessages::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A held key also sends repeated releases; skipping them makes one press of F11 open one
        // map or show one message.
        if (!key->isAutoRepeat())
            SSDBGrid1_KeyUp(key->key());
    }
    // The key is not swallowed here: after F11 is handled the event still goes through the base
    // class's filter.
    return QDialog::eventFilter(watched, event);
}

} // namespace quillon
