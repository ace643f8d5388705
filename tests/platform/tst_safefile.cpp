// SPDX-License-Identifier: Apache-2.0
// The safe file writer: what it replaces, what it refuses, and that a
// refused or failed save leaves the old entry exactly as it was and nothing
// else in its folder.
#include "platform/faults.h"
#include "platform/os/safefile.h"

#include "tests/testlib/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace {

// Runs one table of path situations through saveFileSafely and then through checkWritableTarget.
// For each row init() makes fresh folders and prepare() puts the wanted entry at m_path. save()
// then records that entry, any link target and both folder listings, and compares them with what
// it finds after the call. m_path and m_linkTarget carry the case from prepare() to the checks, so
// they must be reset before every row. Two further tests cover the file mode and appending.
const QByteArray kOld = QByteArrayLiteral("[General]\nold=1\n");
const QByteArray kNew = QByteArrayLiteral("[General]\nnew=2\nwith more text than before\n");
constexpr uid_t kOtherUser = 65534;

enum class Setup {
    RegularFile,
    NewFile,
    LinkToOwnFile,
    DanglingLink,
    LinkToFifo,
    Fifo,
    Directory,
    LinkToDirectory,
    DeviceNode,
    LinkToDeviceNode,
    LinkToOtherUsersFile,
    MissingFolder,
    ReadOnlyFile,
    ReadOnlyFolder,
    DiskFullFault,
    FileSizeLimit,
};

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Hidden shows dot files, and System shows FIFOs, device nodes and dangling links, which QDir
// otherwise leaves out; a leftover of a failed save would go unseen without them. Sorting by name
// lets two listings be compared directly.
QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                   | QDir::NoDotAndDotDot,
                               QDir::Name);
}

} // namespace

// Needed for Setup to travel through addColumn and QFETCH; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Setup)

class TestSafeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void save_data();
    void save();
    // Same rows as save(), so a case added there is tried on the check too.
    void checkAgreesWithSave_data() { save_data(); }
    void checkAgreesWithSave();
    void replacedFileKeepsItsMode();
    void appendFollowsTheSameRule();

private:
    // Prepares `setup` at m_path; false (with a reason) when this machine
    // cannot make it.
    bool prepare(Setup setup, QString *skipReason);

    QTemporaryDir m_dir;
    QString m_base;
    QString m_path;
    // Empty unless prepare() made a link; save() looks at the target only when this is set.
    QString m_linkTarget;
};

// Qt Test calls this before every data row. The static counter gives each row its own folder (s1,
// s2 and so on), so nothing left by one row reaches the next.
void TestSafeFile::init()
{
    static int round = 0;
    m_base = m_dir.path() + QStringLiteral("/s%1").arg(++round);
    QVERIFY(QDir().mkpath(m_base + QStringLiteral("/elsewhere")));
    QVERIFY(QDir().mkpath(m_base + QStringLiteral("/here")));
    m_path = m_base + QStringLiteral("/here/HKEY_CURRENT_USER.ini");
    m_linkTarget.clear();
}

