// SPDX-License-Identifier: Apache-2.0
// The find bar's widgets and their wiring.
#include "textedit/findbar.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolButton>

namespace quillon {

namespace {

// The bar's mnemonics avoid the main window's menu letters (F, E, V, H).
const char *const kFindLabel = "F&ind:";
// Together the labels take I, T, C, W, N, P, R and A. A new label needs a letter outside these
// too, as Alt with a shared letter no longer goes straight to one control.
const char *const kReplaceLabel = "Replace wi&th:";
const char *const kMatchCase = "Match &case";
const char *const kWholeWord = "&Whole word";
const char *const kNext = "&Next";
const char *const kPrevious = "&Previous";
const char *const kReplace = "&Replace";
const char *const kReplaceAll = "Replace &All";
const QString kCloseTip = QStringLiteral("Close (Esc)");
const QString kFindName = QStringLiteral("Find");
const QString kReplaceName = QStringLiteral("Replace with");
const QString kCloseName = QStringLiteral("Close the find bar");

// Used both inside the bar's layout and, in place(), as the gap between the bar and the editor's
// edges.
constexpr int kMargin = 4;

} // namespace

// The bar is a child of the editor: it floats over the text, belongs to no layout, and is
// destroyed with the editor, which must therefore outlive every use of m_editor. It is built once,
// hidden, and later only shown and hidden again.
FindBar::FindBar(QPlainTextEdit &editor)
    : QFrame(&editor)
    , m_editor(editor)
    , m_find(new QLineEdit(this))
    , m_replace(new QLineEdit(this))
    , m_matchCase(new QCheckBox(tr(kMatchCase), this))
    , m_wholeWord(new QCheckBox(tr(kWholeWord), this))
    , m_next(new QPushButton(tr(kNext), this))
    , m_previous(new QPushButton(tr(kPrevious), this))
    , m_replaceOne(new QPushButton(tr(kReplace), this))
    , m_replaceAll(new QPushButton(tr(kReplaceAll), this))
    , m_close(new QToolButton(this))
    , m_replaceLabel(new QLabel(tr(kReplaceLabel), this))
    , m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("fraFind"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // The editor's text shows through no gap; the bar's own widgets keep the
    // window's look rather than the editor's.
    setBackgroundRole(QPalette::Window);
    // A child widget without a cursor of its own takes its parent's.
    setCursor(Qt::ArrowCursor);

    m_find->setObjectName(QStringLiteral("txtFind"));
    m_find->setAccessibleName(kFindName);
    m_find->setClearButtonEnabled(true);
    m_replace->setObjectName(QStringLiteral("txtReplace"));
    m_replace->setAccessibleName(kReplaceName);
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    m_wholeWord->setObjectName(QStringLiteral("chkWholeWord"));
    m_next->setObjectName(QStringLiteral("cmdFindNext"));
    m_previous->setObjectName(QStringLiteral("cmdFindPrevious"));
    m_replaceOne->setObjectName(QStringLiteral("cmdReplace"));
    m_replaceAll->setObjectName(QStringLiteral("cmdReplaceAll"));
    m_close->setObjectName(QStringLiteral("cmdFindClose"));
    m_close->setText(QStringLiteral("\u00d7"));
    m_close->setToolTip(kCloseTip);
    // The button's text is a bare multiplication sign, so assistive tools need a name in words.
    m_close->setAccessibleName(kCloseName);
    m_close->setAutoRaise(true);
    m_status->setObjectName(QStringLiteral("lblFindStatus"));
    // In a dialog, push buttons are auto-default and Enter could press one of them; here Enter
    // belongs to the event filter.
    for (QPushButton *button : {m_next, m_previous, m_replaceOne, m_replaceAll})
        button->setAutoDefault(false);

    auto *findLabel = new QLabel(tr(kFindLabel), this);
    // The buddy is what lets the label's mnemonic move the focus to the field.
    findLabel->setBuddy(m_find);
    m_replaceLabel->setBuddy(m_replace);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setHorizontalSpacing(kMargin);
    grid->setVerticalSpacing(2);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_find, 0, 1);
    grid->addWidget(m_next, 0, 2);
    grid->addWidget(m_previous, 0, 3);
    grid->addWidget(m_close, 0, 4);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replace, 1, 1);
    grid->addWidget(m_replaceOne, 1, 2);
    grid->addWidget(m_replaceAll, 1, 3);
    auto *options = new QHBoxLayout;
    options->addWidget(m_matchCase);
    options->addWidget(m_wholeWord);
    options->addStretch();
    options->addWidget(m_status);
    grid->addLayout(options, 2, 0, 1, 5);
    m_find->setMinimumWidth(160);

    connect(m_next, &QPushButton::clicked, this, &FindBar::findNext);
    connect(m_previous, &QPushButton::clicked, this, &FindBar::findPrevious);
    connect(m_replaceOne, &QPushButton::clicked, this, &FindBar::replace);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAll);
    connect(m_close, &QToolButton::clicked, this, &FindBar::close);
    // A result shown for the old pattern no longer applies, and whether the pattern is empty
    // decides which buttons work.
    connect(m_find, &QLineEdit::textChanged, this, [this] {
        m_status->clear();
        updateEnabled();
    });
    m_find->installEventFilter(this);
    m_replace->installEventFilter(this);
    // Resizing a parent does not move a child outside a layout, so the bar watches the editor for
    // that and for changes of its read-only state.
    editor.installEventFilter(this);

    // Without an explicit hide the bar would appear along with the editor.
    hide();
    updateEnabled();
}

