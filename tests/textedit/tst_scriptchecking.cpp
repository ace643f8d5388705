// SPDX-License-Identifier: Apache-2.0
// Checking in an editor: underlines after a pause in typing and never
// during it, in the palette's colours, without touching the text, its undo
// steps or its modified flag; the text of a finding under the mouse; the
// caret from finding to finding; and the status-bar panel's count.
#include "textedit/scriptchecking.h"
#include "textedit/vbscripthighlighter.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace quillon;

namespace {

// Two errors (the If on line 2 and the undeclared n on line 4) and the
// warning of an agent on New Item without its procedure.
const QString kBroken = QStringLiteral("Option Explicit\n"
                                       "If True Then\n"
                                       "  Dim x\n"
                                       "  n = 1\n");
const QString kFixed = QStringLiteral("Option Explicit\n"
                                      "If True Then\n"
                                      "  Dim x\n"
                                      "End If\n");

QList<QTextEdit::ExtraSelection> underlines(const QPlainTextEdit &editor)
{
    return editor.extraSelections();
}

QPalette paletteOn(const QColor &base)
{
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    return palette;
}

int positionOf(const QPlainTextEdit &editor, const QString &text)
{
    return int(editor.toPlainText().indexOf(text));
}

} // namespace

class tst_ScriptChecking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void underlinesWhatItFinds();
    void checksOnlyOnceTypingPauses();
    void leavesTheTextAlone();
    void offMeansNothingShown();
    void showsTheTextUnderTheMouse();
    void goesFromFindingToFinding();
    void coloursFollowThePalette_data();
    void coloursFollowThePalette();
    void indicatorCountsAndTakesANote();
    void aLongScriptIsCheckedOnTheSide();

private:
    QPlainTextEdit *m_editor = nullptr;
    ScriptChecking *m_checking = nullptr;
};

void tst_ScriptChecking::init()
{
    m_editor = new QPlainTextEdit;
    m_editor->resize(600, 300);
    m_editor->setPlainText(kBroken);
    m_editor->document()->setModified(false);
    m_checking = new ScriptChecking(m_editor);
    ScriptCheckOptions options;
    options.eventMask = 2;
    m_checking->setOptions(options);
}

void tst_ScriptChecking::cleanup()
{
    delete m_editor;
    m_editor = nullptr;
    m_checking = nullptr;
}

void tst_ScriptChecking::underlinesWhatItFinds()
{
    m_checking->setEnabled(true);
    QCOMPARE(m_checking->counts().errors, 2);
    QCOMPARE(m_checking->counts().warnings, 1);
    const QList<QTextEdit::ExtraSelection> marks = underlines(*m_editor);
    QCOMPARE(marks.size(), 3);
    const FindingColours colours = findingColours(m_editor->palette());
    QStringList underlined;
    for (const QTextEdit::ExtraSelection &mark : marks) {
        QCOMPARE(mark.format.underlineStyle(), QTextCharFormat::WaveUnderline);
        underlined << mark.cursor.selectedText() + QLatin1Char('=')
                          + (mark.format.underlineColor() == colours.error ? "error" : "warning");
    }
    // The warning sits at the script's start, where the event would begin.
    QCOMPARE(underlined, (QStringList{"O=warning", "If=error", "n=error"}));
}

void tst_ScriptChecking::checksOnlyOnceTypingPauses()
{
    m_checking->setEnabled(true);
    QSignalSpy checked(m_checking, &ScriptChecking::checked);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));

    // Mend the script key by key: nothing is checked while the keys come.
    QTextCursor line = m_editor->document()->find(QStringLiteral("  n = 1"));
    line.removeSelectedText();
    m_editor->setTextCursor(line);
    QTest::keyClicks(m_editor, QStringLiteral("End If"));
    QVERIFY(m_checking->isPending());
    QCOMPARE(checked.count(), 0);
    QCOMPARE(m_checking->counts().errors, 2);

    QTRY_COMPARE(checked.count(), 1);
    QCOMPARE(m_editor->toPlainText(), kFixed);
    QCOMPARE(m_checking->counts().errors, 0);
    QCOMPARE(underlines(*m_editor).size(), 1); // the event warning
}

