// SPDX-License-Identifier: Apache-2.0
// The Script History window.
#include "scripts/frmscripthistory.h"

#include "platform/generaldate.h"
#include "textedit/linediff.h"
#include "scripts/scriptdiffdialog.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quillon {

namespace {

const QString kRestoreCaption = QStringLiteral("&Restore");
const QString kHint = QStringLiteral(
    "Choose a version to see what changed since, or two rows to compare them.");
// This index must match the position of "Change" in the header labels set by the constructor, and
// of the pending text in each version's row.
constexpr int kChangeColumn = 4;

// Each row's summary is a search for the change between two versions, and a
// history may keep thousands of big scripts: the cap bounds one summary,
// and only the rows the list first shows are worked out before the window
// opens. The others follow a slice at a time between events, so that the
// window answers all along.
constexpr int kSummaryMaxDifferences = 400;
constexpr size_t kSummariesAtOnce = 20;
constexpr int kSummarySliceMs = 20;

// Override cursors form a stack in Qt, so each one set needs exactly one restore. The destructor
// does that on any way out of the scope, and copying is disabled because a copy would restore a
// second time.
struct BusyCursor
{
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

QString sizeText(int bytes)
{
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

QString versionChangeSummary(const QString &older, const QString &newer)
{
    // An empty older text has nothing to compare with, so the newer text's lines are counted
    // instead; a script of 12 lines gives "created, 12 lines".
    if (older.isEmpty())
        return QStringLiteral("created, %1 lines").arg(LineDiff::splitKeepingEnds(newer).size());
    return LineDiff::summaryWithin(older, newer, kSummaryMaxDifferences);
}

frmScriptHistory::frmScriptHistory(QWidget *parent)
    : QDialog(parent), m_list(new QTreeWidget(this)), m_diff(new ScriptDiffView(this)),
      m_restoreButton(new QPushButton(kRestoreCaption, this)), m_summaryTimer(new QTimer(this))
{
    // An interval of 0 makes the timer fire once the waiting events have been handled, which
    // places each slice of summaries between user actions.
    m_summaryTimer->setInterval(0);
    connect(m_summaryTimer, &QTimer::timeout, this, &frmScriptHistory::summarizeSlice);
    // Closed, the window may live on while a restore saves: no more work.
    connect(this, &QDialog::finished, m_summaryTimer, &QTimer::stop);
    setObjectName(QStringLiteral("frmScriptHistory"));
    m_list->setObjectName(QStringLiteral("lvwVersions"));
    m_list->setAccessibleName(QStringLiteral("Versions"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setHeaderLabels({QStringLiteral("Version"), QStringLiteral("Replaced"),
                             QStringLiteral("By"), QStringLiteral("Size"),
                             QStringLiteral("Change")});
    m_list->header()->setStretchLastSection(true);
    m_restoreButton->setObjectName(QStringLiteral("cmdRestore"));
    // Nothing is selected yet. selectionChanged enables the button when exactly one older version
    // is chosen.
    m_restoreButton->setEnabled(false);
    // Enter in the list must never overwrite the agent's script.
    m_restoreButton->setAutoDefault(false);

    auto *hint = new QLabel(kHint, this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    buttons->addButton(m_restoreButton, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_restoreButton, &QPushButton::clicked, this, [this] {
        const QList<int> rows = selectedRows();
        // Row 0 is the current script, which cannot be restored onto itself. The versions follow
        // one row lower than their index, so row 3 stands for m_versions[2].
        if (rows.size() != 1 || rows.front() == 0)
            return;
        // The version is copied into m_restore before accept closes the dialog, so the choice is
        // in place when the finished signal goes out.
        m_restore = m_versions[size_t(rows.front() - 1)];
        accept();
    });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &frmScriptHistory::selectionChanged);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_list);
    splitter->addWidget(m_diff);
    splitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    resize(900, 640);
}

// The versions must come newest first, since the summaries and the comparison of two rows both
// take the lower row as the older text. The window can be filled again: the earlier choice, rows
// and summary position are all reset.
void frmScriptHistory::setHistory(const QString &agentName, const QString &current,
                                  const std::vector<ScriptVersion> &versions)
{
    setWindowTitle(kHistoryWindowTitle.arg(agentName));
    m_current = current;
    m_versions = versions;
    m_restore.reset();
    m_list->clear();
    QList<QTreeWidgetItem *> items;
    // The current script's size is counted in UTF-8 bytes, not characters, so a letter such as é
    // adds 2.
    items << new QTreeWidgetItem(QStringList{kCurrentScriptRow, QString(), QString(),
                                             sizeText(int(current.toUtf8().size())), QString()});
    for (const ScriptVersion &v : versions)
        items << new QTreeWidgetItem(QStringList{QString::number(v.number), generalDateText(v.when),
                                                 v.user, sizeText(v.size), kSummaryPending});
    // The rows have to be in the list before the first summary, because summarizeNext writes into
    // an existing row.
    m_list->addTopLevelItems(items);
    m_nextSummary = 0;
    // With 5 versions all summaries are made here and the timer is stopped; with 50, the first 20
    // are made here and 30 are left to the timer. The stop also ends a run left over from an
    // earlier history.
    while (m_nextSummary < std::min(m_versions.size(), kSummariesAtOnce))
        summarizeNext();
    if (m_nextSummary < m_versions.size())
        m_summaryTimer->start();
    else
        m_summaryTimer->stop();
    // The last column is left out because it stretches to fill the remaining width.
    for (int c = 0; c + 1 < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);
    // Row 1 is the newest stored version, so the window opens on what the latest change did.
    // Without versions nothing is selected and the difference pane is cleared.
    selectRows(versions.empty() ? QList<int>{} : QList<int>{1});
}

// What the change that replaced the next version did: towards the next
// newer version, or towards the stored script for the newest.
void frmScriptHistory::summarizeNext()
{
    // The position moves on before the work, and i has no range check: both callers test
    // m_nextSummary against the number of versions first. For i = 0 the newest version is compared
    // with the current script and row 1 is written; for i = 3, m_versions[3] is compared with
    // m_versions[2] and row 4 is written.
    const size_t i = m_nextSummary++;
    const QString &newer = i == 0 ? m_current : m_versions[i - 1].text;
    m_list->topLevelItem(int(i) + 1)
        ->setText(kChangeColumn, versionChangeSummary(m_versions[i].text, newer));
}

void frmScriptHistory::summarizeSlice()
{
    QElapsedTimer slice;
    slice.start();
    while (m_nextSummary < m_versions.size()) {
        summarizeNext();
        // The time is checked after a summary, so each slice completes at least one while any are
        // left, even if that one alone takes longer than 20 ms.
        if (slice.elapsed() >= kSummarySliceMs)
            break;
    }
    if (m_nextSummary >= m_versions.size())
        m_summaryTimer->stop();
}

void frmScriptHistory::selectRows(const QList<int> &rows)
{
    m_list->clearSelection();
    for (int row : rows)
        if (QTreeWidgetItem *item = m_list->topLevelItem(row))
            item->setSelected(true);
    if (!rows.isEmpty())
        if (QTreeWidgetItem *item = m_list->topLevelItem(rows.front()))
            m_list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    // The list sends no signal when the selection ends up unchanged, for example empty before and
    // after, so the button and the pane are brought up to date by a direct call.
    selectionChanged();
}

QList<int> frmScriptHistory::selectedRows() const
{
    QList<int> rows;
    for (QTreeWidgetItem *item : m_list->selectedItems())
        rows << m_list->indexOfTopLevelItem(item);
    // The order of selectedItems is not tied to the row order, while selectionChanged needs the
    // upper row first to tell newer from older.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Row 0 has no entry in m_versions; the other rows use index row - 1. The row must exist, as the
// index is not checked.
QString frmScriptHistory::rowText(int row) const
{
    return row == 0 ? m_current : m_versions[size_t(row - 1)].text;
}

QString frmScriptHistory::rowTitle(int row) const
{
    return row == 0 ? kCurrentScriptRow : kVersionTitle.arg(m_versions[size_t(row - 1)].number);
}

void frmScriptHistory::selectionChanged()
{
    // The differences shown are exact, however long the search.
    const BusyCursor busy;
    const QList<int> rows = selectedRows();
    m_restoreButton->setEnabled(rows.size() == 1 && rows.front() != 0);
    // A single older version is compared with the current script, older text first. The current
    // row alone, no row, or three and more rows have no clear pair to compare, so the pane is
    // emptied.
    if (rows.size() == 1 && rows.front() != 0) {
        m_diff->setTexts(rowTitle(rows.front()), rowText(rows.front()), rowTitle(0), rowText(0));
    } else if (rows.size() == 2) {
        // Rows run newest first: the lower row is the older text.
        m_diff->setTexts(rowTitle(rows[1]), rowText(rows[1]), rowTitle(rows[0]), rowText(rows[0]));
    } else {
        m_diff->clear();
    }
}

} // namespace quillon