QString FindBar::status() const
{
    return m_status->text();
}

// Also serves a bar that is already open, switching the replace row on or off and putting the
// focus back in the find field.
void FindBar::open(bool withReplace)
{
    const QTextCursor cursor = m_editor.textCursor();
    const QString selected = cursor.selectedText();
    // Only a selection within one block becomes the pattern. A block's range includes its
    // separator: with "abc" at position 0, a selection from 0 to 3 is taken, but one from 0 to 4
    // takes in the line break, ends in the next block and leaves the old pattern.
    if (!selected.isEmpty() && cursor.block().contains(cursor.selectionStart())
        && cursor.block().contains(cursor.selectionEnd()))
        m_find->setText(selected);
    m_replaceLabel->setVisible(withReplace);
    m_replace->setVisible(withReplace);
    m_replaceOne->setVisible(withReplace);
    m_replaceAll->setVisible(withReplace);
    m_status->clear();
    updateEnabled();
    show();
    raise();
    // Placed after the replace row is shown or hidden, since the size hint depends on it, and
    // because resizes of the editor are ignored while the bar is hidden.
    place();
    m_find->setFocus(Qt::ShortcutFocusReason);
    m_find->selectAll();
}

// Read from the check boxes at each search, so a changed box needs no signal and counts from the
// next search on.
SearchOptions FindBar::options(bool backward) const
{
    SearchOptions options;
    options.matchCase = m_matchCase->isChecked();
    options.wholeWord = m_wholeWord->isChecked();
    options.backward = backward;
    return options;
}

// A null cursor means no match: only the status changes, and the editor keeps its caret and
// selection.
void FindBar::showMatch(const QTextCursor &match)
{
    if (match.isNull()) {
        m_status->setText(kFindNotFound);
        return;
    }
    m_status->clear();
    m_editor.setTextCursor(match);
    m_editor.ensureCursorVisible();
}

// Starts from the editor's cursor, which after a hit is the match itself, so repeated calls work
// onward from there.
void FindBar::find(bool backward)
{
    DocumentSearch search(*m_editor.document());
    showMatch(search.find(m_editor.textCursor(), m_find->text(), options(backward)));
}

void FindBar::findNext()
{
    find(false);
}

void FindBar::findPrevious()
{
    find(true);
}

void FindBar::replace()
{
    // Checked here as well as in updateEnabled(), because Enter in the replace field calls this
    // directly and that field stays enabled while the pattern is empty.
    if (m_editor.isReadOnly() || m_find->text().isEmpty())
        return;
    DocumentSearch search(*m_editor.document());
    QTextCursor cursor = m_editor.textCursor();
    const QTextCursor next = search.replace(cursor, m_find->text(), m_replace->text(),
                                            options(false));
    // After the last replacement the caret stays where it was made.
    m_editor.setTextCursor(cursor);
    // Has to follow setTextCursor(cursor): a further match moves the selection on to itself, while
    // a null one leaves the cursor just set.
    showMatch(next);
}