void tst_ScriptChecking::leavesTheTextAlone()
{
    QTextDocument *document = m_editor->document();
    QTest::keyClicks(m_editor, QStringLiteral("' note"));
    QTest::keyClick(m_editor, Qt::Key_Return);
    document->setModified(false);
    const int undoSteps = document->availableUndoSteps();
    QSignalSpy textChanged(m_editor, &QPlainTextEdit::textChanged);
    QSignalSpy contents(document, &QTextDocument::contentsChange);
    QSignalSpy modification(document, &QTextDocument::modificationChanged);
    const int caret = m_editor->textCursor().position();

    m_checking->setEnabled(true);
    m_editor->setPalette(paletteOn(Qt::black));
    m_checking->checkNow();
    m_checking->setEnabled(false);

    QCOMPARE(textChanged.count(), 0);
    QCOMPARE(contents.count(), 0);
    QCOMPARE(modification.count(), 0);
    QVERIFY(!document->isModified());
    QCOMPARE(document->availableUndoSteps(), undoSteps);
    QCOMPARE(m_editor->textCursor().position(), caret);
}

void tst_ScriptChecking::offMeansNothingShown()
{
    m_checking->setEnabled(true);
    QVERIFY(!underlines(*m_editor).isEmpty());
    m_checking->setEnabled(false);
    QVERIFY(underlines(*m_editor).isEmpty());
    QVERIFY(m_checking->findings().isEmpty());
    // Edits while off start no check.
    QTest::keyClicks(m_editor, QStringLiteral("x"));
    QVERIFY(!m_checking->isPending());
    QVERIFY(!m_checking->goToNextFinding());
}

void tst_ScriptChecking::showsTheTextUnderTheMouse()
{
    m_checking->setEnabled(true);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    const int at = positionOf(*m_editor, QStringLiteral("n = 1"));
    QCOMPARE(m_checking->textAt(at),
             QStringLiteral("Error: n is not declared: with Option Explicit every variable needs a Dim"));
    QCOMPARE(m_checking->textAt(positionOf(*m_editor, QStringLiteral("Dim x"))), QString());

    // The viewport's tooltip event asks for the same text.
    QTextCursor over(m_editor->document());
    over.setPosition(at);
    const QPoint point = m_editor->cursorRect(over).center() + QPoint(2, 0);
    QHelpEvent help(QEvent::ToolTip, point, m_editor->viewport()->mapToGlobal(point));
    QApplication::sendEvent(m_editor->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), m_checking->textAt(at));
}

void tst_ScriptChecking::goesFromFindingToFinding()
{
    m_checking->setEnabled(true);
    QTextCursor top(m_editor->document());
    m_editor->setTextCursor(top);
    QList<int> visited;
    for (int i = 0; i < 4; ++i) {
        QVERIFY(m_checking->goToNextFinding());
        visited << m_editor->textCursor().position();
    }
    const int ifAt = positionOf(*m_editor, QStringLiteral("If"));
    const int nAt = positionOf(*m_editor, QStringLiteral("n = 1"));
    // From the caret at the warning's place: on to the If, the n, then
    // round to the top again.
    QCOMPARE(visited, (QList<int>{ifAt, nAt, 0, ifAt}));
}

void tst_ScriptChecking::coloursFollowThePalette_data()
{
    QTest::addColumn<QColor>("base");
    QTest::newRow("light") << QColor(Qt::white);
    QTest::newRow("dark") << QColor(0x1e, 0x1e, 0x1e);
    QTest::newRow("cream") << QColor(0xff, 0xf8, 0xe0);
}

void tst_ScriptChecking::coloursFollowThePalette()
{
    QFETCH(QColor, base);
    m_checking->setEnabled(true);
    m_editor->setPalette(paletteOn(base));
    const FindingColours colours = findingColours(m_editor->palette());
    QVERIFY(colours.error != colours.warning);
    QVERIFY(contrastRatio(colours.error, base) >= 4.5);
    QVERIFY(contrastRatio(colours.warning, base) >= 4.5);
    // The underlines already shown take the new colours.
    for (const QTextEdit::ExtraSelection &mark : underlines(*m_editor))
        QVERIFY(mark.format.underlineColor() == colours.error
                || mark.format.underlineColor() == colours.warning);
}

