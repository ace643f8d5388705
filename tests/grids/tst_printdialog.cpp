// SPDX-License-Identifier: Apache-2.0
// Qt's own print dialog under the guard: a file name typed into it is judged
// by the program's rules before anything opens the file (a FIFO there must
// not block, a device or another user's file must not be written), the
// questions and the browse dialog come through the prompter, and the file
// name box no longer completes over the home folder.
#include "grids/printdialogguard.h"
#include "grids/printtarget.h"
#include "grids/saveas.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/testfiles.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace {

constexpr uid_t kNobody = 65534;

// The dialog shown for a printer that prints into a PDF file, guarded.
struct GuardedDialog
{
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<QPrintDialog> dialog;
    QLineEdit *fileName = nullptr;
    bool guarded = false;

    explicit GuardedDialog(const QString &start)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(start);
        dialog = std::make_unique<QPrintDialog>(&printer);
        guarded = guardPrintToFile(*dialog);
        dialog->open();
        fileName = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
    }
    // Types `text` as the file name and presses Print; true when the dialog
    // took it and closed.
    bool print(const QString &text)
    {
        fileName->setText(text);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        buttons->button(QDialogButtonBox::Ok)->click();
        return dialog->result() == QDialog::Accepted && !dialog->isVisible();
    }
};

} // namespace

class tst_PrintDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void theGuardTakesTheDialogOver();
    void aTypedFileIsJudgedBeforeAnythingOpensIt_data();
    void aTypedFileIsJudgedBeforeAnythingOpensIt();
    void aNameWithoutAFolderIsInTheHomeFolder();
    void browsingGoesThroughThePrompter();

private:
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installer;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_PrintDialog::init()
{
    m_prompter.clear();
    m_installer = std::make_unique<PrompterInstaller>(m_prompter);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_PrintDialog::cleanup()
{
    QVERIFY(m_prompter.unexpected().isEmpty());
    m_installer.reset();
    m_dir.reset();
}

void tst_PrintDialog::theGuardTakesTheDialogOver()
{
    GuardedDialog d(m_dir->filePath(QStringLiteral("start.pdf")));
    // Should Qt's dialog change, this fails first: the guard would decline
    // and the program offer no printing into a file.
    QVERIFY(d.guarded);
    QVERIFY(d.fileName);
    QVERIFY(d.fileName->isEnabled());
    QCOMPARE(d.fileName->text(), m_dir->filePath(QStringLiteral("start.pdf")));
    QVERIFY(!d.fileName->completer());
    QVERIFY(d.dialog->findChildren<QFileSystemModel *>().isEmpty());
}

void tst_PrintDialog::aTypedFileIsJudgedBeforeAnythingOpensIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("answer"); // the overwrite question: -1 not asked, 0 No, 1 Yes
    QTest::addColumn<QString>("reason"); // empty: not refused
    QTest::addColumn<bool>("taken");
    QTest::newRow("a new file") << "new" << -1 << "" << true;
    QTest::newRow("a file of ours, replaced") << "file" << 1 << "" << true;
    QTest::newRow("a file of ours, kept") << "file" << 0 << "" << false;
    QTest::newRow("a FIFO") << "fifo" << -1 << "it is a FIFO (named pipe)" << false;
    QTest::newRow("a device") << "device" << -1 << "it is a device" << false;
    QTest::newRow("a link to another user's file") << "theirs" << -1 << "it is a link to another user's file"
                                                   << false;
    QTest::newRow("a folder") << "folder" << -1 << "it is a folder" << false;
}

