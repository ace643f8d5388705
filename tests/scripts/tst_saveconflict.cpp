// SPDX-License-Identifier: Apache-2.0
// Saves that would overwrite a script another client changed after the pane
// loaded it: the question naming who changed it and when, for Save, for
// leaving the pane and for the editor round trip, in both modes that save,
// each answer doing what it says, and no question when nothing changed
// between. Cancel when leaving the agent by a click in the tree keeps the
// agent selected with its text, in the real window with real clicks.
#include "scriptharness.h"

#include "agents/scriptversions.h"
#include "browse/keyedtree.h"
#include "modaldriver.h"
#include "scripts/scriptdiffdialog.h"
#include "scripts/scriptsaver.h"
#include "shell/frmmain.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <sys/resource.h>

using namespace quillon;

namespace {

// Three texts that differ from each other, so a compare with the stored script tells whose write
// came last.
const QString kLoaded = StoreFixture::script(QStringLiteral("Sub Hello\nEnd Sub"));
const QString kTheirs = StoreFixture::script(QStringLiteral("Sub Theirs\nEnd Sub"));
const QString kMine = StoreFixture::script(QStringLiteral("Sub Mine\nEnd Sub"));
const QString kOther = QStringLiteral("Ann Admin");

enum class Trigger { SaveCommand, LeavePane, RoundTrip };
enum class Answer { Overwrite, Keep, DifferencesThenOverwrite, DifferencesThenKeep };

} // namespace

// QFETCH and addColumn keep the values in Qt's meta-type system, which has to know both enums. The
// macro specialises a Qt template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(Answer)

class tst_SaveConflict : public QObject
{
    Q_OBJECT

    // An "Other" editor that writes kMine over the file it is given.
    static void useEditorWritingMine(ScriptHarness &h)
    {
        const QString mine = h.store().dir() + QStringLiteral("/mine.txt");
        QFile text(mine);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(kMine.toUtf8());
        text.close();
        const QString path = h.store().dir() + QStringLiteral("/copy-editor");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The editor is a shell script that copies mine.txt over the file named by its first
        // argument and exits at once, like a user who edits, saves and closes. The single quotes
        // keep a store path with spaces in one piece.
        file.write(QStringLiteral("#!/bin/sh\ncp '%1' \"$1\"\n").arg(mine).toUtf8());
        file.close();
        // Without the owner's execute bit the script could not be started as a program.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        h.globals().options.gDefaultEditor = QStringLiteral("Other");
        h.globals().options.gOtherPath = path;
    }

    // Makes the window active, clicks into the pane and types `text` at the
    // end of the script, as the user does.
    static bool typeIntoPane(ScriptHarness &h, const QString &text)
    {
        h.window().activateWindow();
        if (!QTest::qWaitForWindowActive(&h.window()))
            return false;
        QTest::mouseClick(h.pane().viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        if (!QTest::qWaitFor([&h] { return h.pane().hasFocus(); }))
            return false;
        h.pane().moveCursor(QTextCursor::End);
        QTest::keyClicks(&h.pane(), text);
        return true;
    }

    static void clickNode(ScriptHarness &h, const QString &key)
    {
        KeyedTree *tree = h.window().tree();
        tree->ensureNodeVisible(key);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualRect(tree->indexOfKey(key)).center());
    }

    // Each trigger brings kMine into the pane and attempts a save: typed and saved, typed and
    // left, or written by the editor. The prompts are answered from a queue, so a caller queues
    // its answers before this call.
    static void run(ScriptHarness &h, Trigger trigger)
    {
        switch (trigger) {
        case Trigger::SaveCommand:
            h.pane().setPlainText(kMine);
            h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
            break;
        case Trigger::LeavePane:
            // The focus has to be in the pane first, or focusOut would not be a leave.
            h.focusIn();
            h.pane().setPlainText(kMine);
            h.focusOut();
            break;
        case Trigger::RoundTrip:
            useEditorWritingMine(h);
            h.window().menuItem(QStringLiteral("mnuFileOpen"))->trigger();
            break;
        }
    }

    static long peakMegabytes()
    {
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024;
    }

private Q_SLOTS:
    // Runs after every data row, also a failed one, so a step still waiting for a modal window
    // cannot act in the next row.
    void cleanup() { ModalDriver::clear(); }

