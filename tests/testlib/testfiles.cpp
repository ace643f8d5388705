// SPDX-License-Identifier: Apache-2.0
// Whole-file helpers for tests.
#include "tests/testlib/testfiles.h"

#include <QDir>
#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillon {

// Reads, writes and describes files for tests, and alters the process's own surroundings: its
// capabilities, working directory and temporary paths. fileBytes() answers "<missing>" for a file
// it cannot open, so a comparison of contents shows the loss without a separate check.
// entryDescription() builds on it to turn a directory entry into one string that can be compared
// before and after an operation. WithoutPrivateTempDir changes state shared by the whole process
// in its constructor and puts it back in its destructor.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QFile buffers writes, so an error such as a full disk may appear only at the flush; that is
    // why it counts towards the result.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

bool writeShellScript(const QString &path, const QByteArray &body)
{
    return writeFileBytes(path, "#!/bin/sh\n" + body + "\n")
        && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString entryDescription(const QString &path)
{
    struct stat st;
    // lstat() describes a symbolic link itself, not its target. Only regular files are opened, as
    // reading a fifo could block. A file holding "hi" with mode 0600 gives "file:6869 mode 600".
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("<missing>");
    QString kind;
    if (S_ISREG(st.st_mode))
        kind = QStringLiteral("file:") + QString::fromLatin1(fileBytes(path).toHex());
    else if (S_ISLNK(st.st_mode))
        kind = QStringLiteral("link:") + QFile::symLinkTarget(path);
    else if (S_ISDIR(st.st_mode))
        kind = QStringLiteral("dir");
    else if (S_ISFIFO(st.st_mode))
        kind = QStringLiteral("fifo");
    else if (S_ISCHR(st.st_mode))
        kind = QStringLiteral("chr:%1").arg(quint64(st.st_rdev));
    else
        kind = QStringLiteral("other");
    return kind + QStringLiteral(" mode %1").arg(st.st_mode & 07777, 0, 8);
}

bool setDacOverride(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    const __u32 bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    // Only the effective set changes. The permitted set keeps both bits, so a later call can
    // switch them on again. Masking with the permitted set matters because the kernel refuses
    // effective bits outside it; a process without them gets true and gains nothing.
    if (on)
        data[0].effective |= bits & data[0].permitted;
    else
        data[0].effective &= ~bits;
    return ::syscall(SYS_capset, &header, data) == 0;
}

WithoutPrivateTempDir::WithoutPrivateTempDir()
    : m_savedCwd(QDir::currentPath())
    , m_savedRuntime(qgetenv("XDG_RUNTIME_DIR"))
    , m_savedTmp(qgetenv("TMPDIR"))
{
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    QFile::setPermissions(m_dir.path(), all);
    QDir::setCurrent(m_dir.path());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    // The runtime candidate exists already, open to others.
    QDir(m_dir.path()).mkdir(QStringLiteral("quillon"));
    QFile::setPermissions(m_dir.filePath(QStringLiteral("quillon")), all);
    // With a plain file at the TMPDIR path, no directory can be created beneath it.
    writeFileBytes(m_dir.filePath(QStringLiteral("tmp")), "a file, not a directory");
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(QStringLiteral("tmp"))));
}

WithoutPrivateTempDir::~WithoutPrivateTempDir()
{
    // The working directory is left before m_dir, destroyed after this body, removes it.
    QDir::setCurrent(m_savedCwd);
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    qputenv("TMPDIR", m_savedTmp);
}

QStringList WithoutPrivateTempDir::strayEntries() const
{
    QStringList entries = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                       | QDir::Hidden | QDir::System);
    // The two entries the constructor made are expected and taken out; anything put inside
    // "quillon" is listed with its prefix, so an empty list means nothing was left behind.
    entries.removeOne(QStringLiteral("tmp"));
    entries.removeOne(QStringLiteral("quillon"));
    for (const QString &inside : QDir(m_dir.filePath(QStringLiteral("quillon")))
                                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        entries << QStringLiteral("quillon/") + inside;
    return entries;
}

bool makeNullDeviceNode(const QString &path, QString *whyNot)
{
    if (::geteuid() != 0) {
        *whyNot = QStringLiteral("only the superuser may make a device node");
        return false;
    }
    // Device 1:3 is Linux's null device. Being the superuser is not enough everywhere, as a
    // container may withhold the right to make nodes, so a refusal is reported through `whyNot` as
    // well.
    if (::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        *whyNot = QStringLiteral("this machine does not allow mknod: %1")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

} // namespace quillon
