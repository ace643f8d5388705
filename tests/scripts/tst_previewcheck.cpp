// SPDX-License-Identifier: Apache-2.0
// The script check in the main window's preview: the selected agent's
// script is underlined and counted beside the line display, held against
// the agent's events; help texts are not checked; a key of its own, used by
// no other command, moves to the next finding; checking never marks the
// pane changed; the save's questions are the same with or without errors,
// and a save that stored errors says so in the status bar.
#include "browse/keyedtree.h"
#include "platform/store/proptags.h"
#include "scriptharness.h"
#include "scripts/previewcheck.h"
#include "scripts/scriptcommands.h"
#include "scripts/scriptsaver.h"
#include "shell/frmmain.h"
#include "textedit/scriptchecking.h"
#include "ui/commandnames.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>

using namespace quillon;

namespace {

// An If left open, in a Folder_OnMessageCreated: one error and, for an
// agent on New Item, nothing else.
const QString kBroken = StoreFixture::script(QStringLiteral("Sub Folder_OnMessageCreated\n"
                                                            "    If True Then\n"
                                                            "        x = 1\n"
                                                            "End Sub"));
const QString kClean = StoreFixture::script(QStringLiteral("Sub Folder_OnMessageCreated\n"
                                                           "End Sub"));

FindingsIndicator *indicator(ScriptHarness &h)
{
    return h.window().findChild<FindingsIndicator *>(QStringLiteral("pnlFindings"));
}

QShortcut *nextFindingKeyOf(ScriptHarness &h)
{
    return h.window().findChild<QShortcut *>(cmd::keyNextFinding);
}

void setPaneText(ScriptHarness &h, const QString &text)
{
    h.focusIn();
    QTextCursor all(h.pane().document());
    all.select(QTextCursor::Document);
    all.insertText(text);
}

} // namespace

class TestPreviewCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void anAgentsScriptIsCheckedWhenSelected()
    {
        ScriptHarness h(kBroken);
        START_HARNESS(h);
        FindingsIndicator *panel = indicator(h);
        QVERIFY(panel);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->text(), QStringLiteral("1 error"));
        // In the status bar, beside the message panel with its line display.
        QCOMPARE(panel->parentWidget(), h.window().findChild<QStatusBar *>(QStringLiteral("sbStatusBar")));
        const QList<QTextEdit::ExtraSelection> marks = h.pane().extraSelections();
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks.first().cursor.selectedText(), QStringLiteral("If"));
        // Loading and checking leave the pane unchanged.
        QVERIFY(!h.window().selection().blnPreviewDirty());
        QTest::qWait(ScriptChecking::kIdleMilliseconds + 100);
        QVERIFY(!h.window().selection().blnPreviewDirty());
    }

    void helpTextsAreNotChecked()
    {
        ScriptHarness h(kBroken);
        START_HARNESS(h);
        h.select(h.salesId());
        QVERIFY(h.pane().isReadOnly());
        QVERIFY(!indicator(h)->isVisible());
        QVERIFY(h.pane().extraSelections().isEmpty());
        // The key has nothing to go to there.
        Q_EMIT nextFindingKeyOf(h)->activated();
        QCOMPARE(h.prompts().beeps(), 1);

        h.select(h.agentId());
        QVERIFY(indicator(h)->isVisible());
        QCOMPARE(h.pane().extraSelections().size(), 1);
    }

    void typingIsCheckedAfterAPause()
    {
        ScriptHarness h(kClean);
        START_HARNESS(h);
        QCOMPARE(indicator(h)->text(), QStringLiteral("No errors"));
        setPaneText(h, kBroken);
        // Not while the keys come...
        QCOMPARE(indicator(h)->text(), QStringLiteral("No errors"));
        // ...but soon after they stop.
        QTRY_COMPARE(indicator(h)->text(), QStringLiteral("1 error"));
    }

    void theKeyIsItsOwnAndGoesToTheNextFinding()
    {
        ScriptHarness h(kBroken);
        START_HARNESS(h);
        QShortcut *key = nextFindingKeyOf(h);
        QVERIFY(key);
        QCOMPARE(key->key(), nextFindingKey());
        // No menu item, toolbar button or other window shortcut has the key.
        for (const QAction *action : h.window().findChildren<QAction *>())
            QVERIFY2(!action->shortcuts().contains(nextFindingKey()), qPrintable(action->objectName()));
        for (const QShortcut *shortcut : h.window().findChildren<QShortcut *>()) {
            if (shortcut != key)
                QVERIFY(shortcut->key() != nextFindingKey());
        }

        // The key itself, pressed in the tree.
        h.window().activateWindow();
        h.window().tree()->setFocus();
        QTRY_VERIFY(h.window().tree()->hasFocus());
        QTest::keyClick(h.window().tree(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(h.pane().textCursor().position(),
                 int(h.pane().toPlainText().indexOf(QStringLiteral("If True"))));
        QTRY_VERIFY(h.pane().hasFocus());
        QCOMPARE(h.prompts().beeps(), 0);
    }

    void eventsOfTheAgentAreCheckedToo_data()
    {
        QTest::addColumn<QString>("handler");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a script agent on New Item and Scheduled")
            << kScriptHandlerClassId << (1 | 2) << "1 warning";
        QTest::newRow("a script agent on New Item") << kScriptHandlerClassId << 2 << "No errors";
        // The routing engine handles a routing agent's events.
        QTest::newRow("a routing agent") << kRoutingHandlerClassId << 15 << "No errors";
    }

    void eventsOfTheAgentAreCheckedToo()
    {
        QFETCH(QString, handler);
        QFETCH(int, mask);
        QFETCH(QString, expected);
        ScriptHarness h;
        StoreBuilder::BindingDef def;
        def.name = QStringLiteral("Timed");
        def.script = kClean;
        def.handlerClassId = handler;
        def.eventMask = qint16(mask);
        const QString timed = h.store().agent(h.salesId(), def);
        START_HARNESS(h);
        h.select(timed);
        QCOMPARE(indicator(h)->text(), expected);
    }

    // The save asks what it always asked, whether the script has errors or
    // not; the only difference is what the status bar says afterwards.
    void aSaveThatStoresErrorsSaysSo()
    {
        ScriptHarness h(kClean);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        setPaneText(h, kBroken);
        h.prompts().expectMessage(PromptAnswer::Yes);
        h.commands().saver().Save();

        QCOMPARE(h.prompts().messageTexts(),
                 QStringList{savePromptText(ScriptHarness::kAgentName, ScriptHarness::kDisplayPath)});
        QCOMPARE(h.storedScript(h.agentId()), kBroken);
        QCOMPARE(h.window().statusText(),
                 kSavedWithErrors.arg(ScriptHarness::kAgentName, QStringLiteral("1 error"))
                     .arg(3)
                     .arg(QStringLiteral("This If has no End If")));
        QCOMPARE(indicator(h)->note(),
                 kSavedWithErrorsNote.arg(ScriptHarness::kAgentName, QStringLiteral("1 error")).arg(3));

        // Leaving for a folder keeps the word in the status bar.
        h.focusOut();
        h.select(h.salesId());
        QVERIFY(indicator(h)->isVisible());
        QCOMPARE(indicator(h)->note(),
                 kSavedWithErrorsNote.arg(ScriptHarness::kAgentName, QStringLiteral("1 error")).arg(3));
        QVERIFY(h.prompts().verifyAllConsumed());
    }

    void aCleanSaveSaysNothingMore()
    {
        ScriptHarness h(kBroken);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        setPaneText(h, kClean);
        h.commands().saver().Save();
        QVERIFY(h.prompts().prompts().isEmpty());
        QCOMPARE(h.storedScript(h.agentId()), kClean);
        QVERIFY(!h.window().statusText().contains(QStringLiteral("saved with")));
        QTRY_COMPARE(indicator(h)->text(), QStringLiteral("No errors"));
    }
};

QTEST_MAIN(TestPreviewCheck)
#include "tst_previewcheck.moc"
