// SPDX-License-Identifier: Apache-2.0
// Counting this process's locks in /proc/locks: "1: POSIX ADVISORY READ
// <pid> <major>:<minor>:<inode> <start> <end>", device numbers in hex.
#include "tests/testlib/storelocks.h"

#include "platform/store/session.h"
#include "tests/testlib/storefixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillon {

// Tells from the kernel's lock list whether this process still holds its locks on a store, and
// runs a second program against that store. locksHeldOn() builds the device and inode key from
// stat(), so device 8:1 with inode 1234 becomes "08:01:1234", and counts the lines that carry it
// together with this process's pid. A missing file or an unreadable list counts as 0.
// oneMessageStore() supplies a store with no builder connection left open, so the locks counted
// later come from what the test itself opens.
int locksHeldOn(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(st.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(quint64(st.st_ino));
    const QString pid = QString::number(::getpid());
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return 0;
    int held = 0;
    for (const QByteArray &line : locks.readAll().split('\n')) {
        // The kernel pads its columns, so runs of blanks are collapsed before the split; that puts
        // the pid at index 4 and the file key at index 5. The empty piece after the last newline
        // fails the size test.
        const QStringList fields = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        // Waiting requests are listed with "->" before their fields.
        if (fields.size() >= 6 && fields.at(0) != QLatin1String("->")
            && fields.at(4) == pid && fields.at(5) == file)
            ++held;
    }
    return held;
}

// QTest::qFail() records the failure but does not leave the test function, so the caller gets an
// empty list and runs on.
QStringList sqliteShell(const QString &storePath, const QString &sql)
{
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        QTest::qFail("the sqlite3 shell is not installed (tools/install-deps.sh installs it)",
                     __FILE__, __LINE__);
        return {};
    }
    QProcess p;
    p.start(shell, {QStringLiteral("-batch"), storePath, sql});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QByteArray why = "the sqlite3 shell failed: " + p.readAllStandardError();
        QTest::qFail(why.constData(), __FILE__, __LINE__);
        return {};
    }
    // Output "a\nb\n" gives two entries, without an empty third for the final newline; a row that
    // prints as an empty line is dropped too.
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

OneMessageStore oneMessageStore()
{
    OneMessageStore made{std::make_unique<StoreFixture>(), {}};
    const auto pub = made.fixture->store(QStringLiteral("Public Folders"));
    const QString sales = made.fixture->folder(pub.rootId, QStringLiteral("Sales"));
    made.messageId = made.fixture->message(sales, QStringLiteral("first"));
    made.fixture->install();
    // This comes last because install() still needs the builder. The fixture itself is handed to
    // the caller, since its temporary directory lives only as long as it does.
    made.fixture->release();
    return made;
}

void renameMessage(Session &session, const QString &messageId, const QString &subject)
{
    Message m = session.GetMessage(messageId);
    m.SetSubject(subject);
    m.Update();
}

bool storeLocked(const QString &storePath)
{
    return locksHeldOn(storePath) > 0 && locksHeldOn(storePath + QStringLiteral("-shm")) > 0;
}

} // namespace quillon