void tst_PrintDialog::aTypedFileIsJudgedBeforeAnythingOpensIt()
{
    QFETCH(QString, kind);
    QFETCH(int, answer);
    QFETCH(QString, reason);
    QFETCH(bool, taken);
    const QDir dir(m_dir->path());
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    const QByteArray old = "old printout, whole";
    if (kind == QLatin1String("file")) {
        QVERIFY(writeFileBytes(path, old));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        QString whyNot;
        if (!makeNullDeviceNode(path, &whyNot))
            QSKIP(qPrintable(whyNot));
    } else if (kind == QLatin1String("theirs")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        const QString theirs = dir.filePath(QStringLiteral("theirs.pdf"));
        QVERIFY(writeFileBytes(theirs, old));
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), kNobody, kNobody), 0);
        QVERIFY(QFile::link(theirs, path));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(dir.mkdir(QStringLiteral("list.pdf")));
    }
    const QString before = entryDescription(path);
    // With a reader on the FIFO, a dialog that opened it for writing would
    // not block; what it wrote would arrive here.
    const int reader = kind == QLatin1String("fifo")
                           ? ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK)
                           : -1;
    if (answer >= 0)
        m_prompter.expectMessage(answer == 1 ? PromptAnswer::Yes : PromptAnswer::No);
    if (!reason.isEmpty())
        m_prompter.expectMessage(PromptAnswer::Ok);

    GuardedDialog d(dir.filePath(QStringLiteral("start.pdf")));
    QVERIFY(d.guarded);
    QCOMPARE(d.print(path), taken);
    QVERIFY(m_prompter.verifyAllConsumed());

    QStringList expected;
    if (answer >= 0)
        expected << overwriteQuestion(path);
    if (!reason.isEmpty())
        expected << refusedPrintFileText(path, reason);
    QCOMPARE(m_prompter.messageTexts(), expected);
    if (answer >= 0)
        QCOMPARE(m_prompter.last().defaultButton, PromptAnswer::No);
    if (!reason.isEmpty())
        QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
    // The dialog itself left the file alone: nothing made, opened or
    // written; the printout comes later, through the safe writer.
    QCOMPARE(entryDescription(path), before);
    if (reader >= 0) {
        char byte;
        QVERIFY(::read(reader, &byte, 1) <= 0);
        ::close(reader);
    }
    if (taken)
        QCOMPARE(d.printer.outputFileName(), path);
    else
        QVERIFY(d.dialog->isVisible());
}

void tst_PrintDialog::aNameWithoutAFolderIsInTheHomeFolder()
{
    // Qt puts a bare name in the home folder; the guard looks there too.
    const QString pipe = QDir::home().filePath(QStringLiteral("quillon-test-pipe.pdf"));
    QFile::remove(pipe);
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    m_prompter.expectMessage(PromptAnswer::Ok);
    GuardedDialog d(m_dir->filePath(QStringLiteral("start.pdf")));
    QVERIFY(!d.print(QStringLiteral("quillon-test-pipe.pdf")));
    QCOMPARE(m_prompter.messageTexts(),
             QStringList{refusedPrintFileText(pipe, QStringLiteral("it is a FIFO (named pipe)"))});
    QVERIFY(QFile::remove(pipe));
}

void tst_PrintDialog::browsingGoesThroughThePrompter()
{
    const QString chosen = m_dir->filePath(QStringLiteral("chosen.pdf"));
    m_prompter.expectSaveFile(chosen);
    GuardedDialog d(m_dir->filePath(QStringLiteral("start.pdf")));
    auto *printers = d.dialog->findChild<QComboBox *>(QStringLiteral("printers"));
    d.dialog->findChild<QAbstractButton *>(QStringLiteral("fileBrowser"))->click();
    QVERIFY(m_prompter.verifyAllConsumed());
    const RecordedPrompt &asked = m_prompter.prompts().first();
    QCOMPARE(asked.kind, RecordedPrompt::Kind::SaveFile);
    QCOMPARE(asked.file.filter, kPdfFilter);
    QCOMPARE(asked.file.initialDir, m_dir->path());
    QCOMPARE(asked.file.fileName, QStringLiteral("start.pdf"));
    QCOMPARE(d.fileName->text(), chosen);
    QCOMPARE(printers->currentIndex(), printers->count() - 1);
    // Pressing Print then takes it without a further question.
    QVERIFY(d.print(d.fileName->text()));
    QCOMPARE(d.printer.outputFileName(), chosen);
    QVERIFY(!QFile::exists(chosen));
}

QTEST_MAIN(tst_PrintDialog)
#include "tst_printdialog.moc"
