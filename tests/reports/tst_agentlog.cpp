// SPDX-License-Identifier: Apache-2.0
// Agent Log on the real main window and real store files: the log of the
// selected agent only, in a file of the private temporary directory that an
// agent's name cannot move elsewhere, gone once the editor has ended; and
// the "no logs" box for an agent without a companion message or log, and
// for one whose log cannot be read, with the reason in the event log.
#include "platform/faults.h"
#include "platform/os/eventlog.h"
#include "platform/os/tempdir.h"
#include "reports/agentlog.h"
#include "scripts/editorcommand.h"
#include "tests/reports/reportscase.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

using namespace quillon;

// An editor made by the test takes the place of a real one: it writes down the path and the text
// it was given, so a test can still check the log file after the command has deleted it. A missing
// record shows that no editor was started.
class tst_AgentLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void noLogs_data();
    void noLogs();
    void unreadableLogKeepsItsReason();
    void folderNodeDoesNothing();
    void eachAgentItsOwnLog();
    void nameCannotLeaveTheTempDirectory();
    void editorNotAvailable();

private:
    // An editor that records the path it was given and the file's bytes.
    QString useRecordingEditor()
    {
        // The script lands in the case's own directory, and its two records stand beside it as
        // editor.sh.path and editor.sh.text. printf '%s' writes the path without a line end, so
        // the tests can compare it as it is. Each run overwrites both records.
        const QString path = c.files.filePath(QStringLiteral("editor.sh"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.path'\ncat \"$1\" > '%1.text'\n")
                       .arg(path)
                       .toUtf8());
        // Closing flushes the script and gives up the write handle; Linux refuses to execute a
        // file that is still open for writing.
        file.close();
        // The script is started as a program, so it needs the owner's execute permission.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        globals().options.gDefaultEditor = kEditorOther;
        globals().options.gOtherPath = path;
        return path;
    }
    void showLogOf(const QString &agent)
    {
        c.window->browser()->GotoNode(agent);
        // A failed comparison leaves this helper alone: the command is not triggered, but the
        // calling test goes on, already marked as failed.
        QCOMPARE(c.window->tree()->selectedKey(), agent);
        c.window->menuItem(QStringLiteral("mnuFileAgentLog"))->trigger();
    }
    ReportsCase c;
};

void tst_AgentLog::cleanup()
{
    const QStringList unexpected = c.end();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

void tst_AgentLog::noLogs_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("no companion message in the folder") << "silent";
    QTest::newRow("companion messages, none of this agent") << "late";
    QTest::newRow("companion message with an empty log") << "emptied";
}

void tst_AgentLog::noLogs()
{
    QFETCH(QString, which);
    QString late;
    // "Late" is given no log and sits in Sales beside Auto Reply and Expenses, which have one
    // each. Silent is the only agent of its folder. So one case finds no companion message and the
    // other finds those of other agents.
    c.build(true, [&](StoreFixture &f) { late = f.agent(c.sales, {.name = "Late"}); });
    QVERIFY(c.open());
    const QString recorder = useRecordingEditor();
    QString agent = which == QLatin1String("silent") ? c.silent : late;
    // The log is emptied after the window has loaded, so the command has to read the stored
    // message as it is now.
    if (which == QLatin1String("emptied")) {
        // Another session empties Auto Reply's log field.
        Session other;
        other.Logon();
        Messages hidden = other.GetFolder(c.sales, c.pub.id).HiddenMessages();
        hidden.Filter(kCompanionClass);
        // These collections count from 1, so the loop includes Count() itself.
        for (int i = 1; i <= hidden.Count(); ++i) {
            Message m = hidden.Item(i);
            // The log's text tells Auto Reply's companion from that of Expenses in the same
            // folder. Update() then saves the emptied field to the store.
            if (m.fields().Item(PR_EVENT_LOG).Value().toString() == QLatin1String("Auto Reply ran")) {
                m.fields().Item(PR_EVENT_LOG).SetValue(QString());
                m.Update();
            }
        }
        agent = c.autoReply;
    }
    c.prompter.expectMessage(PromptAnswer::Ok);
    showLogOf(agent);
    QCOMPARE(c.prompter.messageTexts(), QStringList{"There are no logs available for this agent."});
    QCOMPARE(c.prompter.prompts().first().icon, PromptIcon::Information);
    QVERIFY(!QFile::exists(recorder + QStringLiteral(".path")));
    QVERIFY(!QApplication::overrideCursor());
}

