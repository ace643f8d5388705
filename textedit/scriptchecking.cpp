// SPDX-License-Identifier: Apache-2.0
// Checking while typing, its underlines and its status-bar panel.
#include "textedit/scriptchecking.h"

#include "textedit/textedits.h"
#include "textedit/vbscripthighlighter.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPromise>
#include <QTextBlock>
#include <QThreadPool>
#include <QTextDocument>
#include <QToolTip>

#include <memory>

namespace quillon {

namespace {

const QString kErrorPrefix = QStringLiteral("Error: ");
const QString kWarningPrefix = QStringLiteral("Warning: ");
const QString kNextFindingTip = QStringLiteral("Go to the next error or warning (%1)");
const QString kIndicatorName = QStringLiteral("Script errors and warnings");

// The document's characters one for one, with its line breaks as the
// checker reads them: a finding's offset is then a document position.
QString checkedText(const QTextDocument &document)
{
    QString text = document.toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    }
    return text;
}

QString findingText(const ScriptFinding &finding)
{
    return (finding.severity == ScriptFinding::Severity::Error ? kErrorPrefix : kWarningPrefix)
           + finding.text;
}

} // namespace

FindingColours findingColours(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    return FindingColours{readableOn(base, 0, 0.95), readableOn(base, 40, 1.0)};
}

QKeySequence nextFindingKey()
{
    return QKeySequence(Qt::CTRL | Qt::Key_E);
}

ScriptChecking::ScriptChecking(QPlainTextEdit *editor) : QObject(editor), m_editor(editor)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(kIdleMilliseconds);
    connect(&m_idle, &QTimer::timeout, this, &ScriptChecking::check);
    connect(&m_running, &QFutureWatcher<QList<ScriptFinding>>::finished, this, [this] {
        // A check of a text edited since is no use; the next one is coming.
        if (m_enabled && m_runningFor == m_edits && m_running.future().resultCount() > 0)
            takeFindings(m_running.result());
    });
    connectTextEdits(editor, this, [this] {
        ++m_edits;
        if (!m_enabled)
            return;
        m_idle.start();
        if (m_editor && m_editor->hasFocus())
            Q_EMIT typed();
    });
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
}

void ScriptChecking::setEnabled(bool on)
{
    if (on == m_enabled) {
        if (on)
            checkNow();
        return;
    }
    m_enabled = on;
    if (on) {
        checkNow();
        return;
    }
    m_idle.stop();
    m_marks.clear();
    m_counts = {};
    underline();
    Q_EMIT checked();
}

void ScriptChecking::setOptions(const ScriptCheckOptions &options)
{
    m_options = options;
    if (m_enabled)
        checkNow();
}

void ScriptChecking::checkNow()
{
    m_idle.stop();
    check();
}

void ScriptChecking::check()
{
    if (!m_editor || !m_enabled)
        return;
    const QString text = checkedText(*m_editor->document());
    if (text.size() <= kCheckAtOnceCharacters) {
        takeFindings(checkScript(text, m_options));
        return;
    }
    // The promise is the task's own: it finishes even when this editor
    // goes first, and the watcher then has gone with it.
    auto promise = std::make_shared<QPromise<QList<ScriptFinding>>>();
    m_runningFor = m_edits;
    m_running.setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, text, options = m_options] {
        promise->addResult(checkScript(text, options));
        promise->finish();
    });
}

void ScriptChecking::takeFindings(const QList<ScriptFinding> &findings)
{
    if (!m_editor)
        return;
    QTextDocument *document = m_editor->document();
    m_counts = countFindings(findings);
    m_marks.clear();
    for (const ScriptFinding &finding : findings.mid(0, kMaxUnderlines)) {
        // Within the finding's line: one past its end (where "found the end
        // of the line" points) underlines the line's last character.
        const QTextBlock block = document->findBlock(finding.offset);
        const int blockStart = block.position();
        const int blockEnd = blockStart + std::max(0, block.length() - 1);
        int start = std::clamp(finding.offset, blockStart, blockEnd);
        if (start == blockEnd && blockEnd > blockStart)
            --start;
        const int end = std::clamp(start + finding.length, start, blockEnd);
        QTextCursor range(document);
        range.setPosition(start);
        range.setPosition(end, QTextCursor::KeepAnchor);
        m_marks.append(Mark{range, finding});
    }
    underline();
    Q_EMIT checked();
}

