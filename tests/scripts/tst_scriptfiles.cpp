// SPDX-License-Identifier: Apache-2.0
// Save Script As and Send on a real store: the proposed file name, the
// text with its one extra line end, the overwrite question, a failed write
// that leaves the old file alone, and a script mailed through the mail
// client with its temporary file gone afterwards.
#include "agents/agentproperties.h"
#include "agents/frmproperties.h"
#include "platform/os/eventlog.h"
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "modaldriver.h"
#include "platform/faults.h"
#include "platform/outlook/composewindow.h"
#include "platform/outlook/mailstore.h"
#include "platform/os/tempdir.h"
#include "scriptharness.h"
#include "scripts/scriptfile.h"
#include "scripts/scriptfilecommands.h"
#include "tests/testlib/testfiles.h"
#include "shell/frmmain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using namespace quillon;

namespace {

// Stored with CR LF line ends, which the files keep.
const QString kDailyScript = QStringLiteral(
    "<SCRIPT RunAt=Server Language=VBScript>\r\nSub Folder_OnMessageCreated\r\nEnd Sub\r\n</SCRIPT>");

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file
// never compares equal to an empty one and the failed comparison shows the reason.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Replaces whatever the file held, and the QFile closes it on return, so the bytes are on hand
// before the caller triggers a command. A failed check in here is recorded against the running
// test but leaves just this helper, not the test function.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The text files of a directory, by name, to see that nothing is left over.
QStringList filesIn(const QString &dir)
{
    // Hidden files are asked for because a leftover temporary file whose name starts with a dot
    // would otherwise go unseen. The default order is by name, so two listings can be compared
    // directly.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

// Each test function builds a ScriptHarness of its own, queues the answers to the coming prompts,
// triggers one command and then compares files, prompts and store. The queue has to be filled
// first, because the command asks its questions while trigger() or click() is still running.
// Injected faults and modal handlers are static state outside the harness and would outlast a
// test.
class TestScriptFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, failed ones too, so a fault
    // or handler that was never used up cannot reach the next one. The last check blames a dialog
    // left open on the test that opened it.
    void cleanup()
    {
        Faults::clearAll();
        ModalDriver::clear();
        QVERIFY(!QApplication::activeModalWidget());
    }

    void saveAsProposesTheCleanedName();
    void saveAsWritesTheTextAndOneLineEnd();
    // Qt Test pairs the two slots by name: the one ending in _data fills the table, and the other
    // runs once for each row.
    void overwriteQuestion_data();
    void overwriteQuestion();
    void failedWriteLeavesTheOldFile();
    void folderNodeDoesNothing();
    void sendMailsTheScript();
    void sendWithoutMailClientLeavesNoFile();
    void sendWithoutPrivateTempDirStopsWithAMessage();
    void newScriptRefusesAFifoBeforeTheDialog();
    void scriptsGoOutAsTheyCameIn_data();
    void scriptsGoOutAsTheyCameIn();
};

// The file dialog is answered with no path, so the command has to end there: one prompt in total
// and nothing written to the directory. What is left to check is the setup the dialog was given.
void TestScriptFiles::saveAsProposesTheCleanedName()
{
    ScriptHarness h;
    const QString daily = h.addAgent(QStringLiteral("Sales: Daily"), kDailyScript);
    START_HARNESS(h);
    QTemporaryDir dir;
    h.globals().options.gLocationPath = dir.path();
    h.select(daily);

    h.prompts().expectSaveFile(std::nullopt);
    h.window().menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

    QCOMPARE(h.prompts().prompts().size(), 1);
    const FileDialogSetup shown = h.prompts().last().file;
    // The colon turns into a space and the space after it stays, so "Sales: Daily" comes out with
    // two spaces between the words.
    QCOMPARE(shown.fileName, QStringLiteral("Sales  Daily.vbs"));
    QCOMPARE(shown.filter, QStringLiteral("Text Files (*.txt)|*.txt|VBScript Files (*.vbs)|*.vbs|"
                                          "All Files (*.*)|*.*"));
    // Counted from 1, so 2 is the VBScript entry, in keeping with the .vbs ending of the proposed
    // name.
    QCOMPARE(shown.filterIndex, 2);
    QCOMPARE(shown.initialDir, dir.path());
    QVERIFY(shown.title.isEmpty());
    QVERIFY(!shown.mustExist);
    QVERIFY(filesIn(dir.path()).isEmpty());
}

void TestScriptFiles::saveAsWritesTheTextAndOneLineEnd()
{
    ScriptHarness h(kDailyScript);
    START_HARNESS(h);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.vbs"));
    // An edit not saved into the agent goes into the file all the same, and
    // the preview stays marked changed.
    h.pane().appendPlainText(QStringLiteral("' edited"));
    // Checked before the command as well, so that the same check afterwards shows the mark was
    // kept and not that it was never set.
    QVERIFY(h.window().selection().blnPreviewDirty());

    h.prompts().expectSaveFile(path);
    h.window().menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

    // The script has no line end after its last line. The appended edit starts a new line, whose
    // break is written as CR LF like the stored ones, and one more CR LF closes the file.
    QCOMPARE(readAll(path), (kDailyScript + QStringLiteral("\r\n' edited\r\n")).toUtf8());
    QVERIFY(h.window().selection().blnPreviewDirty());
    // Writing the file must not store the edit in the agent.
    QCOMPARE(h.storedScript(h.agentId()), kDailyScript);
    QVERIFY(h.prompts().verifyAllConsumed());
}

void TestScriptFiles::overwriteQuestion_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("No keeps the file") << PromptAnswer::No << false;
    QTest::newRow("Yes replaces it completely") << PromptAnswer::Yes << true;
}