// Runs after a failed row as well. The read-only folder row leaves "here" without write
// permission, and m_dir could not be emptied at the end if that were not given back.
void TestSafeFile::cleanup()
{
    Faults::clearAll();
    QFile::setPermissions(m_base + QStringLiteral("/here"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A false return with an empty skipReason means the preparation itself went wrong: callers fail
// the row then, and skip it only when a reason was given.
bool TestSafeFile::prepare(Setup setup, QString *skipReason)
{
    const QString elsewhere = m_base + QStringLiteral("/elsewhere/target");
    auto linkTo = [&](const QString &target) {
        m_linkTarget = target;
        return QFile::link(target, m_path);
    };
    switch (setup) {
    // These four begin as the same plain file; what makes the last three fail is applied in
    // save(), after the entry has been recorded.
    case Setup::RegularFile:
    case Setup::DiskFullFault:
    case Setup::FileSizeLimit:
    case Setup::ReadOnlyFolder:
        return writeFileBytes(m_path, kOld);
    case Setup::ReadOnlyFile:
        return writeFileBytes(m_path, kOld) && ::chmod(native(m_path).constData(), 0400) == 0;
    case Setup::NewFile:
        return true;
    case Setup::LinkToOwnFile:
        return writeFileBytes(elsewhere, kOld) && linkTo(elsewhere);
    // The target is named but never created.
    case Setup::DanglingLink:
        return linkTo(elsewhere);
    case Setup::LinkToFifo:
        return ::mkfifo(native(elsewhere).constData(), 0600) == 0 && linkTo(elsewhere);
    case Setup::Fifo:
        return ::mkfifo(native(m_path).constData(), 0600) == 0;
    case Setup::Directory:
        return QDir().mkdir(m_path);
    case Setup::LinkToDirectory:
        return QDir().mkdir(elsewhere) && linkTo(elsewhere);
    case Setup::DeviceNode:
    case Setup::LinkToDeviceNode: {
        // The node goes to m_path itself or, for the link case, to "elsewhere" with m_path
        // pointing at it.
        const QString node = setup == Setup::DeviceNode ? m_path : elsewhere;
        if (!makeNullDeviceNode(node, skipReason))
            return false;
        return setup == Setup::DeviceNode || linkTo(elsewhere);
    }
    case Setup::LinkToOtherUsersFile:
        if (::geteuid() != 0) {
            *skipReason = QStringLiteral("only the superuser may give a file to another user");
            return false;
        }
        // Written first and given away after, and linked last, so the link itself still belongs to
        // the user running the test.
        return writeFileBytes(elsewhere, kOld)
            && ::chown(native(elsewhere).constData(), kOtherUser, kOtherUser) == 0
            && linkTo(elsewhere);
    case Setup::MissingFolder:
        // init() makes no "nowhere" folder, so the parent of m_path does not exist.
        m_path = m_base + QStringLiteral("/nowhere/HKEY_CURRENT_USER.ini");
        return true;
    }
    return false;
}

void TestSafeFile::save_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<int>("refusal"); // 0: saved

    QTest::newRow("regular file") << Setup::RegularFile << 0;
    QTest::newRow("new file") << Setup::NewFile << 0;
    QTest::newRow("link to own regular file") << Setup::LinkToOwnFile << 0;
    QTest::newRow("dangling link") << Setup::DanglingLink << fileerr::PathFileAccess;
    QTest::newRow("link to a FIFO") << Setup::LinkToFifo << fileerr::PathFileAccess;
    QTest::newRow("FIFO") << Setup::Fifo << fileerr::PathFileAccess;
    QTest::newRow("directory") << Setup::Directory << fileerr::PathFileAccess;
    QTest::newRow("link to a directory") << Setup::LinkToDirectory << fileerr::PathFileAccess;
    QTest::newRow("device node") << Setup::DeviceNode << fileerr::PathFileAccess;
    QTest::newRow("link to a device node") << Setup::LinkToDeviceNode << fileerr::PathFileAccess;
    QTest::newRow("link to another user's file")
        << Setup::LinkToOtherUsersFile << fileerr::PermissionDenied;
    QTest::newRow("missing folder") << Setup::MissingFolder << fileerr::PathNotFound;
    QTest::newRow("read-only file") << Setup::ReadOnlyFile << fileerr::PermissionDenied;
    QTest::newRow("read-only folder") << Setup::ReadOnlyFolder << fileerr::PermissionDenied;
    QTest::newRow("disk full (fault switch)") << Setup::DiskFullFault << fileerr::DiskFull;
    // Expects the same error as the fault switch row, but from a write the kernel really cuts
    // short.
    QTest::newRow("file size limit reached") << Setup::FileSizeLimit << fileerr::DiskFull;
}

void TestSafeFile::save()
{
    QFETCH(Setup, setup);
    QFETCH(int, refusal);

    QString skipReason;
    if (!prepare(setup, &skipReason)) {
        if (!skipReason.isEmpty())
            QSKIP(qPrintable(skipReason));
        QFAIL("could not prepare the case");
    }
    const QString folder = QFileInfo(m_path).path();
    const QString before = entryDescription(m_path);
    const QString targetBefore = m_linkTarget.isEmpty() ? QString() : entryDescription(m_linkTarget);
    // For the missing folder this list is empty, and it must still be empty after the refusal.
    const QStringList entriesBefore = entries(folder);
    const QStringList elsewhereBefore = entries(m_base + QStringLiteral("/elsewhere"));

    std::optional<FileError> error;
    if (setup == Setup::ReadOnlyFolder || setup == Setup::ReadOnlyFile) {
        // Done only now because prepare() had to write the old file into this folder first.
        if (setup == Setup::ReadOnlyFolder)
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        // Permission bits alone do not stop a superuser who may override them. The override is
        // back on before the error is looked at, so a wrong result cannot leave the test with it
        // still off.
        QVERIFY(setDacOverride(false));
        error = saveFileSafely(m_path, kNew);
        QVERIFY(setDacOverride(true));
    } else if (setup == Setup::FileSizeLimit) {
        // A real write error from the kernel, which binds the superuser too.
        struct rlimit saved;
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // The default action of SIGXFSZ ends the process; ignored, it lets the write fail with an
        // error instead.
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = saved;
        // Only the soft limit is lowered, so it can be raised again afterwards. kNew has 43 bytes,
        // which makes the limit 21: the 16 bytes of kOld would fit, but the new text cannot be
        // written whole.
        limit.rlim_cur = rlim_t(kNew.size() / 2);
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &limit) == 0);
        error = saveFileSafely(m_path, kNew);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // Limit and signal hold for the whole process, so both are put back before any check can
        // write to a log.
        std::signal(SIGXFSZ, savedSignal);
    } else {
        if (setup == Setup::DiskFullFault)
            Faults::set(QStringLiteral("SafeFile.Write"),
                        MapiError(fileerr::DiskFull, QString(), QStringLiteral("Disk full")), 1);
        error = saveFileSafely(m_path, kNew);
    }

    if (refusal == 0) {
        QVERIFY2(!error, qPrintable(error ? error->description : QString()));
        // Read through m_path, so for a link this follows it to the target.
        QCOMPARE(fileBytes(m_path), kNew);
        if (!m_linkTarget.isEmpty()) {
            // The link stays a link; its target got the new text.
            QCOMPARE(entryDescription(m_path), before);
            QCOMPARE(fileBytes(m_linkTarget), kNew);
        }
        // A save may add one name at most, that of the file itself: for the new file row the list
        // grows from nothing to one entry. Any temporary file left behind breaks the comparison.
        QStringList expected = entriesBefore;
        if (!expected.contains(QFileInfo(m_path).fileName())) {
            expected << QFileInfo(m_path).fileName();
            expected.sort();
        }
        QCOMPARE(entries(folder), expected);
    } else {
        // Must come before the next line, which dereferences the optional.
        QVERIFY(error);
        QCOMPARE(*error, fileError(refusal));
        QCOMPARE(entryDescription(m_path), before);
        if (!m_linkTarget.isEmpty())
            QCOMPARE(entryDescription(m_linkTarget), targetBefore);
        QCOMPARE(entries(folder), entriesBefore);
    }
    // Checked for both outcomes: saving through a link may change the target's content but must
    // leave no extra name beside it.
    QCOMPARE(entries(m_base + QStringLiteral("/elsewhere")), elsewhereBefore);
}

