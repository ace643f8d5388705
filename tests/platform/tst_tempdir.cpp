// SPDX-License-Identifier: Apache-2.0
// The private temporary directory: created closed to others, reused when it
// is safe, and never a directory someone else prepared for us.
#include "platform/os/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace {

// Uses lstat, so a symlink reports its own mode and not that of its target. The mask 07777 drops
// the file type and keeps the permission, setuid, setgid and sticky bits. A path that cannot be
// read gives 0, which can't match an expected 0700.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

class TestTempDir : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void createdPrivate();
    void reusedWhenSafe();
    void unsafeDirectoryRefused_data();
    void unsafeDirectoryRefused();
    void noSafePlaceGivesEmpty();
    void withoutRuntimeDirUsesTemp();
    void onlyAnAbsoluteTmpdirCounts_data();
    void onlyAnAbsoluteTmpdirCounts();

private:
    QString runtimeDir() const { return m_base + QStringLiteral("/runtime"); }
    QString tmpDir() const { return m_base + QStringLiteral("/tmp"); }
    QString preferred() const { return runtimeDir() + QStringLiteral("/quillon"); }
    // The name carries the effective user id: for uid 1000 it is <base>/tmp/quillon-1000.
    QString fallback() const
    {
        return tmpDir() + QStringLiteral("/quillon-") + QString::number(::geteuid());
    }

    // One directory serves the whole run and is removed with the test object; m_base is the
    // subfolder of it that belongs to the current round.
    QTemporaryDir m_dir;
    QString m_base;
};

// Qt Test runs this before each test function and each data row. Setting both variables again here
// also undoes what an earlier test unset or replaced.
void TestTempDir::init()
{
    // Counts up across calls, giving /t1, /t2 and so on, so a directory, link or file left by one
    // row can't be met by the next.
    static int round = 0;
    m_base = m_dir.path() + QStringLiteral("/t%1").arg(++round);
    QVERIFY(QDir().mkpath(runtimeDir()));
    QVERIFY(QDir().mkpath(tmpDir()));
    // mkpath leaves the mode to the umask, so the parent is narrowed to 0700 explicitly.
    QVERIFY(QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner
                                                    | QFile::ExeOwner));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    qputenv("TMPDIR", QFile::encodeName(tmpDir()));
}

void TestTempDir::createdPrivate()
{
    const QString dir = TempDirectory();
    QCOMPARE(dir, preferred() + QLatin1Char('/'));
    QVERIFY(dir.endsWith(QLatin1Char('/')));
    QCOMPARE(modeOf(preferred()), mode_t(0700));
}