void TestScriptFiles::overwriteQuestion()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, replaced);
    ScriptHarness h;
    START_HARNESS(h);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Auto Reply.vbs"));
    const QByteArray old(4096, 'x'); // longer than the script: no tail may stay
    writeFile(path, old);

    // The answers are given in the order the command asks: first the path, then the question about
    // the file already there.
    h.prompts().expectSaveFile(path);
    h.prompts().expectMessage(answer);
    h.window().menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

    QCOMPARE(h.prompts().messageTexts(),
             QStringList{path + QStringLiteral("\ralready exists. Overwrite?")});
    QCOMPARE(h.prompts().last().icon, PromptIcon::Question);
    QCOMPARE(h.prompts().last().buttons, PromptButtons::YesNo);
    // With No as the default, pressing Enter without reading keeps the existing file.
    QCOMPARE(h.prompts().last().defaultButton, PromptAnswer::No);
    // For No the 4096 old bytes must be untouched; for Yes the file holds the stored script and
    // one CR LF, with no "x" left behind it.
    const QByteArray expected =
        replaced ? (h.storedScript(h.agentId()) + QStringLiteral("\r\n")).toUtf8() : old;
    QCOMPARE(readAll(path), expected);
    // Whatever the answer, no helper file may remain beside the target.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Auto Reply.vbs")});
}

void TestScriptFiles::failedWriteLeavesTheOldFile()
{
    ScriptHarness h;
    START_HARNESS(h);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Auto Reply.vbs"));
    writeFile(path, "the old script\r\n");
    // Once: the settings saved when the window closes go through the same
    // writer.
    Faults::set(QStringLiteral("SafeFile.Write"),
                MapiError(61, QStringLiteral("test"), QStringLiteral("Disk full")), 1);

    // Three prompts are due: the path, Yes to the overwrite question, and Ok to the error message
    // that the injected fault brings up.
    h.prompts().expectSaveFile(path);
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

    // Message 0 is the overwrite question, so the error is message 1. value() gives an empty
    // string if it never came, which fails the comparison instead of reading past the list.
    QCOMPARE(h.prompts().messageTexts().value(1), QStringLiteral("Error#: 61\rDisk full"));
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    QCOMPARE(readAll(path), QByteArray("the old script\r\n"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("Auto Reply.vbs")});
}

void TestScriptFiles::folderNodeDoesNothing()
{
    ScriptHarness h;
    START_HARNESS(h);
    h.select(h.salesId());
    // The commands are called directly and not through the menu, so the result does not depend on
    // whether their items are enabled for a folder. With no answers queued, the empty prompt list
    // shows that both return before asking anything.
    AgentProperties properties(h.window(), h.globals(), *h.window().browser());
    ScriptFileCommands commands(h.window(), h.globals(), properties);
    commands.SaveScriptAs();
    commands.Send();
    QVERIFY(h.prompts().prompts().isEmpty());
}