void ScriptChecking::underline()
{
    if (!m_editor)
        return;
    const FindingColours colours = findingColours(m_editor->palette());
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(m_marks.size());
    for (const Mark &mark : std::as_const(m_marks)) {
        QTextEdit::ExtraSelection selection;
        selection.cursor = mark.range;
        selection.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        selection.format.setUnderlineColor(mark.finding.severity == ScriptFinding::Severity::Error
                                               ? colours.error
                                               : colours.warning);
        selections.append(selection);
    }
    m_editor->setExtraSelections(selections);
}

QList<ScriptFinding> ScriptChecking::findings() const
{
    QList<ScriptFinding> out;
    out.reserve(m_marks.size());
    for (const Mark &mark : m_marks)
        out.append(mark.finding);
    return out;
}

FindingCounts ScriptChecking::counts() const
{
    return m_counts;
}

QString ScriptChecking::textAt(int position) const
{
    QStringList texts;
    for (const Mark &mark : m_marks) {
        if (mark.range.selectionStart() <= position && position <= mark.range.selectionEnd())
            texts << findingText(mark.finding);
    }
    return texts.join(QLatin1Char('\n'));
}

bool ScriptChecking::goToNextFinding()
{
    if (!m_editor || m_marks.isEmpty())
        return false;
    const int caret = m_editor->textCursor().position();
    const Mark *target = &m_marks.constFirst();
    int best = -1;
    for (const Mark &mark : m_marks) {
        const int start = mark.range.selectionStart();
        if (start > caret && (best < 0 || start < best)) {
            best = start;
            target = &mark;
        }
    }
    if (best < 0) {
        // Past the last one: from the top.
        for (const Mark &mark : m_marks) {
            if (mark.range.selectionStart() < target->range.selectionStart())
                target = &mark;
        }
    }
    QTextCursor caretAt(m_editor->document());
    caretAt.setPosition(target->range.selectionStart());
    m_editor->setTextCursor(caretAt);
    // In the middle of the pane, with the lines around it in view.
    m_editor->centerCursor();
    m_editor->setFocus(Qt::OtherFocusReason);
    const QPoint where = m_editor->viewport()->mapToGlobal(m_editor->cursorRect().bottomLeft());
    QToolTip::showText(where, textAt(caretAt.position()), m_editor->viewport());
    return true;
}

bool ScriptChecking::eventFilter(QObject *watched, QEvent *event)
{
    // Events keep coming while the editor is destroyed, when it is no
    // QPlainTextEdit any more: only the two kinds asked for touch it.
    switch (event->type()) {
    case QEvent::ToolTip:
    case QEvent::PaletteChange:
        break;
    default:
        return false;
    }
    if (!m_editor)
        return false;
    if (watched == m_editor->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = textAt(m_editor->cursorForPosition(help->pos()).position());
        if (text.isEmpty()) {
            // The editor has no tooltip of its own to show instead.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, m_editor->viewport());
        }
        return true;
    }
    if (watched == m_editor && event->type() == QEvent::PaletteChange)
        underline();
    return false;
}

FindingsIndicator::FindingsIndicator(ScriptChecking &checking, QWidget *parent)
    : QToolButton(parent), m_checking(checking)
{
    setObjectName(QStringLiteral("pnlFindings"));
    setAccessibleName(kIndicatorName);
    setAutoRaise(true);
    // A click must leave the keyboard where it was; the command itself
    // gives the editor the focus.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(kNextFindingTip.arg(nextFindingKey().toString(QKeySequence::NativeText)));
    connect(this, &QToolButton::clicked, &checking, &ScriptChecking::goToNextFinding);
    connect(&checking, &ScriptChecking::checked, this, &FindingsIndicator::refresh);
    connect(&checking, &ScriptChecking::typed, this, &FindingsIndicator::clearNote);
    m_noteTimer.setSingleShot(true);
    m_noteTimer.setInterval(kNoteMilliseconds);
    connect(&m_noteTimer, &QTimer::timeout, this, &FindingsIndicator::clearNote);
    refresh();
}

void FindingsIndicator::setNote(const QString &note)
{
    m_note = note;
    m_noteTimer.start();
    refresh();
}

void FindingsIndicator::clearNote()
{
    m_noteTimer.stop();
    if (m_note.isEmpty())
        return;
    m_note.clear();
    refresh();
}

void FindingsIndicator::refresh()
{
    setVisible(m_checking.isEnabled() || !m_note.isEmpty());
    // An agent named "Sales & Marketing" in a note: no access key.
    QString text = m_note.isEmpty() ? findingsSummary(m_checking.counts()) : m_note;
    setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

} // namespace quillon
