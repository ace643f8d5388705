// SPDX-License-Identifier: Apache-2.0
// The preview's find bar and highlighting in the main window: the keys that
// open the bar while Find and Replace stay hidden, focus moving into the bar
// being no focus loss of the pane, replacing as undoable edits that are
// saved like typing, and colouring that never marks the script changed.
#include "browse/keyedtree.h"
#include "scriptharness.h"
#include "shell/frmmain.h"
#include "textedit/findbar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace quillon;

namespace {

const QString kStored = StoreFixture::script(
    QStringLiteral("Sub Hello\n    Reply \"hello\" ' say hello\nEnd Sub"));

FindBar *findBar(ScriptHarness &h)
{
    return h.pane().findChild<FindBar *>(QStringLiteral("fraFind"));
}

// The window active and the focus in the pane, as after a click into it.
void focusPane(ScriptHarness &h)
{
    h.window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&h.window()));
    h.pane().setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(h.pane().hasFocus());
}

void clickButton(FindBar &bar, const char *name)
{
    auto *button = bar.findChild<QPushButton *>(QString::fromLatin1(name));
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

int formattedLines(const QTextDocument &document)
{
    int lines = 0;
    for (QTextBlock block = document.firstBlock(); block.isValid(); block = block.next())
        lines += block.layout()->formats().isEmpty() ? 0 : 1;
    return lines;
}

} // namespace