void tst_ScriptChecking::indicatorCountsAndTakesANote()
{
    QWidget bar;
    auto *indicator = new FindingsIndicator(*m_checking, &bar);
    bar.show();
    QVERIFY(!indicator->isVisible());
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    m_editor->activateWindow();
    m_editor->setFocus();
    QTRY_VERIFY(m_editor->hasFocus());

    m_checking->setEnabled(true);
    QVERIFY(indicator->isVisible());
    QCOMPARE(indicator->text(), QStringLiteral("2 errors, 1 warning"));
    QCOMPARE(indicator->focusPolicy(), Qt::NoFocus);

    indicator->setNote(QStringLiteral("Saved with 2 errors"));
    QCOMPARE(indicator->text(), QStringLiteral("Saved with 2 errors"));
    m_checking->checkNow();
    QCOMPARE(indicator->text(), QStringLiteral("Saved with 2 errors"));
    // A text the program puts in is no typing: the note stays.
    m_editor->clearFocus();
    m_editor->setPlainText(kBroken);
    QCOMPARE(indicator->text(), QStringLiteral("Saved with 2 errors"));
    m_editor->setFocus();
    QTRY_VERIFY(m_editor->hasFocus());
    m_editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_editor, QStringLiteral(" "));
    QCOMPARE(indicator->text(), QStringLiteral("2 errors, 1 warning"));

    // A click goes to a finding.
    QTRY_VERIFY(!m_checking->isPending());
    QTextCursor top(m_editor->document());
    m_editor->setTextCursor(top);
    indicator->click();
    QCOMPARE(m_editor->textCursor().position(), positionOf(*m_editor, QStringLiteral("If")));

    m_checking->setEnabled(false);
    QVERIFY(!indicator->isVisible());
    // A note outlives the checking of the script it was about; an agent's
    // name in it keeps its ampersand.
    indicator->setNote(QStringLiteral("Sales & Marketing saved with 1 error"));
    QVERIFY(indicator->isVisible());
    QCOMPARE(indicator->text(), QStringLiteral("Sales && Marketing saved with 1 error"));
    QCOMPARE(indicator->note(), QStringLiteral("Sales & Marketing saved with 1 error"));
}

// Megabytes of script are checked away from the editor: the call comes
// back at once, the findings follow, only so many are underlined, and a
// check overtaken by an edit is dropped.
void tst_ScriptChecking::aLongScriptIsCheckedOnTheSide()
{
    const QString line = QStringLiteral("Next ' a loop that was never opened\n");
    const QString longScript = line.repeated(ScriptChecking::kCheckAtOnceCharacters / line.size() + 1);
    m_editor->setPlainText(longScript);
    m_checking->setEnabled(true);
    QVERIFY(m_checking->isPending());
    QTRY_VERIFY_WITH_TIMEOUT(!m_checking->isPending(), 20000);
    const int lines = int(longScript.count(QLatin1Char('\n')));
    QCOMPARE(m_checking->counts().errors, lines);
    QCOMPARE(underlines(*m_editor).size(), ScriptChecking::kMaxUnderlines);

    // The long text's check is still to report (its end comes through the
    // event loop) when a short text is checked at once.
    m_checking->checkNow();
    QVERIFY(m_checking->isPending());
    m_editor->setPlainText(kFixed);
    m_checking->checkNow();
    QTRY_VERIFY_WITH_TIMEOUT(!m_checking->isPending(), 20000);
    QTest::qWait(50);
    // Whichever ended last, the findings are those of the text shown.
    QCOMPARE(m_checking->counts().errors, 0);
    QCOMPARE(underlines(*m_editor).size(), 1);
}

QTEST_MAIN(tst_ScriptChecking)
#include "tst_scriptchecking.moc"