void FindBar::replaceAll()
{
    if (m_editor.isReadOnly() || m_find->text().isEmpty())
        return;
    DocumentSearch search(*m_editor.document());
    // The search gets no cursor, so the caret does not set where it begins, and no match is
    // selected afterwards; the status alone reports the result.
    const int count = search.replaceAll(m_find->text(), m_replace->text(), options(false));
    m_status->setText(count > 0 ? kFindReplacedCount.arg(count) : kFindNotFound);
}

// Hides the bar without destroying it, so the pattern and options are still there at the next
// open(). The focus is handed to the editor explicitly, or Qt would choose where it goes.
void FindBar::close()
{
    hide();
    m_editor.setFocus(Qt::ShortcutFocusReason);
}

// Has to run whenever the pattern or the editor's read-only state changes. Searching needs only a
// pattern; replacing also needs a writable editor.
void FindBar::updateEnabled()
{
    const bool pattern = !m_find->text().isEmpty();
    m_next->setEnabled(pattern);
    m_previous->setEnabled(pattern);
    // A locked editor shows a text that is not the user's to change.
    const bool writable = !m_editor.isReadOnly();
    m_replace->setEnabled(writable);
    m_replaceOne->setEnabled(pattern && writable);
    m_replaceAll->setEnabled(pattern && writable);
}

// Keeps the bar at the top right, clear of the scroll bar. With an editor 600 wide, a scroll bar
// of 16 and a hint of 400, room is 576, the width stays 400 and the left edge is 180. If the
// editor is 300 wide and the minimum is 320, the width is 320 and the left edge is held at 4, so
// the right end is cut off rather than the find field.
void FindBar::place()
{
    const QScrollBar *bar = m_editor.verticalScrollBar();
    const int scroll = bar && bar->isVisible() ? bar->width() : 0;
    const int room = m_editor.width() - scroll - 2 * kMargin;
    const QSize size(std::min(sizeHint().width(), std::max(room, minimumSizeHint().width())),
                     sizeHint().height());
    setGeometry(std::max(kMargin, m_editor.width() - scroll - kMargin - size.width()), kMargin,
                size.width(), size.height());
}

// The bar lives inside the script pane, and an editable pane answers Tab
// by typing a tab rather than moving the focus. Asked first by its fields,
// the bar moves the focus round its own controls, so that Tab from the find
// field reaches the next field and never changes the script.
bool FindBar::focusNextPrevChild(bool next)
{
    QList<QWidget *> controls;
    // The focus chain is a ring through the whole window, so the walk ends on coming back to the
    // bar and must pick out the bar's own descendants.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // Leaves out the replace row when it is hidden and buttons that are disabled for want of a
        // pattern.
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus))
            controls << w;
    }
    if (controls.isEmpty())
        return QFrame::focusNextPrevChild(next);
    const qsizetype at = controls.indexOf(QApplication::focusWidget());
    const qsizetype count = controls.size();
    // Going back adds count - 1 instead of subtracting 1, since % of a negative number is negative
    // in C++. With five controls, back from 0 gives 4 and forward from 4 gives 0. If the focus is
    // on none of them, the first is taken.
    const qsizetype to = at < 0 ? 0 : (at + (next ? 1 : count - 1)) % count;
    controls.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// Keys that the focused child ignores travel up to the bar, so Escape closes it from its fields
// and buttons alike. Returning without ignoring the event keeps Escape from going on to the editor
// or a dialog around it.
void FindBar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_editor) {
        if (event->type() == QEvent::Resize && isVisible())
            place();
        if (event->type() == QEvent::ReadOnlyChange)
            updateEnabled();
        // Events of the editor are only observed; returning true would take them away from it.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == m_find) {
            find(key->modifiers().testFlag(Qt::ShiftModifier));
            // Enter is consumed here; if the field ignored it, it would pass up through the
            // parents, and one of them is the editor.
            return true;
        }
        if (enter && watched == m_replace) {
            replace();
            return true;
        }
    }
    return false;
}

} // namespace quillon