class TestPreviewFind : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysOpenTheBarWhileTheItemsStayHidden_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("replaceRow");
        QTest::newRow("Ctrl+F finds") << int(Qt::Key_F) << false;
        QTest::newRow("Ctrl+H replaces") << int(Qt::Key_H) << true;
    }

    void keysOpenTheBarWhileTheItemsStayHidden()
    {
        QFETCH(int, key);
        QFETCH(bool, replaceRow);
        ScriptHarness h(kStored);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        focusPane(h);
        // An unsaved edit: the focus going into the bar must not ask to save.
        QTest::keyClicks(&h.pane(), QStringLiteral("x"));
        h.pane().moveCursor(QTextCursor::Start);
        h.pane().moveCursor(QTextCursor::NextBlock);
        h.pane().moveCursor(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);

        QTest::keyClick(&h.pane(), Qt::Key(key), Qt::ControlModifier);
        FindBar *bar = findBar(h);
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QTRY_VERIFY(bar->findField()->hasFocus());
        // The selected word is what to find.
        QCOMPARE(bar->findField()->text(), QStringLiteral("Sub"));
        QCOMPARE(bar->replaceField()->isVisible(), replaceRow);
        QVERIFY(h.prompts().prompts().isEmpty());
        QVERIFY(h.window().selection().blnPreviewDirty());
        QVERIFY(!h.window().keyPreview());
        for (const char *name : {"mnuEditFind", "mnuEditReplace"})
            QVERIFY2(!h.window().menuItem(QString::fromLatin1(name))->isVisible(), name);

        // Escape gives the pane its focus back, still without a question.
        QTest::keyClick(bar->findField(), Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
        QTRY_VERIFY(h.pane().hasFocus());
        QVERIFY(h.prompts().prompts().isEmpty());
    }

    // On a folder the commands are off, as the selection tables say, and
    // with the preview hidden there is no script to search: neither their
    // keys nor the items open the bar then.
    void keysDoNothingWithoutAScriptShown_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("a folder selected") << true;
        QTest::newRow("the preview hidden") << false;
    }

    void keysDoNothingWithoutAScriptShown()
    {
        QFETCH(bool, folder);
        ScriptHarness h(kStored);
        START_HARNESS(h);
        focusPane(h);
        if (folder)
            h.select(h.salesId());
        else
            h.window().menuItem(QStringLiteral("mnuViewPreview"))->trigger();
        QVERIFY(h.pane().isVisible() == folder);
        h.window().menuItem(QStringLiteral("mnuEditFind"))->trigger();
        h.window().menuItem(QStringLiteral("mnuEditReplace"))->trigger();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(focus, Qt::Key_H, Qt::ControlModifier);
        // Hidden by itself, not only inside a hidden pane.
        QVERIFY(!findBar(h) || findBar(h)->isHidden());
    }

    void findNextAndPreviousMoveTheSelection()
    {
        ScriptHarness h(kStored);
        START_HARNESS(h);
        focusPane(h);
        h.pane().moveCursor(QTextCursor::Start);
        QTest::keyClick(&h.pane(), Qt::Key_F, Qt::ControlModifier);
        FindBar *bar = findBar(h);
        QVERIFY(bar);
        QTest::keyClicks(bar->findField(), QStringLiteral("hello"));
        const QString text = h.pane().document()->toRawText();
        const qsizetype first = text.indexOf(QStringLiteral("Hello"));

        QTest::keyClick(bar->findField(), Qt::Key_Return);
        QCOMPARE(h.pane().textCursor().selectionStart(), first);
        bar->matchCase()->setChecked(true);
        QTest::keyClick(bar->findField(), Qt::Key_Return);
        QCOMPARE(h.pane().textCursor().selectionStart(), text.indexOf(QStringLiteral("\"hello")) + 1);
        QTest::keyClick(bar->findField(), Qt::Key_Return, Qt::ShiftModifier);
        // Backward from the first lower-case match wraps to the last.
        QCOMPARE(h.pane().textCursor().selectionStart(), text.lastIndexOf(QStringLiteral("hello")));
        QVERIFY(bar->status().isEmpty());

        QTest::keyClicks(bar->findField(), QStringLiteral("x"));
        QTest::keyClick(bar->findField(), Qt::Key_Return);
        QCOMPARE(bar->status(), kFindNotFound);
        QVERIFY(!h.window().selection().blnPreviewDirty());
        QCOMPARE(h.pane().document()->toRawText(), text);
    }

    // The bar sits inside the editable pane, which would take Tab as text.
    void tabMovesRoundTheBarWithoutTypingIntoTheScript()
    {
        ScriptHarness h(kStored);
        START_HARNESS(h);
        focusPane(h);
        QTest::keyClick(&h.pane(), Qt::Key_H, Qt::ControlModifier);
        FindBar *bar = findBar(h);
        QVERIFY(bar);
        QTRY_VERIFY(bar->findField()->hasFocus());
        const QString text = h.pane().document()->toRawText();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *afterFind = QApplication::focusWidget();
        QVERIFY(afterFind && afterFind != bar->findField() && bar->isAncestorOf(afterFind));
        QTest::keyClick(afterFind, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(bar->findField()));
        QCOMPARE(h.pane().document()->toRawText(), text);
        QVERIFY(!h.window().selection().blnPreviewDirty());
    }

    // Replace all is one undo step; what it changed is saved like typing
    // when the focus leaves the bar for another control.
    void replaceAllIsOneUndoAndIsSavedOnLeaving()
    {
        ScriptHarness h(kStored);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        focusPane(h);
        QTest::keyClick(&h.pane(), Qt::Key_H, Qt::ControlModifier);
        FindBar *bar = findBar(h);
        QVERIFY(bar);
        QTest::keyClicks(bar->findField(), QStringLiteral("hello"));
        bar->wholeWord()->setChecked(true);
        QTest::keyClicks(bar->replaceField(), QStringLiteral("bye"));
        clickButton(*bar, "cmdReplaceAll");
        QCOMPARE(bar->status(), kFindReplacedCount.arg(3));
        QString replaced = kStored;
        replaced.replace(QStringLiteral("hello"), QStringLiteral("bye"), Qt::CaseInsensitive);
        QCOMPARE(h.pane().toPlainText(), replaced);
        QVERIFY(h.window().selection().blnPreviewDirty());
        QVERIFY(h.prompts().prompts().isEmpty());

        h.window().menuItem(QStringLiteral("mnuEditUndo"))->trigger();
        QCOMPARE(h.pane().toPlainText(), kStored);
        h.pane().redo();
        QCOMPARE(h.pane().toPlainText(), replaced);

        // From the bar straight to the tree: the pane is left.
        h.window().tree()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(h.window().tree()->hasFocus());
        QCOMPARE(h.storedScript(h.agentId()), replaced);
        QVERIFY(!h.window().selection().blnPreviewDirty());
        QVERIFY(h.window().keyPreview());
    }

    void replaceStepsThroughTheMatches()
    {
        ScriptHarness h(kStored);
        START_HARNESS(h);
        focusPane(h);
        h.pane().moveCursor(QTextCursor::Start);
        QTest::keyClick(&h.pane(), Qt::Key_H, Qt::ControlModifier);
        FindBar *bar = findBar(h);
        QVERIFY(bar);
        QTest::keyClicks(bar->findField(), QStringLiteral("hello"));
        QTest::keyClicks(bar->replaceField(), QStringLiteral("bye"));
        bar->matchCase()->setChecked(true);
        // The first press finds, the next ones replace and move on.
        clickButton(*bar, "cmdReplace");
        QCOMPARE(h.pane().toPlainText(), kStored);
        clickButton(*bar, "cmdReplace");
        clickButton(*bar, "cmdReplace");
        QString replaced = kStored;
        replaced.replace(QStringLiteral("hello"), QStringLiteral("bye"));
        QCOMPARE(h.pane().toPlainText(), replaced);
        clickButton(*bar, "cmdReplace");
        QCOMPARE(bar->status(), kFindNotFound);

        h.pane().undo();
        QCOMPARE(h.pane().toPlainText(),
                 QString(kStored).replace(QStringLiteral("\"hello\""), QStringLiteral("\"bye\"")));
        h.pane().undo();
        QCOMPARE(h.pane().toPlainText(), kStored);
    }

    // A locked pane shows help: it may be searched, never replaced in.
    void aLockedPaneCannotBeReplacedIn()
    {
        ScriptHarness h(kStored);
        START_HARNESS(h);
        focusPane(h);
        QTest::keyClick(&h.pane(), Qt::Key_H, Qt::ControlModifier);
        FindBar *bar = findBar(h);
        QVERIFY(bar);
        QTest::keyClicks(bar->findField(), QStringLiteral("e"));
        QTest::keyClick(bar->findField(), Qt::Key_Escape);
        h.select(h.salesId());
        QVERIFY(h.pane().isReadOnly());
        const QString help = h.pane().toPlainText();
        bar->open(true);
        QVERIFY(!bar->findChild<QPushButton *>(QStringLiteral("cmdReplaceAll"))->isEnabled());
        bar->replaceAll();
        bar->replace();
        QCOMPARE(h.pane().toPlainText(), help);
        QVERIFY(!h.window().selection().blnPreviewDirty());
    }

    // Colouring the script as it loads, when the palette changes and when
    // the pane is locked for a folder and unlocked again never counts as an
    // edit: no changed flag, no undo step, no modified document.
    void highlightingIsNoEdit()
    {
        ScriptHarness h(kStored);
        START_HARNESS(h);
        QCoreApplication::processEvents();
        const auto unchanged = [&h] {
            return !h.window().selection().blnPreviewDirty() && !h.pane().document()->isModified()
                   && !h.pane().document()->isUndoAvailable()
                   && h.pane().toPlainText() == kStored;
        };
        QVERIFY(unchanged());
        QVERIFY(formattedLines(*h.pane().document()) > 0);

        QPalette dark = h.pane().palette();
        dark.setColor(QPalette::Base, Qt::black);
        dark.setColor(QPalette::Text, Qt::white);
        h.pane().setPalette(dark);
        QCoreApplication::processEvents();
        QVERIFY(unchanged());

        h.select(h.salesId());
        QCOMPARE(formattedLines(*h.pane().document()), 0);
        h.select(h.agentId());
        QCoreApplication::processEvents();
        QVERIFY(unchanged());
        QVERIFY(formattedLines(*h.pane().document()) > 0);

        // Typing is still an edit, and one undo takes it back whole.
        h.pane().moveCursor(QTextCursor::End);
        QTest::keyClicks(&h.pane(), QStringLiteral("' Dim"));
        QVERIFY(h.window().selection().blnPreviewDirty());
        h.pane().undo();
        QCOMPARE(h.pane().toPlainText(), kStored);
    }
};

QTEST_MAIN(TestPreviewFind)
#include "tst_previewfind.moc"