// Through the toolbar button: one click, one mail.
void TestScriptFiles::sendMailsTheScript()
{
    ScriptHarness h(kDailyScript);
    const StoreFixture::Store mailbox = h.store().store(QStringLiteral("Mailbox - Test User"));
    const QString sentItems = h.store().folder(mailbox.rootId, kSentItemsName);
    START_HARNESS(h);
    h.logOnMailClient();
    const QString tempFile = TempDirectory() + QStringLiteral("Auto Reply.txt");

    // Noted while the compose window is up. Without it, the later check that the file is gone
    // would also pass if the file had never been written or had another name.
    bool fileWhileShown = false;
    QString subject, attachment;
    // The handler must be in place before the click, which does not return until the compose
    // window closes. The texts are copied out here because they are needed after the window is
    // gone.
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        fileWhileShown = QFile::exists(tempFile);
        subject = w->findChild<QLineEdit *>(QStringLiteral("txtSubject"))->text();
        auto *list = w->findChild<QListWidget *>(QStringLiteral("lstAttachments"));
        // With any number of attachments other than one, the count is stored instead of the name,
        // so the failed comparison tells how many there were.
        attachment = list->count() == 1 ? list->item(0)->text() : QString::number(list->count());
        w->findChild<QLineEdit *>(QStringLiteral("txtTo"))->setText(QStringLiteral("Ann Admin"));
        ModalDriver::clickButton(w, QStringLiteral("cmdSend"));
    });
    h.window().toolButton(QStringLiteral("Send"))->click();

    QVERIFY(step->ran);
    QCOMPARE(step->windowName, kComposeWindowName);
    QVERIFY(fileWhileShown);
    QCOMPARE(subject, QStringLiteral("Auto Reply"));
    QCOMPARE(attachment, QStringLiteral("Auto Reply"));
    QVERIFY(!QFile::exists(tempFile));
    QCOMPARE(ModalDriver::pending(), 0);

    // A second session reads the mail back from the store, so the check rests on what was really
    // kept there.
    Session other;
    other.Logon();
    const Messages sent = other.GetFolder(sentItems, mailbox.id).messages();
    QCOMPARE(sent.Count(), 1);
    // Item() counts from 1, while the attachment list below counts from 0.
    const Message mail = sent.Item(1);
    QCOMPARE(mail.Subject(), QStringLiteral("Auto Reply"));
    const auto attachments = mail.attachments();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments[0].first, QStringLiteral("Auto Reply"));
    QCOMPARE(attachments[0].second, (kDailyScript + QStringLiteral("\r\n")).toUtf8());
}

void TestScriptFiles::sendWithoutMailClientLeavesNoFile()
{
    ScriptHarness h;
    START_HARNESS(h);
    // The precondition of this test: logOnMailClient() was not called, so there is no mail client
    // to send with.
    QVERIFY(!h.globals().gOutlookApp);
    // The directory may hold files of others, so the listing is compared with an earlier one and
    // not with an empty list.
    const QStringList before = filesIn(TempDirectory());
    h.window().menuItem(QStringLiteral("mnuFileSend"))->trigger();
    // Lets the event loop run for a moment, so that a window opened late would still be caught by
    // the next check.
    QTest::qWait(50);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(h.prompts().prompts().isEmpty());
    QCOMPARE(filesIn(TempDirectory()), before);
}

// The attachment once went into the current directory.
void TestScriptFiles::sendWithoutPrivateTempDirStopsWithAMessage()
{
    ScriptHarness h(kDailyScript);
    START_HARNESS(h);
    h.logOnMailClient();
    h.prompts().expectMessage(PromptAnswer::Ok);
    {
        // This object lives for the inner block alone, so strayEntries() has to be asked before
        // the closing brace.
        WithoutPrivateTempDir noPrivateDir;
        h.window().menuItem(QStringLiteral("mnuFileSend"))->trigger();
        QCOMPARE(noPrivateDir.strayEntries(), QStringList());
    }
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(h.prompts().messageTexts(), QStringList{kNoPrivateTempDirText});
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
}

// The file is read once, when it is chosen: a FIFO is reported with its
// reason and the properties dialog never opens.
void TestScriptFiles::newScriptRefusesAFifoBeforeTheDialog()
{
    ScriptHarness h;
    START_HARNESS(h);
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("New Agent.vbs"));
    // Nothing ever writes to this FIFO. A plain blocking open for reading would wait for a writer
    // and hang the test, so the kind of file has to be found out first.
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    h.select(h.salesId());
    h.prompts().expectOpenFile(fifo);
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileNew"))->trigger();
    QCOMPARE(h.prompts().messageTexts(),
             QStringList{QStringLiteral("Error#: 75\rPath/File access error: ") + fifo
                         + QStringLiteral(": it is a FIFO (a named pipe), not a regular file")});
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    // The one child is the agent the harness put there; the refused file added none.
    QCOMPARE(h.window().tree()->childKeys(h.salesId()).size(), 1);
}

