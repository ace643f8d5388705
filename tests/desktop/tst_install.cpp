// SPDX-License-Identifier: Apache-2.0
// `cmake --install` into a scratch prefix, as a packager or a user with
// --prefix ~/.local does: every file lands where the desktop and the
// program look for it, nothing of the build comes along, the installed
// programs run, and the program's own lookups find its helper, its help and
// its samples from the installed bin directory alone.
#include "platform/help/helpcollection.h"
#include "platform/programfiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHelpEngine>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace quillon;

namespace {

const QString kAppId = QStringLiteral(QUILLON_APP_ID);

// Runs a program to its end and returns what it printed, standard error included. *code is the
// exit code, -2 for a program that crashed, or -1 for one that did not start or did not finish
// within 90 seconds, so a caller that expects 0 needs no separate check for these.
QString run(const QString &program, const QStringList &args, int *code)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(90000)) {
        // Waiting after the kill reaps the process here; QProcess would otherwise be destroyed
        // with its program still running, which it warns about.
        p.kill();
        p.waitForFinished();
        *code = -1;
        return QStringLiteral("timed out");
    }
    *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    return QString::fromLocal8Bit(p.readAll());
}

} // namespace

// initTestCase() installs once into m_prefix, and the other tests only read that tree or run
// programs from it, so they do not depend on one another. Should the installation fail, Qt Test
// runs none of them. Directory macros such as QUILLON_BINDIR are relative to the prefix and go
// through installed() or bin(); QUILLON_BUILD_DIR is used as it is.
class tst_Install : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installedFiles_data();
    void installedFiles();
    void nothingOfTheBuildComesAlong();
    void programFindsItsFilesFromItsInstalledPlace();
    void buildTreeKeepsFindingItsFilesBesideTheProgram();
    void installedHelpOpensWithoutTheBuildTree();
    void installedProgramsRun();
    void installedSystemInformationNamesTheInstalledFiles();

private:
    QString installed(const QString &relative) const { return m_prefix.filePath(relative); }
    QString bin() const { return installed(QStringLiteral(QUILLON_BINDIR)); }

    QTemporaryDir m_prefix;
};

void tst_Install::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    int code = 0;
    // --prefix overrides the prefix the build was configured with, so the same build tree can be
    // installed into the scratch directory without configuring it again.
    const QString output = run(QStringLiteral(QUILLON_CMAKE),
                               {QStringLiteral("--install"), QStringLiteral(QUILLON_BUILD_DIR),
                                QStringLiteral("--prefix"), m_prefix.path()},
                               &code);
    QVERIFY2(code == 0, qPrintable(output));
}

// The paths are relative to the prefix. The second column is compared in both directions: a
// program without the execute bit fails, and so does a picture or a manual page that has it.
void tst_Install::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    const QString bindir = QStringLiteral(QUILLON_BINDIR);
    const QString libexec = QStringLiteral(QUILLON_LIBEXEC_DIR);
    const QString data = QStringLiteral(QUILLON_DATA_DIR);
    const QString share = QStringLiteral(QUILLON_SHARE_DIR);
    const QString man = QStringLiteral(QUILLON_MAN_DIR);
    QTest::newRow("quillon") << bindir + "/quillon" << true;
    QTest::newRow("quillon-store") << bindir + "/quillon-store" << true;
    QTest::newRow("quillon-profiles") << bindir + "/quillon-profiles" << true;
    QTest::newRow("the editor") << libexec + "/notepad" << true;
    QTest::newRow("system information") << libexec + "/quillon-sysinfo" << true;
    QTest::newRow("the help collection") << data + "/quillon.hlp" << false;
    QTest::newRow("the manual") << data + "/quillon.qch" << false;
    QTest::newRow("a sample") << data + "/samples/Auto Reply.vbs" << false;
    QTest::newRow("desktop entry") << share + "/applications/" + kAppId + ".desktop" << false;
    QTest::newRow("profiles' desktop entry")
        << share + "/applications/" + kAppId + ".Profiles.desktop" << false;
    QTest::newRow("metainfo") << share + "/metainfo/" + kAppId + ".metainfo.xml" << false;
    QTest::newRow("scalable icon") << share + "/icons/hicolor/scalable/apps/" + kAppId + ".svg" << false;
    // Adds a row for each size in the comma-separated list the build passes in. A size of 48 would
    // give icons/hicolor/48x48/apps below the share directory, with %2 used twice. The
    // three-argument arg() replaces in one pass, so a percent sign in a value is not taken for a
    // place marker.
    for (const QString &size : QStringLiteral(QUILLON_ICON_SIZES).split(QLatin1Char(','))) {
        QTest::addRow("icon %s", qPrintable(size))
            << QStringLiteral("%1/icons/hicolor/%2x%2/apps/%3.png").arg(share, size, kAppId) << false;
    }
    QTest::newRow("quillon(1)") << man + "/man1/quillon.1.gz" << false;
    QTest::newRow("quillon-store(1)") << man + "/man1/quillon-store.1.gz" << false;
    QTest::newRow("quillon-profiles(1)") << man + "/man1/quillon-profiles.1.gz" << false;
    QTest::newRow("copyright") << share + "/doc/quillon/copyright" << false;
    QTest::newRow("changelog") << share + "/doc/quillon/changelog.gz" << false;
    QTest::newRow("main window screenshot") << data + "/screenshots/main-window.png" << false;
    QTest::newRow("help window screenshot") << data + "/screenshots/help-window.png" << false;
}

void tst_Install::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo info(installed(path));
    QVERIFY2(info.isFile(), qPrintable(info.filePath()));
    QVERIFY(info.size() > 0);
    QCOMPARE(info.isExecutable(), executable);
}

