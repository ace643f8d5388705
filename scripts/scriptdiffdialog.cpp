// SPDX-License-Identifier: Apache-2.0
// The script differences window.
#include "scripts/scriptdiffdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quillon {

namespace {

// Tints mixed from the palette's own base colour, so that they stay
// readable in light and dark palettes alike.
QColor tint(const QPalette &palette, const QColor &hue)
{
    const QColor base = palette.color(QPalette::Base);
    // Three parts base to one part hue, in whole numbers per channel: red over a white base gives
    // (255, 191, 191), over a black one (63, 0, 0).
    const auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
    return QColor(mix(base.red(), hue.red()), mix(base.green(), hue.green()),
                  mix(base.blue(), hue.blue()));
}

QColor kindColour(const QPalette &palette, DiffRow::Kind kind)
{
    switch (kind) {
    case DiffRow::Kind::Removed: return tint(palette, Qt::red);
    case DiffRow::Kind::Added: return tint(palette, Qt::green);
    case DiffRow::Kind::Changed: return tint(palette, QColor(255, 190, 0));
    // Unchanged rows keep the plain base colour. Without a default label, compilers that check
    // enum switches can point out a kind added later.
    case DiffRow::Kind::Same: break;
    }
    return palette.color(QPalette::Base);
}

// Turns the diff's line index, counted from 0, into the number shown: 0 gives "1". A negative
// index means the row has no line on that side and leaves the cell blank.
QString lineNumber(int line)
{
    return line < 0 ? QString() : QString::number(line + 1);
}

} // namespace

QString diffSign(DiffRow::Kind kind)
{
    switch (kind) {
    case DiffRow::Kind::Removed: return QStringLiteral("-");
    case DiffRow::Kind::Added: return QStringLiteral("+");
    case DiffRow::Kind::Changed: return QStringLiteral("~");
    case DiffRow::Kind::Same: break;
    }
    return QStringLiteral(" ");
}