void TestScriptFiles::scriptsGoOutAsTheyCameIn_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed");   // added in the pane before Save As
    QTest::addColumn<QByteArray>("saved"); // what Save As and Send write
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" of the next word would be read as part of it.
    const QByteArray script = "<SCRIPT RunAt=Server Language=VBScript>\r\n' Gr\xFC\xDF"
                              "e aus K\xF6ln \x93\x80\x94\r\n</SCRIPT>";
    QTest::newRow("Windows-1252") << script << QString() << script + "\r\n";
    const QByteArray utf8 = QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\r\n"
                                           "' Grüße aus Köln “€”\r\n</SCRIPT>")
                                .toUtf8();
    QTest::newRow("UTF-8 with a byte-order mark")
        << "\xEF\xBB\xBF" + utf8 << QString() << "\xEF\xBB\xBF" + utf8 + "\r\n";
    // Without a byte-order mark in the file that came in, none may be added on the way out; the
    // row before expects its mark back exactly once.
    QTest::newRow("UTF-8") << utf8 << QString() << utf8 + "\r\n";
    // A character Windows-1252 has no byte for: the whole text as UTF-8,
    // none of it lost.
    QTest::newRow("Windows-1252, then a character it cannot hold typed")
        << script << QStringLiteral("' Łódź")
        << QString::fromLatin1(script).replace(QStringLiteral("\x93\x80\x94"),
                                               QStringLiteral("“€”"))
                   .toUtf8()
               + "\r\n' Łódź\r\n";
}

// New Script with the file, then Save As and Send of the new agent: the
// bytes that came in go out, followed by the one line end, for a script
// that is not UTF-8 as for one that is.
void TestScriptFiles::scriptsGoOutAsTheyCameIn()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    ScriptHarness h;
    const StoreFixture::Store mailbox = h.store().store(QStringLiteral("Mailbox - Test User"));
    const QString sentItems = h.store().folder(mailbox.rootId, kSentItemsName);
    START_HARNESS(h);
    h.logOnMailClient();
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("greeting.vbs"));
    writeFile(source, file);

    h.select(h.salesId());
    h.prompts().expectOpenFile(source);
    // The final verifyAllConsumed() fails if this question is never asked.
    h.prompts().expectMessage(PromptAnswer::Yes);
    auto created = ModalDriver::whenModal([&](QWidget *w) {
        auto *d = qobject_cast<frmProperties *>(w);
        QVERIFY(d);
        d->txtAgentName()->setText(QStringLiteral("Greeting"));
        w->findChild<QCheckBox *>(QStringLiteral("chkNew"))->setChecked(true);
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    h.window().menuItem(QStringLiteral("mnuFileNew"))->trigger();
    QVERIFY(created->ran);
    // The new agent's key is not known beforehand, so it is looked up by its shown name among the
    // folder's children, where the harness's own agent sits too.
    QString greeting;
    for (const QString &key : h.window().tree()->childKeys(h.salesId()))
        if (h.window().tree()->text(key) == QStringLiteral("Greeting"))
            greeting = key;
    QVERIFY(!greeting.isEmpty());
    // Bytes such as FC are not valid UTF-8, and decoding them as such would leave replacement
    // characters in the store. That loss could not be undone by any later write, so it is checked
    // before the files are.
    QVERIFY(!h.storedScript(greeting).contains(QChar::ReplacementCharacter));
    // Save As and Send work on the selected node, so the new agent has to be chosen first.
    h.select(greeting);
    if (!typed.isEmpty())
        h.pane().appendPlainText(typed);

    const QString path = dir.filePath(QStringLiteral("written.vbs"));
    h.prompts().expectSaveFile(path);
    h.window().menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
    QCOMPARE(readAll(path), saved);
    if (!typed.isEmpty())
        QVERIFY(readEventLog().last().text.contains(QStringLiteral("written out as UTF-8")));

    auto sent = ModalDriver::whenModal([&](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("txtTo"))->setText(QStringLiteral("Ann Admin"));
        ModalDriver::clickButton(w, QStringLiteral("cmdSend"));
    });
    h.window().toolButton(QStringLiteral("Send"))->click();
    QVERIFY(sent->ran);
    Session other;
    other.Logon();
    const Messages mails = other.GetFolder(sentItems, mailbox.id).messages();
    QCOMPARE(mails.Count(), 1);
    const auto attachments = mails.Item(1).attachments();
    QCOMPARE(attachments.size(), 1);
    // The mail must carry the same bytes as the file. In the last row that includes the typed
    // line, although no save command stored it in the agent.
    QCOMPARE(attachments[0].second, saved);
    QVERIFY(h.prompts().verifyAllConsumed());
}

// The include after this line brings in what moc generates for the Q_OBJECT class; since the class
// is defined in a .cpp file, the program would not link without it.
QTEST_MAIN(TestScriptFiles)
#include "tst_scriptfiles.moc"