    // Who changed the script last is read from the newest version without
    // any version's text: the question costs memory like the one script it
    // is about, not like the agent's history (ten 8 MB versions here, which
    // once took some 200 MB more to ask).
    void theQuestionCostsOneScriptNotItsHistory()
    {
        ScriptHarness h(kLoaded);
        h.store().builder().setAccess(h.salesId(), kOther, kAllRights);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        h.changeScriptElsewhere(h.agentId(), kTheirs, kOther);
        Session &session = *h.globals().gSession;
        session.setScriptVersionBytes(qint64(1) << 30);
        for (int i = 0; i < 10; ++i) {
            Message m = session.GetMessage(h.agentId(), h.storeId());
            m.fields().Item(PR_EVENT_SCRIPT).SetValue(
                kTheirs + QString(8 * 1024 * 1024, QChar(u'a' + i)));
            m.Update();
        }
        const QString stored = h.storedScript(h.agentId());
        // Counted without reading them, which would cost what is measured.
        QCOMPARE(newestScriptVersion(session, h.agentId(), h.storeId())->number, 11);

        const long before = peakMegabytes();
        h.prompts().expectMessage(PromptAnswer::Cancel);
        run(h, Trigger::SaveCommand);
        const long grown = peakMegabytes() - before;
        QCOMPARE(h.prompts().messageTexts().size(), 1);
        QVERIFY2(grown < 40, qPrintable(QStringLiteral("the question took %1 MB more").arg(grown)));
        QCOMPARE(h.storedScript(h.agentId()), stored);
    }