ScriptDiffView::ScriptDiffView(QWidget *parent)
    : QWidget(parent), m_summary(new QLabel(this)), m_unified(new QCheckBox(kDiffUnified, this)),
      m_rows(new QTreeWidget(this))
{
    m_summary->setObjectName(QStringLiteral("lblDiffSummary"));
    m_unified->setObjectName(QStringLiteral("chkUnified"));
    m_unified->setAccessibleName(QStringLiteral("Unified view"));
    m_rows->setObjectName(QStringLiteral("lvwDiff"));
    m_rows->setAccessibleName(QStringLiteral("Differences"));
    m_rows->setRootIsDecorated(false);
    // Spares the tree measuring each row; this relies on all rows having the same height.
    m_rows->setUniformRowHeights(true);
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    m_rows->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_rows->header()->setStretchLastSection(true);
    // The viewport is watched, not the tree, because its width is what the columns have to share.
    m_rows->viewport()->installEventFilter(this);
    // Switching the layout only refills the rows from the stored diff; the texts are not compared
    // again.
    connect(m_unified, &QCheckBox::toggled, this, [this] { fill(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(m_summary, 1);
    top->addWidget(m_unified);
    layout->addLayout(top);
    layout->addWidget(m_rows, 1);
}

ScriptDiffDialog::ScriptDiffDialog(QWidget *parent)
    : QDialog(parent), m_view(new ScriptDiffView(this))
{
    setObjectName(QStringLiteral("frmScriptDiff"));
    setWindowTitle(kDiffWindowTitle);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("cmdClose"));
    // The Close button has the reject role, so its click arrives as rejected().
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);
    resize(900, 560);
}

// The titles and the diff must be in place before fill(), which reads them for the headers and
// rows.
void ScriptDiffView::setTexts(const QString &oldTitle, const QString &oldText,
                                const QString &newTitle, const QString &newText)
{
    m_oldTitle = oldTitle;
    m_newTitle = newTitle;
    m_diff = LineDiff(oldText, newText);
    m_summary->setText(oldTitle + QStringLiteral(" against ") + newTitle + QStringLiteral(": ")
                       + m_diff.summary());
    fill();
}

// Goes through the check box, whose toggled signal refills the rows; setting the state it already
// has emits nothing and leaves the rows alone.
void ScriptDiffView::setUnified(bool unified)
{
    m_unified->setChecked(unified);
}

bool ScriptDiffView::unified() const
{
    return m_unified->isChecked();
}

// Rebuilds all rows from m_diff in the layout the check box asks for, then sizes the columns.
void ScriptDiffView::fill()
{
    m_rows->clear();
    const QPalette palette = m_rows->palette();
    QList<QTreeWidgetItem *> items;
    const auto add = [&](DiffRow::Kind kind, const QStringList &columns) {
        auto *item = new QTreeWidgetItem(columns);
        const QColor colour = kindColour(palette, kind);
        for (int c = 0; c < columns.size(); ++c) {
            item->setBackground(c, colour);
            // The text colour is set along with the background so that both come from the same
            // palette.
            item->setForeground(c, palette.color(QPalette::Text));
        }
        items << item;
    };
    if (unified()) {
        // Coming from side by side, the fifth column must go.
        m_rows->setColumnCount(4);
        m_rows->setHeaderLabels({QString(), m_oldTitle, m_newTitle, QStringLiteral("Line")});
        for (const DiffRow &r : m_diff.rows()) {
            if (r.kind == DiffRow::Kind::Changed) {
                // Unified, a changed row becomes two: indexes 4 (old) and 5 (new) give a "-" row
                // numbered 5 and below it a "+" row numbered 6.
                add(DiffRow::Kind::Removed, {diffSign(DiffRow::Kind::Removed), lineNumber(r.oldLine),
                                             QString(), r.oldText});
                add(DiffRow::Kind::Added, {diffSign(DiffRow::Kind::Added), QString(),
                                           lineNumber(r.newLine), r.newText});
            } else {
                // An added row has its text on the new side; the other kinds here show the old
                // side's.
                add(r.kind, {diffSign(r.kind), lineNumber(r.oldLine), lineNumber(r.newLine),
                             r.kind == DiffRow::Kind::Added ? r.newText : r.oldText});
            }
        }
    } else {
        // Five labels also raise the column count to five; setHeaderLabels adds missing columns
        // but never removes any.
        m_rows->setHeaderLabels({QString(), QString(), m_oldTitle, QString(), m_newTitle});
        for (const DiffRow &r : m_diff.rows()) {
            QString newText = r.newText;
            if (r.lineEndOnly)
                newText += QStringLiteral("   (line end)");
            add(r.kind, {diffSign(r.kind), lineNumber(r.oldLine), r.oldText, lineNumber(r.newLine),
                         newText});
        }
    }
    // Until this call the items belong to no tree; here the tree takes ownership of them in one
    // go.
    m_rows->addTopLevelItems(items);
    // The last column is left out, as it stretches over the remaining width.
    for (int c = 0; c + 1 < m_rows->columnCount(); ++c)
        m_rows->resizeColumnToContents(c);
    // Has to follow the sizing above: it reads the widths of the sign and number columns and
    // replaces that of the old text.
    balanceColumns();
}

bool ScriptDiffView::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport already has its new width when this event arrives. The event is passed on
    // afterwards, so the tree still handles it.
    if (watched == m_rows->viewport() && event->type() == QEvent::Resize)
        balanceColumns();
    return QWidget::eventFilter(watched, event);
}

// Side by side, the two texts share the width alike; sized to its contents,
// a long old line would push the new text out of sight.
void ScriptDiffView::balanceColumns()
{
    // The count can be below five with the box unticked: before the first fill, or after leaving
    // unified view until fill() has set the headers.
    if (unified() || m_rows->columnCount() < 5)
        return;
    const int fixed = m_rows->columnWidth(0) + m_rows->columnWidth(1) + m_rows->columnWidth(3);
    // With a viewport of 880 and 80 taken by the sign and numbers, the old text gets 400 and the
    // stretched last column the rest. At 400 wide the half would be 160, so the minimum of 200
    // applies.
    const int half = std::max((m_rows->viewport()->width() - fixed) / 2, 200);
    m_rows->setColumnWidth(2, half);
}

// The diff is replaced as well, or the next toggle of the check box would bring the former rows
// back. The check box keeps its state.
void ScriptDiffView::clear()
{
    m_oldTitle.clear();
    m_newTitle.clear();
    m_diff = LineDiff(QString(), QString());
    m_summary->clear();
    m_rows->clear();
}

QString ScriptDiffView::summaryText() const
{
    return m_summary->text();
}

// Returns only once the dialog is closed, so it can live on the stack. This name hides QWidget's
// show() for calls made through ScriptDiffDialog.
void ScriptDiffDialog::show(QWidget *parent, const QString &oldTitle, const QString &oldText,
                            const QString &newTitle, const QString &newText)
{
    ScriptDiffDialog dialog(parent);
    dialog.view()->setTexts(oldTitle, oldText, newTitle, newText);
    dialog.exec();
}

} // namespace quillon
