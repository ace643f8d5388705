// SPDX-License-Identifier: Apache-2.0
// Checks the script in an editor as it is typed: a short pause after the
// last edit runs the checker (textedit/vbscript/vbscriptchecker.h) and
// underlines what it finds with a wavy line in colours that follow the
// editor's palette; hovering an underline shows its text, and a command
// moves the caret from finding to finding. Only the display changes: the
// text, its undo steps and the modified flag stay as the user left them.
#pragma once

#include "textedit/vbscript/vbscriptchecker.h"

#include <QColor>
#include <QFutureWatcher>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

class QPalette;
class QPlainTextEdit;

namespace quillon {

struct FindingColours
{
    QColor error;
    QColor warning;
};

// The underlines' colours on `palette`'s base: red and amber, each with
// the contrast of text.
FindingColours findingColours(const QPalette &palette);

// The key of the command that moves to the next finding, in the main
// window and in the notepad alike; no other command of either uses it.
QKeySequence nextFindingKey();

class ScriptChecking : public QObject
{
    Q_OBJECT
public:
    // How long typing must pause before the script is checked again.
    static constexpr int kIdleMilliseconds = 400;
    // A longer text is checked on a worker thread, so that even a script of
    // megabytes never holds up the editor; a shorter one takes a few
    // milliseconds and is checked at once.
    static constexpr qsizetype kCheckAtOnceCharacters = 256 * 1024;
    // The most findings underlined; the count still counts them all, and
    // the editor stays quick to paint however broken the text.
    static constexpr int kMaxUnderlines = 1000;

    // Watches `editor`; parented to it. Off until enabled.
    explicit ScriptChecking(QPlainTextEdit *editor);

    // Off: no underlines and no findings (a help text, a file that is no
    // script). On: checks at once.
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // The agent's events, for the event procedures' warnings; checks again.
    void setOptions(const ScriptCheckOptions &options);
    // Checks the text as it is now, without waiting for a pause (on a
    // worker thread for a text of more than kCheckAtOnceCharacters).
    void checkNow();
    // An edit has come since the last check, or a check is still running.
    bool isPending() const { return m_idle.isActive() || m_running.isRunning(); }

    // The findings underlined, in order (at most kMaxUnderlines), and the
    // count of them all.
    QList<ScriptFinding> findings() const;
    FindingCounts counts() const;
    // The texts of the findings underlined at `position` of the document,
    // one a line; empty where there is none.
    QString textAt(int position) const;
    // Puts the caret on the first finding after it, or on the first one
    // after the last, shows its text and gives the editor the focus.
    // False when there is no finding.
    bool goToNextFinding();

Q_SIGNALS:
    // The findings are new.
    void checked();
    // The user changed the text in the editor (a text the program puts in
    // while the focus is elsewhere, a load, is no such change); the
    // findings stand until the next check.
    void typed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void check();
    void takeFindings(const QList<ScriptFinding> &findings);
    void underline();

    struct Mark
    {
        QTextCursor range; // follows edits until the next check
        ScriptFinding finding;
    };

    QPointer<QPlainTextEdit> m_editor;
    QTimer m_idle;
    bool m_enabled = false;
    ScriptCheckOptions m_options;
    QList<Mark> m_marks;
    FindingCounts m_counts;
    // A check on the worker thread, and the edit it was made for: its
    // findings count only if no edit came since.
    QFutureWatcher<QList<ScriptFinding>> m_running;
    quint64 m_edits = 0;
    quint64 m_runningFor = 0;
};

// The status-bar panel of a script editor: "2 errors, 1 warning" for the
// script shown, nothing while checking is off, and a note in its place after
// a save. A click moves to the next finding.
class FindingsIndicator : public QToolButton
{
    Q_OBJECT
public:
    // How long a note stays when the text does not change.
    static constexpr int kNoteMilliseconds = 20000;

    explicit FindingsIndicator(ScriptChecking &checking, QWidget *parent = nullptr);

    // Shown instead of the count, also while checking is off (a save on
    // leaving the pane for another node), until the user types again or
    // kNoteMilliseconds have passed.
    void setNote(const QString &note);
    QString note() const { return m_note; }

private:
    void clearNote();
    void refresh();

    ScriptChecking &m_checking;
    QString m_note;
    QTimer m_noteTimer;
};

} // namespace quillon