    void changedElsewhereAsks_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<Answer>("answer");
        const std::pair<const char *, Trigger> triggers[] = {
            {"save", Trigger::SaveCommand}, {"leave pane", Trigger::LeavePane},
            {"round trip", Trigger::RoundTrip}};
        const std::pair<const char *, Answer> answers[] = {
            {"overwrite", Answer::Overwrite},
            {"keep unsaved", Answer::Keep},
            {"differences, then overwrite", Answer::DifferencesThenOverwrite},
            {"differences, then keep", Answer::DifferencesThenKeep}};
        for (const char *mode : {"save", "prompt"})
            for (const auto &[triggerName, trigger] : triggers)
                for (const auto &[answerName, answer] : answers)
                    QTest::addRow("%s, %s: %s", mode, triggerName, answerName)
                        << QString::fromLatin1(mode) << trigger << answer;
    }

    void changedElsewhereAsks()
    {
        QFETCH(QString, mode);
        QFETCH(Trigger, trigger);
        QFETCH(Answer, answer);
        ScriptHarness h(kLoaded);
        h.store().builder().setAccess(h.salesId(), kOther, kAllRights);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = saveChangesModeFromText(mode);
        // "prompt" asks whether to save first; the conflict question follows.
        const bool prompt = mode == QLatin1String("prompt");
        const QString savePrompt = QStringLiteral("Save '") + ScriptHarness::kAgentName
            + QStringLiteral("' in\r") + ScriptHarness::kDisplayPath + QStringLiteral("?");
        if (prompt)
            h.prompts().expectMessage(PromptAnswer::Yes);
        h.changeScriptElsewhere(h.agentId(), kTheirs, kOther);
        const std::vector<ScriptVersion> before =
            readScriptVersions(*h.globals().gSession, h.agentId(), h.storeId());
        QCOMPARE(before.size(), size_t(1));

        const bool differences = answer == Answer::DifferencesThenOverwrite
            || answer == Answer::DifferencesThenKeep;
        const bool overwrite = answer == Answer::Overwrite
            || answer == Answer::DifferencesThenOverwrite;
        std::shared_ptr<const ModalStep> shown;
        QStringList diffRows;
        if (differences) {
            h.prompts().expectMessage(PromptAnswer::No);
            shown = ModalDriver::whenModal([&](QWidget *window) {
                auto *rows = window->findChild<QTreeWidget *>(QStringLiteral("lvwDiff"));
                for (int i = 0; rows && i < rows->topLevelItemCount(); ++i)
                    diffRows << rows->topLevelItem(i)->text(0) + rows->topLevelItem(i)->text(2)
                                    + QLatin1Char('|') + rows->topLevelItem(i)->text(4);
                ModalDriver::reject(window);
            });
        }
        h.prompts().expectMessage(overwrite ? PromptAnswer::Yes : PromptAnswer::Cancel);

        run(h, trigger);

        const QString question = saveConflictText(ScriptHarness::kAgentName, kOther, before.front().when);
        QStringList asks = differences ? QStringList{question, question} : QStringList{question};
        if (prompt)
            asks.prepend(savePrompt);
        QCOMPARE(h.prompts().messageTexts(), asks);
        QVERIFY(h.prompts().verifyAllConsumed());
        const RecordedPrompt &asked = h.prompts().prompts().at(prompt ? 1 : 0);
        QCOMPARE(asked.icon, PromptIcon::Exclamation);
        QCOMPARE(asked.buttons, PromptButtons::YesNoCancel);
        QCOMPARE(asked.defaultButton, PromptAnswer::Cancel);
        if (differences) {
            QVERIFY(shown->ran);
            QCOMPARE(shown->windowName, QStringLiteral("frmScriptDiff"));
            QVERIFY2(diffRows.contains(QStringLiteral("~Sub Theirs|Sub Mine")),
                     qPrintable(diffRows.join('\n')));
        }
        QCOMPARE(h.pane().toPlainText(), kMine);
        QCOMPARE(h.storedScript(h.agentId()), overwrite ? kMine : kTheirs);
        QCOMPARE(h.window().selection().blnPreviewDirty(), !overwrite);
        QCOMPARE(h.window().tree()->selectedKey(), h.agentId());
        QCOMPARE(h.window().selection().strEntryID, h.agentId());
        // Their text is not lost either way: overwriting kept it as a version.
        const std::vector<ScriptVersion> after =
            readScriptVersions(*h.globals().gSession, h.agentId(), h.storeId());
        QCOMPARE(after.size(), size_t(overwrite ? 2 : 1));
        QCOMPARE(after.front().text, overwrite ? kTheirs : kLoaded);
    }

    // Someone changed the script; the user edits it and clicks the folder.
    // Cancel undoes the tree's move: the agent stays selected, the pane keeps
    // the text marked changed, the folder's help never shows. Clicking away
    // again asks again, and Yes then saves and lets the selection go.
    void cancelWhenLeavingKeepsTheAgentSelected_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("prompt") << "prompt";
        QTest::newRow("save") << "save";
    }

    void cancelWhenLeavingKeepsTheAgentSelected()
    {
        QFETCH(QString, mode);
        ScriptHarness h(kLoaded);
        h.store().builder().setAccess(h.salesId(), kOther, kAllRights);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = saveChangesModeFromText(mode);
        h.changeScriptElsewhere(h.agentId(), kTheirs, kOther);
        QVERIFY(typeIntoPane(h, QStringLiteral("' mine")));
        const QString edited = h.pane().toPlainText();
        QVERIFY(edited.endsWith(QStringLiteral("' mine")));

        const bool prompt = mode == QLatin1String("prompt");
        if (prompt)
            h.prompts().expectMessage(PromptAnswer::Yes);
        h.prompts().expectMessage(PromptAnswer::Cancel);
        clickNode(h, h.salesId());
        QVERIFY(h.prompts().verifyAllConsumed());
        QCOMPARE(h.prompts().messageTexts().size(), prompt ? 2 : 1);

        KeyedTree *tree = h.window().tree();
        QCOMPARE(tree->selectedKey(), h.agentId());
        QTRY_COMPARE(tree->selectedKeys(), QStringList{h.agentId()});
        QCOMPARE(h.window().selection().strEntryID, h.agentId());
        QCOMPARE(h.pane().toPlainText(), edited);
        QVERIFY(!h.pane().isReadOnly());
        QVERIFY(h.window().selection().blnPreviewDirty());
        QCOMPARE(h.window().windowTitle(), ScriptHarness::kAgentName + QStringLiteral(" - Quillon"));
        QVERIFY(h.window().menuItem(QStringLiteral("mnuFileSave"))->isEnabled());
        QCOMPARE(h.storedScript(h.agentId()), kTheirs);

        const QString savePrompt = QStringLiteral("Save '") + ScriptHarness::kAgentName
            + QStringLiteral("' in\r") + ScriptHarness::kDisplayPath + QStringLiteral("?");
        if (prompt)
            QCOMPARE(h.prompts().messageTexts().first(), savePrompt);

        // The focus is in the tree now: the next click asks through the
        // tree's move, and its questions still name the agent.
        h.prompts().clear();
        if (prompt)
            h.prompts().expectMessage(PromptAnswer::Yes);
        h.prompts().expectMessage(PromptAnswer::Yes);
        clickNode(h, h.salesId());
        QVERIFY(h.prompts().verifyAllConsumed());
        QCOMPARE(h.prompts().messageTexts().size(), prompt ? 2 : 1);
        if (prompt)
            QCOMPARE(h.prompts().messageTexts().first(), savePrompt);
        QCOMPARE(tree->selectedKey(), h.salesId());
        QCOMPARE(h.storedScript(h.agentId()), edited);
        QVERIFY(!h.window().selection().blnPreviewDirty());
    }

    // A double click on another agent starts with the click that leaves the
    // agent: Cancel keeps the agent, and the double click opens no editor on
    // either agent.
    void cancelOnADoubleClickOpensNothing()
    {
        ScriptHarness h(kLoaded);
        const QString other = h.addAgent(QStringLiteral("Other Agent"), kLoaded);
        h.store().builder().setAccess(h.salesId(), kOther, kAllRights);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        const QString ran = h.store().dir() + QStringLiteral("/editor-ran");
        const QString editor = h.store().dir() + QStringLiteral("/recording-editor");
        QFile file(editor);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(ran).toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        h.globals().options.gDefaultEditor = kEditorOther;
        h.globals().options.gOtherPath = editor;
        h.changeScriptElsewhere(h.agentId(), kTheirs, kOther);
        QVERIFY(typeIntoPane(h, QStringLiteral("' mine")));
        const QString edited = h.pane().toPlainText();

        for (int i = 0; i < 2; ++i)
            h.prompts().expectMessage(PromptAnswer::Cancel);
        KeyedTree *tree = h.window().tree();
        tree->ensureNodeVisible(other);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                           tree->visualRect(tree->indexOfKey(other)).center());
        QTRY_COMPARE(tree->selectedKeys(), QStringList{h.agentId()});
        QVERIFY(!h.prompts().messageTexts().isEmpty());
        QCOMPARE(tree->selectedKey(), h.agentId());
        QCOMPARE(h.pane().toPlainText(), edited);
        QVERIFY(h.window().selection().blnPreviewDirty());
        QVERIFY(!QFile::exists(ran));
        QCOMPARE(h.storedScript(h.agentId()), kTheirs);
        QCOMPARE(h.storedScript(other), kLoaded);
    }

    void noQuestionWhenNothingChangedInBetween_data()
    {
        QTest::addColumn<QString>("elsewhere"); // what another client did meanwhile
        // Matches none of the branches in the test, so nothing happens between loading and saving.
        QTest::newRow("nothing") << "";
        QTest::newRow("changed it and changed it back") << "back";
        QTest::newRow("wrote the same text as the pane") << "same";
        QTest::newRow("our own earlier save") << "own";
    }

    void noQuestionWhenNothingChangedInBetween()
    {
        QFETCH(QString, elsewhere);
        ScriptHarness h(kLoaded);
        h.store().builder().setAccess(h.salesId(), kOther, kAllRights);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        if (elsewhere == "back") {
            h.changeScriptElsewhere(h.agentId(), kTheirs, kOther);
            h.changeScriptElsewhere(h.agentId(), kLoaded, kOther);
        } else if (elsewhere == "same") {
            h.changeScriptElsewhere(h.agentId(), kMine, kOther);
        } else if (elsewhere == "own") {
            h.pane().setPlainText(kTheirs);
            h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        }
        run(h, Trigger::SaveCommand);
        QCOMPARE(h.prompts().messageTexts(), QStringList());
        QCOMPARE(h.storedScript(h.agentId()), kMine);
        QVERIFY(!h.window().selection().blnPreviewDirty());
    }

    // Keeping the text unsaved leaves it marked changed: the next save asks
    // again, and overwriting then stores it.
    void keptTextIsAskedAboutAgain()
    {
        ScriptHarness h(kLoaded);
        h.store().builder().setAccess(h.salesId(), kOther, kAllRights);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        h.changeScriptElsewhere(h.agentId(), kTheirs, kOther);
        h.prompts().expectMessage(PromptAnswer::Cancel);
        run(h, Trigger::SaveCommand);
        h.prompts().expectMessage(PromptAnswer::Yes);
        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        QCOMPARE(h.prompts().messageTexts().size(), 2);
        QCOMPARE(h.storedScript(h.agentId()), kMine);
        QVERIFY(!h.window().selection().blnPreviewDirty());
    }
};

QTEST_MAIN(tst_SaveConflict)
#include "tst_saveconflict.moc"