void tst_Install::nothingOfTheBuildComesAlong()
{
    // Strays are collected first and reported together, so that one run names them all.
    QStringList strays;
    QDirIterator it(m_prefix.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        if (name.startsWith(QStringLiteral("tst_")) || name.startsWith(QStringLiteral("bench_"))
            || name.startsWith(QStringLiteral("quillon-render-icon")) || name.endsWith(QStringLiteral(".a")))
            strays << it.filePath();
    }
    QVERIFY2(strays.isEmpty(), qPrintable(strays.join('\n')));
    // The user's PATH gets the three commands and nothing else.
    QCOMPARE(QDir(bin()).entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("quillon"), QStringLiteral("quillon-profiles"),
                          QStringLiteral("quillon-store")}));
}

void tst_Install::programFindsItsFilesFromItsInstalledPlace()
{
    const QString dataDir = programDataDirectory(bin());
    // Both sides are made canonical because the directory worked out from bin() may contain ".."
    // steps and the temporary directory may lie behind a symbolic link.
    QCOMPARE(QFileInfo(dataDir).canonicalFilePath(),
             QFileInfo(installed(QStringLiteral(QUILLON_DATA_DIR))).canonicalFilePath());
    // canonicalFilePath() is empty for a path that does not exist, so two missing directories
    // would have compared equal above; looking inside the directory rules that out.
    QVERIFY(QFileInfo::exists(dataDir + QStringLiteral("/quillon.hlp")));
    QVERIFY(QFileInfo(dataDir + QStringLiteral("/samples")).isDir());

    QString editor;
    // Walks the helper directories in the order given and takes the first with an executable
    // notepad. With none found, editor stays empty and cannot equal the path of an installed one.
    for (const QString &dir : helperDirectories(bin())) {
        const QFileInfo candidate(QDir(dir).filePath(QStringLiteral("notepad")));
        if (candidate.isFile() && candidate.isExecutable()) {
            editor = candidate.canonicalFilePath();
            break;
        }
    }
    QCOMPARE(editor, QFileInfo(installed(QStringLiteral(QUILLON_LIBEXEC_DIR "/notepad"))).canonicalFilePath());
}

void tst_Install::buildTreeKeepsFindingItsFilesBesideTheProgram()
{
    const QString build = QStringLiteral(QUILLON_BUILD_DIR);
    QCOMPARE(programDataDirectory(build), build);
    // The build directory has to come first, so that a program run from there prefers the helpers
    // beside it to installed ones. value(0) gives an empty string for an empty list, so that case
    // fails the comparison instead of asserting.
    QCOMPARE(helperDirectories(build).value(0), build);
    QVERIFY(QFileInfo::exists(build + QStringLiteral("/quillon.hlp")));
}

void tst_Install::installedHelpOpensWithoutTheBuildTree()
{
    std::unique_ptr<QHelpEngine> engine(
        openHelpCollection(installed(QStringLiteral(QUILLON_DATA_DIR "/quillon.hlp"))));
    QVERIFY(engine);
    // A help collection refers to its .qch file by path and does not contain it, so opening the
    // collection alone does not prove which manual is read.
    const QStringList manuals = engine->registeredDocumentations();
    QVERIFY(!manuals.isEmpty());
    // The manual it reads is the installed one, not the build tree's.
    const QString manual = QFileInfo(engine->documentationFileName(manuals.first())).canonicalFilePath();
    QCOMPARE(manual, QFileInfo(installed(QStringLiteral(QUILLON_DATA_DIR "/quillon.qch"))).canonicalFilePath());
}

void tst_Install::installedProgramsRun()
{
    int code = 0;
    QString out = run(bin() + QStringLiteral("/quillon"), {QStringLiteral("--version")}, &code);
    QCOMPARE(code, 0);
    // The trailing space matters: without it the output of quillon-store, which also begins with
    // "quillon", would pass here.
    QVERIFY2(out.startsWith(QStringLiteral("quillon ")), qPrintable(out));
    out = run(bin() + QStringLiteral("/quillon-store"), {QStringLiteral("--version")}, &code);
    QCOMPARE(code, 0);
    QVERIFY2(out.startsWith(QStringLiteral("quillon-store ")), qPrintable(out));
}

void tst_Install::installedSystemInformationNamesTheInstalledFiles()
{
    // Run from the helper directory, it names quillon's directory and the
    // help file in the data directory, not files beside itself.
    int code = 0;
    const QString out = run(installed(QStringLiteral(QUILLON_LIBEXEC_DIR "/quillon-sysinfo")),
                            {QStringLiteral("--print")}, &code);
    QCOMPARE(code, 0);
    const QStringList lines = out.split(QLatin1Char('\n'));
    // contains() on the list compares whole lines, so the path has to match to its last character;
    // cleanPath() takes redundant separators and dots out of the expected one.
    QVERIFY2(lines.contains(QStringLiteral("Locations / Help file: ")
                            + QDir::cleanPath(installed(QStringLiteral(QUILLON_DATA_DIR "/quillon.hlp")))),
             qPrintable(out));
    QVERIFY2(lines.contains(QStringLiteral("Locations / Program directory: ") + QDir::cleanPath(bin())),
             qPrintable(out));
    // And the program finds it beside itself, as it finds the editor.
    QCOMPARE(QFileInfo(helperProgram(bin(), kSysInfoProgramName)).canonicalFilePath(),
             QFileInfo(installed(QStringLiteral(QUILLON_LIBEXEC_DIR "/quillon-sysinfo"))).canonicalFilePath());
}

QTEST_MAIN(tst_Install)
#include "tst_install.moc"
