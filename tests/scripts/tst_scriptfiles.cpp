// SPDX-License-Identifier: Apache-2.0
// Save Script As and Send on a real store: the proposed file name, the
// text with its one extra line end, the overwrite question, a failed write
// that leaves the old file alone, and a script mailed through the mail
// client with its temporary file gone afterwards.
#include "agents/agentproperties.h"
#include "browse/browser.h"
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
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quillon;

namespace {

// Stored with CR LF line ends, which the files keep.
const QString kDailyScript = QStringLiteral(
    "<SCRIPT RunAt=Server Language=VBScript>\r\nSub Folder_OnMessageCreated\r\nEnd Sub\r\n</SCRIPT>");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The text files of a directory, by name, to see that nothing is left over.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestScriptFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        Faults::clearAll();
        ModalDriver::clear();
        QVERIFY(!QApplication::activeModalWidget());
    }

    void saveAsProposesTheCleanedName();
    void saveAsWritesTheTextAndOneLineEnd();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void failedWriteLeavesTheOldFile();
    void folderNodeDoesNothing();
    void sendMailsTheScript();
    void sendWithoutMailClientLeavesNoFile();
    void sendWithoutPrivateTempDirStopsWithAMessage();
};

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
    QCOMPARE(shown.fileName, QStringLiteral("Sales  Daily.vbs"));
    QCOMPARE(shown.filter, QStringLiteral("Text Files (*.txt)|*.txt|VBScript Files (*.vbs)|*.vbs|"
                                          "All Files (*.*)|*.*"));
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
    QVERIFY(h.window().selection().blnPreviewDirty());

    h.prompts().expectSaveFile(path);
    h.window().menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

    QCOMPARE(readAll(path), (kDailyScript + QStringLiteral("\r\n' edited\r\n")).toUtf8());
    QVERIFY(h.window().selection().blnPreviewDirty());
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

    h.prompts().expectSaveFile(path);
    h.prompts().expectMessage(answer);
    h.window().menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

    QCOMPARE(h.prompts().messageTexts(),
             QStringList{path + QStringLiteral("\ralready exists. Overwrite?")});
    QCOMPARE(h.prompts().last().icon, PromptIcon::Question);
    QCOMPARE(h.prompts().last().buttons, PromptButtons::YesNo);
    QCOMPARE(h.prompts().last().defaultButton, PromptAnswer::No);
    const QByteArray expected =
        replaced ? (h.storedScript(h.agentId()) + QStringLiteral("\r\n")).toUtf8() : old;
    QCOMPARE(readAll(path), expected);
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

    h.prompts().expectSaveFile(path);
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileSaveAs"))->trigger();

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

    bool fileWhileShown = false;
    QString subject, attachment;
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        fileWhileShown = QFile::exists(tempFile);
        subject = w->findChild<QLineEdit *>(QStringLiteral("txtSubject"))->text();
        auto *list = w->findChild<QListWidget *>(QStringLiteral("lstAttachments"));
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

    Session other;
    other.Logon();
    const Messages sent = other.GetFolder(sentItems, mailbox.id).messages();
    QCOMPARE(sent.Count(), 1);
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
    QVERIFY(!h.globals().gOutlookApp);
    const QStringList before = filesIn(TempDirectory());
    h.window().menuItem(QStringLiteral("mnuFileSend"))->trigger();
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
        WithoutPrivateTempDir noPrivateDir;
        h.window().menuItem(QStringLiteral("mnuFileSend"))->trigger();
        QCOMPARE(noPrivateDir.strayEntries(), QStringList());
    }
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(h.prompts().messageTexts(), QStringList{kNoPrivateTempDirText});
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
}

QTEST_MAIN(TestScriptFiles)
#include "tst_scriptfiles.moc"