// Calls checkWritableTarget on the same cases, without the write fault, size limit or folder
// permission that save() adds. Special files, dangling links and another user's file must be
// refused with the same error as in save(), and the check must leave the entry as it was.
void TestSafeFile::checkAgreesWithSave()
{
    QFETCH(Setup, setup);
    QFETCH(int, refusal);
    // Failures that come only from writing are no business of the check.
    if (setup == Setup::DiskFullFault || setup == Setup::FileSizeLimit
        || setup == Setup::ReadOnlyFolder || setup == Setup::ReadOnlyFile
        || setup == Setup::MissingFolder)
        refusal = 0;
    QString skipReason;
    if (!prepare(setup, &skipReason)) {
        if (!skipReason.isEmpty())
            QSKIP(qPrintable(skipReason));
        QFAIL("could not prepare the case");
    }
    const QString before = entryDescription(m_path);
    const std::optional<FileError> error = checkWritableTarget(m_path);
    if (refusal == 0)
        QVERIFY(!error);
    else
        QCOMPARE(error, std::optional<FileError>(fileError(refusal)));
    QCOMPARE(entryDescription(m_path), before);
}

void TestSafeFile::replacedFileKeepsItsMode()
{
    QVERIFY(writeFileBytes(m_path, kOld));
    // chmod is not subject to the umask, so the mode is exactly 640 whatever the environment; the
    // new file has to take it over from the old one.
    QVERIFY(::chmod(native(m_path).constData(), 0640) == 0);
    QVERIFY(!saveFileSafely(m_path, kNew));
    QCOMPARE(entryDescription(m_path),
             QStringLiteral("file:") + QString::fromLatin1(kNew.toHex()) + QStringLiteral(" mode 640"));
}

void TestSafeFile::appendFollowsTheSameRule()
{
    // m_path does not exist yet, so the first call has to create the file and the second to add to
    // its end.
    QVERIFY(!appendFileSafely(m_path, QByteArrayLiteral("one\n")));
    QVERIFY(!appendFileSafely(m_path, QByteArrayLiteral("two\n")));
    QCOMPARE(fileBytes(m_path), QByteArrayLiteral("one\ntwo\n"));

    // A FIFO with no reader would block an ordinary open for writing.
    const QString fifo = m_base + QStringLiteral("/here/fifo.log");
    QVERIFY(::mkfifo(native(fifo).constData(), 0600) == 0);
    QCOMPARE(appendFileSafely(fifo, QByteArrayLiteral("x\n")),
             std::optional<FileError>(fileError(fileerr::PathFileAccess)));
    // Still a FIFO with its mode: the refusal did not replace it with a regular file.
    QCOMPARE(entryDescription(fifo), QStringLiteral("fifo mode 600"));
}

QTEST_GUILESS_MAIN(TestSafeFile)
#include "tst_safefile.moc"