void tst_AgentLog::unreadableLogKeepsItsReason()
{
    c.build();
    QVERIFY(c.open());
    const QString recorder = useRecordingEditor();
    Faults::set(QStringLiteral("EventsConfig.OpenBoundFolder"),
                MapiError(err::PermissionDenied, QStringLiteral("MSExchange.Events"),
                          QStringLiteral("Permission denied")));
    c.prompter.expectMessage(PromptAnswer::Ok);
    showLogOf(c.autoReply);
    // The fault is cleared here because this class's cleanup() does not do it. Nothing between
    // setting and clearing can leave the test early, since a failed check inside showLogOf()
    // returns to this function.
    Faults::clearAll();
    QCOMPARE(c.prompter.messageTexts(), QStringList{"There are no logs available for this agent."});
    QVERIFY(!QFile::exists(recorder + QStringLiteral(".path")));
    // The user is told there is nothing to show; the log says why.
    const QList<EventLogEntry> entries = readEventLog();
    QVERIFY(!entries.isEmpty());
    QCOMPARE(entries.last().type, EventType::Error);
    QCOMPARE(entries.last().text,
             QStringLiteral("The log of the agent %1 could not be read: Permission denied").arg(c.autoReply));
}

void tst_AgentLog::folderNodeDoesNothing()
{
    c.build();
    QVERIFY(c.open());
    const QString recorder = useRecordingEditor();
    // With a folder selected the command ends without a box and without an editor.
    showLogOf(c.sales);
    QVERIFY(c.prompter.prompts().isEmpty());
    QVERIFY(!QFile::exists(recorder + QStringLiteral(".path")));
}

void tst_AgentLog::eachAgentItsOwnLog()
{
    c.build();
    QVERIFY(c.open());
    const QString recorder = useRecordingEditor();
    // The directory comes back with its closing separator, so file names are appended to it
    // directly.
    const QString dir = TempDirectory();
    QVERIFY(!dir.isEmpty());

    showLogOf(c.autoReply);
    // The stored log has no line end; the file gets a CR LF after it.
    QCOMPARE(fileBytes(recorder + QStringLiteral(".text")), QByteArray("Auto Reply ran\r\n"));
    const QString first = QString::fromUtf8(fileBytes(recorder + QStringLiteral(".path")));
    QCOMPARE(first, dir + QStringLiteral("Log For Auto Reply.txt"));
    QVERIFY(!QFile::exists(first)); // deleted once the editor ended

    // The toolbar's Log button runs the same command.
    c.window->browser()->GotoNode(c.expenses);
    c.window->toolButton(QStringLiteral("Log"))->click();
    QCOMPARE(fileBytes(recorder + QStringLiteral(".text")), QByteArray("Expenses routed\r\n"));
    QVERIFY(!QFile::exists(dir + QStringLiteral("Log For Expenses.txt")));
    QVERIFY(c.prompter.prompts().isEmpty());
}

void tst_AgentLog::nameCannotLeaveTheTempDirectory()
{
    QString sneaky;
    c.build(true, [&](StoreFixture &f) {
        // Taken literally, this name would lead two directories up and into another one.
        sneaky = f.agent(c.support, {.name = "../../x/y", .log = "sneaky log"});
    });
    QVERIFY(c.open());
    const QString recorder = useRecordingEditor();
    showLogOf(sneaky);
    QCOMPARE(fileBytes(recorder + QStringLiteral(".text")), QByteArray("sneaky log\r\n"));
    const QFileInfo written(QString::fromUtf8(fileBytes(recorder + QStringLiteral(".path"))));
    QCOMPARE(written.absolutePath() + QLatin1Char('/'), TempDirectory());
    // Each slash turns into a blank, so "../../x/y" becomes ".. .. x y". The dots stay but no
    // longer act as path steps, and the file sits directly in the temporary directory.
    QCOMPARE(written.fileName(), QStringLiteral("Log For .. .. x y.txt"));
    QVERIFY(!written.exists());
}

void tst_AgentLog::editorNotAvailable()
{
    c.build();
    QVERIFY(c.open());
    globals().options.gDefaultEditor = kEditorOther;
    // The editor chosen is "Other" while its path is unset, so there is nothing to start. The last
    // check makes sure that no log file stays behind in that case.
    globals().options.gOtherPath = kOtherPathUnset;
    c.prompter.expectMessage(PromptAnswer::Ok);
    showLogOf(c.autoReply);
    QCOMPARE(c.prompter.messageTexts(),
             QStringList{"Other not available.\rPlease use View Options to select another default editor."});
    QCOMPARE(c.prompter.prompts().first().icon, PromptIcon::Critical);
    QVERIFY(!QFile::exists(TempDirectory() + QStringLiteral("Log For Auto Reply.txt")));
}

QTEST_MAIN(tst_AgentLog)
#include "tst_agentlog.moc"