void TestTempDir::reusedWhenSafe()
{
    const QString dir = TempDirectory();
    // The name is appended directly, which relies on the trailing slash of the result. The file
    // then shows that the second call neither empties nor recreates the directory.
    QFile file(dir + QStringLiteral("Auto Reply.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(TempDirectory(), dir);
    QVERIFY(file.exists());
}

void TestTempDir::unsafeDirectoryRefused_data()
{
    // An octal string is applied as the mode itself; the words choose a different setup in the
    // test.
    QTest::addColumn<QString>("kind");
    QTest::newRow("open to everyone") << "0777";
    QTest::newRow("readable by the group") << "0750";
    QTest::newRow("symlink to a private directory") << "symlink";
    QTest::newRow("a plain file") << "file";
    QTest::newRow("owned by another user") << "foreign";
}

void TestTempDir::unsafeDirectoryRefused()
{
    QFETCH(QString, kind);
    const QString bad = preferred();
    const QString elsewhere = m_base + QStringLiteral("/elsewhere");

    if (kind == QLatin1String("symlink")) {
        // The target is private and ours, so the link itself is the only ground for refusal.
        QVERIFY(::mkdir(QFile::encodeName(elsewhere).constData(), 0700) == 0);
        QVERIFY(QFile::link(elsewhere, bad));
    } else if (kind == QLatin1String("file")) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(::mkdir(QFile::encodeName(bad).constData(), 0700) == 0);
        if (kind == QLatin1String("foreign")) {
            if (::geteuid() != 0)
                QSKIP("only the superuser can hand a directory to another user");
            QVERIFY(::chown(QFile::encodeName(bad).constData(), 4242, 4242) == 0);
        } else {
            // mkdir's mode is filtered by the umask (0777 under 022 would become 0755), so chmod
            // sets the exact bits; "0750" is parsed in base 8.
            QVERIFY(::chmod(QFile::encodeName(bad).constData(), kind.toUInt(nullptr, 8)) == 0);
        }
    }
    const mode_t modeBefore = modeOf(bad);

    const QString dir = TempDirectory();
    QCOMPARE(dir, fallback() + QLatin1Char('/'));
    QCOMPARE(modeOf(fallback()), mode_t(0700));
    // What was there is left as it was.
    QCOMPARE(modeOf(bad), modeBefore);
    // Checks that nothing was created through the link in its target.
    if (kind == QLatin1String("symlink"))
        QVERIFY(QDir(elsewhere).isEmpty());
}

void TestTempDir::noSafePlaceGivesEmpty()
{
    // Both candidates are spoiled: the preferred one is open to everyone, the fallback is a
    // symlink.
    QVERIFY(::mkdir(QFile::encodeName(preferred()).constData(), 0777) == 0);
    QVERIFY(::chmod(QFile::encodeName(preferred()).constData(), 0777) == 0);
    QVERIFY(QFile::link(m_base, fallback()));
    QCOMPARE(TempDirectory(), QString());
}

void TestTempDir::withoutRuntimeDirUsesTemp()
{
    qunsetenv("XDG_RUNTIME_DIR");
    QCOMPARE(TempDirectory(), fallback() + QLatin1Char('/'));
    QCOMPARE(modeOf(fallback()), mode_t(0700));
}

void TestTempDir::onlyAnAbsoluteTmpdirCounts_data()
{
    QTest::addColumn<QString>("tmpdir"); // "<unset>": no TMPDIR at all
    QTest::addColumn<bool>("fromTmp");
    QTest::newRow("no TMPDIR") << QStringLiteral("<unset>") << true;
    QTest::newRow("an empty TMPDIR") << QString() << true;
    QTest::newRow("a relative TMPDIR") << QStringLiteral("tmp") << true;
    QTest::newRow("a TMPDIR that does not exist") << QStringLiteral("/nonexistent/tmp") << false;
}

// With the runtime directory unusable: a TMPDIR that is missing or relative
// means /tmp, never the current directory, and one that names a folder that
// is not there is no reason to make anything at the file system's root.
void TestTempDir::onlyAnAbsoluteTmpdirCounts()
{
    QFETCH(QString, tmpdir);
    QFETCH(bool, fromTmp);
    // A relative runtime path is what rules out the first candidate, leaving the outcome to
    // TMPDIR.
    qputenv("XDG_RUNTIME_DIR", "relative/runtime");
    if (tmpdir == QLatin1String("<unset>"))
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", QFile::encodeName(tmpdir));
    const QString atRoot = QStringLiteral("/quillon-") + QString::number(::geteuid());
    // This path lies outside the test tree and may already exist, so its presence is compared
    // before and after the call.
    const bool rootHadIt = QFileInfo::exists(atRoot);
    const QString saved = QDir::currentPath();
    // init() made a tmp folder in m_base, so from here a relative "tmp" names a real directory;
    // accepting it would give a result other than the expected one. The old directory is restored
    // before the results are compared.
    QVERIFY(QDir::setCurrent(m_base));
    const QString dir = TempDirectory();
    QVERIFY(QDir::setCurrent(saved));
    const QString fromSlashTmp = QStringLiteral("/tmp/quillon-") + QString::number(::geteuid())
                                 + QLatin1Char('/');
    if (fromTmp) {
        QCOMPARE(dir, fromSlashTmp);
        QCOMPARE(modeOf(fromSlashTmp), mode_t(0700));
    } else {
        // Named, but not there: no private folder then, rather than one
        // somewhere else.
        QCOMPARE(dir, QString());
    }
    QCOMPARE(QFileInfo::exists(atRoot), rootHadIt);
    // Nothing in the current directory either.
    QVERIFY(!QFileInfo::exists(m_base + QStringLiteral("/tmp/quillon-")
                               + QString::number(::geteuid())));
}

QTEST_GUILESS_MAIN(TestTempDir)
#include "tst_tempdir.moc"
