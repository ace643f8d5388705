// SPDX-License-Identifier: Apache-2.0
// Save Script on a real store: the save-changes modes, the validity
// question, the prompt with the folder display path, the binding removed
// by another session, trapped errors, and what becomes of the changed flag.
#include "platform/faults.h"
#include "platform/mapierror.h"
#include "scriptharness.h"
#include "scripts/scriptcommands.h"
#include "scripts/scriptsaver.h"
#include "ui/errortext.h"
#include "shell/frmmain.h"

#include <QAction>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>

using namespace quillon;

namespace {

// Must equal the script that a ScriptHarness built without an argument puts in the store: the
// tests that expect nothing to be written compare the stored script with this constant.
const QString kStored = StoreFixture::script(QStringLiteral("Sub Hello\nEnd Sub"));
// Differs from kStored in the name of the Sub only. It goes through StoreFixture::script() as
// well, so saving it raises no validity question.
const QString kEdited = StoreFixture::script(QStringLiteral("Sub Goodbye\nEnd Sub"));
// Bare script text that skips StoreFixture::script(). That alone makes the save ask whether the
// agent holds a valid script, so a row using it shows whether the validity check was reached.
const QString kNoMarker = QStringLiteral("Sub Goodbye\nEnd Sub\n");
// Compared as a whole, so the lone carriage return after "in" and the closing question mark are
// part of what the tests hold fixed.
const QString kSavePrompt = QStringLiteral("Save 'Auto Reply' in\r")
                            + ScriptHarness::kDisplayPath + QStringLiteral("?");
const QString kNotFound = QStringLiteral(
    "Can't save changes to this agent.\rThe binding for this agent could not be found!");

// What goes wrong between the edit and the save in outcomes(). BindingRemoved takes the binding
// out of the store through the harness; SaveRefused leaves the store alone and arms a fault in the
// write.
enum class Elsewhere { Nothing, BindingRemoved, SaveRefused };

} // namespace

// Test data columns travel through Qt's meta-type system, so addColumn and QFETCH need the type
// known there. The macro specialises a global template and therefore has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Elsewhere)
Q_DECLARE_METATYPE(QList<PromptAnswer>)

class TestScriptSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and after each data row. Faults are set through
    // static calls and outlive the harness, so one armed without a hit count would otherwise break
    // the saves of the next row. The cursor check also covers rows that left their test function
    // early on a failed comparison.
    void cleanup()
    {
        Faults::clearAll();
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // One row per line of the changed-flag table, plus the modes.
    void outcomes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<Elsewhere>("elsewhere");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<QStringList>("prompts");
        QTest::addColumn<bool>("dirtyAfter");
        QTest::addColumn<QString>("storedAfter");

        const QString validity = QStringLiteral(
            "This agent does not appear to contain a valid script. Continue?");
        using A = QList<PromptAnswer>;
        QTest::newRow("discard writes nothing and asks nothing")
            << QStringLiteral("discard") << kNoMarker << true << Elsewhere::Nothing << A{}
            << QStringList{} << false << kStored;
        QTest::newRow("validity question answered No keeps the flag")
            << QStringLiteral("save") << kNoMarker << true << Elsewhere::Nothing
            << A{PromptAnswer::No} << QStringList{validity} << true << kStored;
        QTest::newRow("nothing changed")
            << QStringLiteral("save") << kStored << false << Elsewhere::Nothing << A{}
            << QStringList{} << false << kStored;
        QTest::newRow("unchanged text without marker still asks, Yes writes nothing")
            << QStringLiteral("save") << kNoMarker << false << Elsewhere::Nothing
            << A{PromptAnswer::Yes} << QStringList{validity} << false << kStored;
        QTest::newRow("prompt answered No clears the flag")
            << QStringLiteral("prompt") << kEdited << true << Elsewhere::Nothing
            << A{PromptAnswer::No} << QStringList{kSavePrompt} << false << kStored;
        QTest::newRow("binding not found keeps the flag")
            << QStringLiteral("save") << kEdited << true << Elsewhere::BindingRemoved << A{PromptAnswer::Ok}
            << QStringList{kNotFound} << true << kStored;
        QTest::newRow("saved without asking")
            << QStringLiteral("save") << kEdited << true << Elsewhere::Nothing << A{}
            << QStringList{} << false << kEdited;
        QTest::newRow("saved after prompt Yes")
            << QStringLiteral("prompt") << kEdited << true << Elsewhere::Nothing
            << A{PromptAnswer::Yes} << QStringList{kSavePrompt} << false << kEdited;
        QTest::newRow("lower-case marker passes the check")
            << QStringLiteral("save") << kEdited.toLower() << true << Elsewhere::Nothing << A{}
            << QStringList{} << false << kEdited.toLower();
        QTest::newRow("empty text saved after the validity question")
            << QStringLiteral("save") << QString() << true << Elsewhere::Nothing
            << A{PromptAnswer::Yes} << QStringList{validity} << false << QString();
        // The script and the binding are one commit: a refused save stores
        // nothing, and the pane stays changed so that the next save retries.
        QTest::newRow("trapped error stores nothing and keeps the flag")
            << QStringLiteral("save") << kEdited << true << Elsewhere::SaveRefused << A{PromptAnswer::Ok}
            << QStringList{QStringLiteral("Error# 70\rDescription: Permission denied")} << true
            << kStored;
    }

    void outcomes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, text);
        QFETCH(bool, edited);
        QFETCH(Elsewhere, elsewhere);
        QFETCH(QList<PromptAnswer>, answers);
        QFETCH(QStringList, prompts);
        QFETCH(bool, dirtyAfter);
        QFETCH(QString, storedAfter);

        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = saveChangesModeFromText(mode);
        h.pane().setPlainText(text);
        if (!edited)
            h.window().selection().document.setModified(false);
        QCOMPARE(h.window().selection().blnPreviewDirty(), edited);

        if (elsewhere == Elsewhere::BindingRemoved)
            h.removeBindingElsewhere(h.agentId());
        if (elsewhere == Elsewhere::SaveRefused)
            Faults::set(QStringLiteral("Binding.SaveCustomChanges"),
                        MapiError(err::PermissionDenied, QStringLiteral("Events"),
                                  QStringLiteral("Permission denied")));
        // Every box is shown with the normal pointer.
        for (PromptAnswer answer : answers) {
            h.prompts().expectMessage([answer](const MessagePrompt &) {
                return QGuiApplication::overrideCursor() ? PromptAnswer::Cancel : answer;
            });
        }

        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();

        QCOMPARE(h.prompts().messageTexts(), prompts);
        QVERIFY(h.prompts().verifyAllConsumed());
        QCOMPARE(h.window().selection().blnPreviewDirty(), dirtyAfter);
        QCOMPARE(h.storedScript(h.agentId()), storedAfter);
        QVERIFY(!QGuiApplication::overrideCursor());
        // The pane keeps what the user wrote, saved or not.
        QCOMPARE(h.pane().toPlainText(), text);
    }

    void questionsHaveTheirIconsAndDefaults()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        h.pane().setPlainText(kNoMarker);
        h.prompts().expectMessage(PromptAnswer::Yes);
        h.prompts().expectMessage(PromptAnswer::Yes);
        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();

        const QList<RecordedPrompt> &asked = h.prompts().prompts();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].icon, PromptIcon::Question);
        QCOMPARE(asked[0].buttons, PromptButtons::YesNo);
        QCOMPARE(asked[0].defaultButton, PromptAnswer::No);
        QCOMPARE(asked[1].text, kSavePrompt);
        QCOMPARE(asked[1].icon, PromptIcon::Question);
        QCOMPARE(asked[1].buttons, PromptButtons::YesNo);
        QCOMPARE(asked[1].defaultButton, PromptAnswer::Yes);
        QCOMPARE(h.storedScript(h.agentId()), kNoMarker);
    }

    void reportsHaveTheirIcons()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        h.pane().setPlainText(kEdited);
        h.removeBindingElsewhere(h.agentId());
        h.prompts().expectMessage(PromptAnswer::Ok);
        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
        QCOMPARE(h.prompts().last().buttons, PromptButtons::Ok);

        ScriptHarness other;
        START_HARNESS(other);
        other.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        other.pane().setPlainText(kEdited);
        Faults::set(QStringLiteral("Binding.SaveCustomChanges"),
                    MapiError(err::CallFailed, QStringLiteral("Events"), QStringLiteral("Refused")));
        other.prompts().expectMessage(PromptAnswer::Ok);
        other.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        QCOMPARE(other.prompts().last().text,
                 QStringLiteral("Error# -2147467259\rDescription: Refused"));
        QCOMPARE(other.prompts().last().icon, PromptIcon::Information);
    }

    // The binding removed elsewhere: the message, the flag kept, and the
    // same attempt again when the pane next loses the focus.
    void removedBindingIsRetriedAtNextFocusLoss()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        h.focusIn();
        QTest::keyClicks(&h.pane(), QStringLiteral("x"));
        QVERIFY(h.window().selection().blnPreviewDirty());
        h.removeBindingElsewhere(h.agentId());

        h.prompts().expectMessage(PromptAnswer::Ok);
        h.focusOut();
        QCOMPARE(h.prompts().messageTexts(), QStringList{kNotFound});
        QVERIFY(h.window().selection().blnPreviewDirty());

        h.focusIn();
        h.prompts().expectMessage(PromptAnswer::Ok);
        h.focusOut();
        QCOMPARE(h.prompts().messageTexts(), (QStringList{kNotFound, kNotFound}));
        QVERIFY(h.prompts().verifyAllConsumed());
        QCOMPARE(h.storedScript(h.agentId()), kStored);
    }

    // A save that failed is retried by the next focus loss, and that one
    // stores the text the pane kept.
    void failedSaveIsRetriedAtNextFocusLoss()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        h.focusIn();
        QTest::keyClicks(&h.pane(), QStringLiteral("x"));
        const QString typed = h.pane().toPlainText();
        Faults::set(QStringLiteral("Binding.SaveCustomChanges"),
                    MapiError(err::DiskError, QStringLiteral("Events"),
                              QStringLiteral("database or disk is full")),
                    1);
        h.prompts().expectMessage(PromptAnswer::Ok);
        h.focusOut();
        QCOMPARE(h.prompts().messageTexts(),
                 QStringList{errorInfoText(err::DiskError, QStringLiteral("database or disk is full"))});
        QVERIFY(h.window().selection().blnPreviewDirty());
        QCOMPARE(h.storedScript(h.agentId()), kStored);
        QCOMPARE(h.pane().toPlainText(), typed);

        h.focusIn();
        h.focusOut();
        QVERIFY(h.prompts().verifyAllConsumed());
        QVERIFY(!h.window().selection().blnPreviewDirty());
        QCOMPARE(h.storedScript(h.agentId()), typed);
    }

    // Discard clears the flag, so leaving the pane afterwards asks nothing.
    void discardStopsLaterFocusLossSaves()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Discard;
        h.focusIn();
        QTest::keyClicks(&h.pane(), QStringLiteral("x"));
        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        h.focusOut();
        QVERIFY(h.prompts().prompts().isEmpty());
        QCOMPARE(h.storedScript(h.agentId()), kStored);
    }

    // The binding searched for is the selected agent's, not the folder's
    // first: saving the second agent leaves the first one as it was.
    void savesTheSelectedAgentOfSeveral()
    {
        ScriptHarness h;
        const QString dailyScript = StoreFixture::script(QStringLiteral("Sub Daily\nEnd Sub"));
        const QString daily = h.addAgent(QStringLiteral("Daily"), dailyScript);
        START_HARNESS(h);
        h.select(daily);
        QCOMPARE(h.pane().toPlainText(), dailyScript);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        h.pane().setPlainText(kEdited);
        h.prompts().expectMessage(PromptAnswer::Yes);
        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        QCOMPARE(h.prompts().messageTexts(),
                 QStringList{QStringLiteral("Save 'Daily' in\r\\Public Folders\\All Public Folders\\Sales\\Daily?")});
        QCOMPARE(h.storedScript(daily), kEdited);
        QCOMPARE(h.storedScript(h.agentId()), kStored);
    }

    // What is saved is the text as the user sees it: a non-breaking space
    // in a string literal stays one, lines stay lines.
    void savedTextKeepsEveryCharacter()
    {
        const QString script = StoreFixture::script(
            QStringLiteral("Sub Hello\n    Reply \"Merci\u00a0!\"\tdone\nEnd Sub"));
        ScriptHarness h(script);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        h.pane().moveCursor(QTextCursor::End);
        QTest::keyClicks(&h.pane(), QStringLiteral("' x"));
        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        QVERIFY(h.prompts().prompts().isEmpty());
        QCOMPARE(h.storedScript(h.agentId()), script + QStringLiteral("' x"));
    }

    // The pane keeps line feeds only; a script stored with CR LF keeps them
    // when an edit elsewhere is saved.
    void savedTextKeepsLineEnds_data()
    {
        QTest::addColumn<QString>("lineEnd");
        QTest::newRow("CR LF") << QStringLiteral("\r\n");
        QTest::newRow("LF") << QStringLiteral("\n");
    }

    void savedTextKeepsLineEnds()
    {
        QFETCH(QString, lineEnd);
        const QString script = StoreFixture::script(QStringLiteral("Sub Hello\n    Reply\nEnd Sub"))
                                   .split(QLatin1Char('\n'))
                                   .join(lineEnd);
        ScriptHarness h(script);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        h.pane().moveCursor(QTextCursor::End);
        QTest::keyClicks(&h.pane(), QStringLiteral("' x"));
        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        QCOMPARE(h.storedScript(h.agentId()), script + QStringLiteral("' x"));
    }

    // A script mixing CR LF and LF, saved after one line was edited, differs
    // from the stored one in that line only; a second save after another
    // edit keeps the first edit's line end too.
    void mixedLineEndsChangeOnlyTheEditedLine_data()
    {
        // Zero-based number of the text block to edit. Block 0 is the opening SCRIPT tag, block 2
        // the Reply line and block 5 the closing tag.
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        // The first line is edited in no row, so its CR LF is the same in each expected text.
        const QString head = QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\r\n");
        QTest::newRow("a CR LF line stays CR LF")
            << 1 << head + "Sub Hello' x\r\n    Reply\n    Done\r\nEnd Sub\n</SCRIPT>\r\n";
        // The stored script has four CR LF ends and two LF ends. Editing the Reply line turns its
        // LF into CR LF, while the untouched LF after End Sub stays.
        QTest::newRow("an LF line takes the usual CR LF")
            << 2 << head + "Sub Hello\r\n    Reply' x\r\n    Done\r\nEnd Sub\n</SCRIPT>\r\n";
        // Block 5 is the last line with text; the line end after it opens an empty block 6. The
        // typed characters must land before that line end, not after it.
        QTest::newRow("an edit on the last line")
            << 5 << head + "Sub Hello\r\n    Reply\n    Done\r\nEnd Sub\n</SCRIPT>' x\r\n";
    }

    void mixedLineEndsChangeOnlyTheEditedLine()
    {
        QFETCH(int, line);
        QFETCH(QString, expected);
        const QString script = QStringLiteral(
            "<SCRIPT RunAt=Server Language=VBScript>\r\nSub Hello\r\n    Reply\n    Done\r\n"
            "End Sub\n</SCRIPT>\r\n");
        ScriptHarness h(script);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        const auto typeAtEndOf = [&h](int block) {
            QTextCursor cursor(h.pane().document()->findBlockByNumber(block));
            cursor.movePosition(QTextCursor::EndOfBlock);
            h.pane().setTextCursor(cursor);
            QTest::keyClicks(&h.pane(), QStringLiteral("' x"));
            h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        };
        typeAtEndOf(line);
        QCOMPARE(h.storedScript(h.agentId()), expected);

        typeAtEndOf(4);
        QString twice = expected;
        twice.replace(QStringLiteral("End Sub\n"), QStringLiteral("End Sub' x\r\n"));
        QCOMPARE(h.storedScript(h.agentId()), twice);
    }

    // The toolbar button and the menu item run one save, not two.
    void toolbarSaveRunsOnce()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        h.pane().setPlainText(kEdited);
        h.prompts().expectMessage(PromptAnswer::Yes);
        h.window().toolButton(QStringLiteral("Save"))->click();
        QCOMPARE(h.prompts().messageTexts(), QStringList{kSavePrompt});
        QCOMPARE(h.storedScript(h.agentId()), kEdited);
    }
};

// Supplies main() with the application object that widgets need. The moc output has to be included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestScriptSave)
#include "tst_scriptsave.moc"
