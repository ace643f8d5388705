// SPDX-License-Identifier: Apache-2.0
// quillon-sysinfo as the about box and a packager use it: --register DIR
// records the program in the machine registry under DIR and nowhere else,
// --print lists the facts the
// window shows (versions, the profile's store file and its size, where
// settings and logs are).
#include "platform/os/eventlog.h"
#include "platform/os/registry.h"
#include "platform/os/sysinfokeys.h"
#include "tools/sysinfo/sysinfowindow.h"
#include "ui/programicon.h"
#include "tests/testlib/storefixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace quillon;

// Two ways of testing meet here. The command-line modes run the built program as a child process
// and judge it by exit code, output and the files it leaves, while the window is built inside the
// test from rows made up on the spot. Expected paths come from the same registry and event log
// functions, called in the test process, so both processes have to resolve them alike. The window
// test is what makes a full GUI application necessary.
class tst_SysInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registerRecordsTheProgramUnderTheDirectoryGiven();
    void registerIntoADirectoryThatCannotBeWrittenFails();
    void printListsTheSystemTheVersionsTheStoreAndTheLocations();
    void theWindowShowsTheRowsCarriesTheIconAndClosesWithEsc();

private:
    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/quillon-sysinfo");
    }
    // Returns what the program wrote to standard output. On a timeout or a failed start the result
    // is a null string and *exitCode keeps the caller's value, so callers start it at -1 and their
    // comparison with 0 then fails.
    static QString run(const QStringList &arguments, int *exitCode)
    {
        QProcess process;
        process.start(program(), arguments);
        if (!process.waitForFinished(30000))
            return QString();
        *exitCode = process.exitCode();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

void tst_SysInfo::registerRecordsTheProgramUnderTheDirectoryGiven()
{
    QTemporaryDir staging;
    // Neither etc nor xdg exists yet, so the registration has to create both levels.
    const QString etc = staging.filePath(QStringLiteral("etc/xdg"));
    int exitCode = -1;
    run({QStringLiteral("--register"), etc}, &exitCode);
    QCOMPARE(exitCode, 0);

    // Read back as a machine whose configuration directory that is.
    const QByteArray own = qgetenv("XDG_CONFIG_DIRS");
    // Changed only after the child has finished, so the child can have learnt the directory from
    // its argument alone.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(etc));
    const QString path = GetRegValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue).toString();
    const QString file = registryFile(HKEY_LOCAL_MACHINE);
    // Restored before the first check, because a failing QVERIFY returns at once and would leave
    // later tests reading the staging directory.
    qputenv("XDG_CONFIG_DIRS", own);
    // The slash makes the match end at a whole directory name: a file under etc/xdg2 would not
    // pass for one under etc/xdg.
    QVERIFY2(file.startsWith(etc + QLatin1Char('/')), qPrintable(file));
    QVERIFY(QFileInfo(file).isFile());
    QCOMPARE(path, QFileInfo(program()).absoluteFilePath());
    QVERIFY(QFileInfo(path).isExecutable());
    // The machine's own registry root is left alone.
    QVERIFY(!GetRegValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue).isValid());
    // This holds only on a machine whose own registry root has no such file before the test.
    QVERIFY(!QFileInfo::exists(registryFile(HKEY_LOCAL_MACHINE)));
}

void tst_SysInfo::registerIntoADirectoryThatCannotBeWrittenFails()
{
    QTemporaryDir staging;
    // A file where the directory would have to be.
    const QString blocked = staging.filePath(QStringLiteral("etc"));
    // Opening for writing creates an empty regular file. No directory can be made beneath it, even
    // by root, whom permission bits would not stop.
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QProcess process;
    // Started directly rather than through run(), which hands back standard output only; the
    // message is expected on standard error.
    process.start(program(), {QStringLiteral("--register"), blocked + QStringLiteral("/xdg")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    const QString error = QString::fromUtf8(process.readAllStandardError());
    // The expected text stops right after the blocked path with no closing quote, so the message
    // may name the directory asked for or a file below it.
    QVERIFY2(error.startsWith(QStringLiteral("quillon-sysinfo: cannot write \"") + blocked), qPrintable(error));
    QVERIFY(process.readAllStandardOutput().isEmpty());
}

void tst_SysInfo::printListsTheSystemTheVersionsTheStoreAndTheLocations()
{
    StoreFixture fixture;
    fixture.store(QStringLiteral("Public Folders"));
    fixture.install();
    const QFileInfo store(fixture.storePath());

    int exitCode = -1;
    const QStringList lines =
        run({QStringLiteral("--print")}, &exitCode).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(exitCode, 0);
    // Gives an empty string for a line that is present in full and "missing: ..." for one that is
    // not. The filter below keeps just the latter, so one failure names every absent line
    // together.
    const auto has = [&lines](const QString &line) {
        return lines.contains(line) ? QString() : QStringLiteral("missing: ") + line;
    };
    const QStringList missing = QStringList{
        has(QStringLiteral("Versions / Quillon: 5.5.1139")),
        has(QStringLiteral("Versions / Qt: %1 (built with %2)")
                .arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR))),
        has(QStringLiteral("Messaging profile / Default profile: ") + StoreFixture::kProfileName),
        has(QStringLiteral("Messaging profile / Store file: ") + store.absoluteFilePath()),
        has(QStringLiteral("Messaging profile / Store file size: %1 bytes").arg(store.size())),
        has(QStringLiteral("Locations / User settings: ") + registryFile(HKEY_CURRENT_USER)),
        // In the build tree the help file is beside the programs.
        has(QStringLiteral("Locations / Help file: ") + QCoreApplication::applicationDirPath()
            + QStringLiteral("/quillon.hlp")),
        has(QStringLiteral("Locations / Event log: ") + eventLogFile()
            + QStringLiteral(" and syslog (ident Quillon)")),
    }.filter(QStringLiteral("missing"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n') + "\n" + lines.join('\n')));
    // The value depends on the machine, so only the label is checked.
    QVERIFY(!lines.filter(QStringLiteral("System / Operating system: ")).isEmpty());
}

void tst_SysInfo::theWindowShowsTheRowsCarriesTheIconAndClosesWithEsc()
{
    std::unique_ptr<QWidget> window(systemInfoWindow(
        {InfoRow{QStringLiteral("Versions"), QStringLiteral("Quillon"), QStringLiteral("5.5.1139")}}));
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("treInfo"));
    QVERIFY(tree);
    QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Versions"));
    // The row's section becomes a top-level item; its name and value are the columns of a child,
    // so column 1 holds the version.
    QCOMPARE(tree->topLevelItem(0)->child(0)->text(1), QStringLiteral("5.5.1139"));
    // QIcon has no equality operator, so both icons are rendered at one size and their pixels
    // compared.
    QCOMPARE(window->windowIcon().pixmap(32, 32).toImage(), quillonIcon().pixmap(32, 32).toImage());
    // Sent to the tree, not the window: Escape has to work from inside the list.
    QTest::keyClick(tree, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(tst_SysInfo)
#include "tst_sysinfo.moc"
