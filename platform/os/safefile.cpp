// SPDX-License-Identifier: Apache-2.0
// The safe file writer. A new file is made exclusively beside the target
// (mkostemp: a name someone planted first is never opened), written, synced
// and only then renamed over the target, so a full disk or a kill leaves
// the old file whole. rename() replaces the directory entry itself and never
// writes through whatever the entry is, which is why the target is first
// checked and a link resolved to its final, regular file.
#include "platform/os/safefile.h"

#include "platform/faults.h"
#include "platform/mapierror.h"
#include "platform/os/heldfiles.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

const QString kWriteFault = QStringLiteral("SafeFile.Write");

// Where a write lands, and what is there now.
struct Target
{
    QByteArray path;
    bool exists = false;
    mode_t mode = 0;
};

FileError fromErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return fileError(fileerr::DiskFull);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return fileError(fileerr::PermissionDenied);
    case ENOENT:
    case ENOTDIR:
        return fileError(fileerr::PathNotFound);
    default:
        return fileError(fileerr::PathFileAccess);
    }
}

QString kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return kRegularFileKind;
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO (a named pipe)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

FileError heldStoreFile()
{
    FileError error = fileError(fileerr::PathFileAccess);
    error.description += QStringLiteral(": ") + kHeldStoreFileText;
    return error;
}

std::optional<FileError> resolveTarget(const QString &path, Target &target)
{
    if (path.isEmpty())
        return fileError(fileerr::PathNotFound);
    const QByteArray native = QFile::encodeName(path);
    if (native.contains('\0'))
        return fileError(fileerr::PathFileAccess);

    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return fromErrno(errno);
        target.path = native;
        target.exists = false;
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode)) {
        target.path = native;
        target.exists = true;
        target.mode = st.st_mode;
        return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode))
        return fileError(fileerr::PathFileAccess);

    // A link is followed only to a regular file of ours: dangling or looping
    // links, and links to devices, FIFOs, directories or other users' files
    // are refused.
    char *resolved = ::realpath(native.constData(), nullptr);
    if (!resolved)
        return fileError(fileerr::PathFileAccess);
    const QByteArray real(resolved);
    std::free(resolved);
    if (::stat(real.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return fileError(fileerr::PathFileAccess);
    if (st.st_uid != ::geteuid())
        return fileError(fileerr::PermissionDenied);
    target.path = real;
    target.exists = true;
    target.mode = st.st_mode;
    return std::nullopt;
}

// Every byte, through short writes and interrupted calls.
std::optional<FileError> writeAll(int fd, const QByteArray &contents)
{
    const char *data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fromErrno(errno);
        }
        if (n == 0)
            return fileError(fileerr::DiskFull);
        data += n;
        left -= n;
    }
    return std::nullopt;
}

std::optional<FileError> armedWriteFault(int fd, const QByteArray &contents)
{
    if (!Faults::armed(kWriteFault))
        return std::nullopt;
    try {
        Faults::check(kWriteFault);
    } catch (const MapiError &e) {
        // Half the data reaches the file, as on a disk that fills up
        // mid-write, so that what is left behind is really looked at.
        (void)writeAll(fd, contents.left(contents.size() / 2));
        return FileError{int(e.number()), e.description()};
    }
    return std::nullopt;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QByteArray directoryOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

void syncDirectory(const QByteArray &dir)
{
    // Makes the rename itself durable; a file system that cannot sync a
    // directory has still renamed, so a failure here is no failed save.
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QString entryKind(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    return kindOf(st.st_mode);
}

FileError fileError(int number)
{
    switch (number) {
    case fileerr::DiskFull:
        return {number, QStringLiteral("Disk full")};
    case fileerr::PermissionDenied:
        return {number, QStringLiteral("Permission denied")};
    case fileerr::PathFileAccess:
        return {number, QStringLiteral("Path/File access error")};
    case fileerr::PathNotFound:
        return {number, QStringLiteral("Path not found")};
    }
    return {number, QString()};
}

std::optional<FileError> checkWritableTarget(const QString &path)
{
    Target target;
    return resolveTarget(path, target);
}

std::optional<FileError> saveFileSafely(const QString &path, const QByteArray &contents)
{
    Target target;
    if (auto refused = resolveTarget(path, target))
        return refused;
    // Renamed over, an open store would go on in a file nobody sees.
    if (isHeldStoreFile(path))
        return heldStoreFile();

    // A read-only file stays as it is, though its folder would let us
    // rename a new one over it.
    if (target.exists && ::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0)
        return fromErrno(errno);

    const QByteArray dir = directoryOf(target.path);
    const QByteArray name = target.path.mid(target.path.lastIndexOf('/') + 1);
    QByteArray temporary = dir + "/." + name + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fromErrno(errno);

    const mode_t mode = target.exists ? (target.mode & 07777) : (0666 & ~currentUmask());
    std::optional<FileError> failed;
    if (::fchmod(fd, mode) != 0)
        failed = fromErrno(errno);
    if (!failed)
        failed = armedWriteFault(fd, contents);
    if (!failed)
        failed = writeAll(fd, contents);
    if (!failed && ::fsync(fd) != 0)
        failed = fromErrno(errno);
    if (::close(fd) != 0 && !failed)
        failed = fromErrno(errno);
    if (!failed && ::rename(temporary.constData(), target.path.constData()) != 0)
        failed = fromErrno(errno);
    if (failed) {
        ::unlink(temporary.constData());
        return failed;
    }
    syncDirectory(dir);
    return std::nullopt;
}

std::optional<FileError> createFileExclusively(const QString &path, const QByteArray &contents)
{
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty() || native.contains('\0'))
        return fileError(fileerr::PathFileAccess);
    if (isHeldStoreFile(path))
        return heldStoreFile();
    // unlink() removes a link itself, never what it points to.
    if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        if ((errno != EISDIR && errno != EPERM) || ::rmdir(native.constData()) != 0)
            return fromErrno(errno);
    }
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST ? fileError(fileerr::PathFileAccess) : fromErrno(errno);
    std::optional<FileError> failed = armedWriteFault(fd, contents);
    if (!failed)
        failed = writeAll(fd, contents);
    if (::close(fd) != 0 && !failed)
        failed = fromErrno(errno);
    if (failed)
        ::unlink(native.constData());
    return failed;
}

std::optional<FileError> appendFileSafely(const QString &path, const QByteArray &contents)
{
    Target target;
    if (auto refused = resolveTarget(path, target))
        return refused;
    if (isHeldStoreFile(path))
        return heldStoreFile();
    // O_NOFOLLOW and the check after opening close the gap between the
    // look above and the open: whatever was put there since is refused.
    const int fd = ::open(target.path.constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          0666);
    if (fd < 0)
        return errno == ELOOP ? fileError(fileerr::PathFileAccess) : fromErrno(errno);
    struct stat st;
    std::optional<FileError> failed;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        failed = fileError(fileerr::PathFileAccess);
    if (!failed)
        failed = armedWriteFault(fd, contents);
    if (!failed)
        failed = writeAll(fd, contents);
    if (::close(fd) != 0 && !failed)
        failed = fromErrno(errno);
    return failed;
}

FileContents readRegularFile(const QString &path, qint64 maxSize)
{
    FileContents contents;
    const QByteArray native = QFile::encodeName(path);
    // Looked at before it is opened: opening a device or a FIFO can do
    // something by itself, and a store's files must not be opened at all.
    struct stat before;
    if (path.isEmpty() || native.contains('\0') || ::stat(native.constData(), &before) != 0) {
        const int error = path.isEmpty() || native.contains('\0') ? ENOENT : errno;
        contents.status = (error == ENOENT || error == ENOTDIR) ? FileContents::Status::Missing
                                                                : FileContents::Status::Unreadable;
        contents.problem = QString::fromLocal8Bit(std::strerror(error));
        return contents;
    }
    if (!S_ISREG(before.st_mode)) {
        contents.status = FileContents::Status::NotAFile;
        contents.problem = QStringLiteral("it is ") + kindOf(before.st_mode);
        return contents;
    }
    if (isHeldStoreFile(path)) {
        contents.status = FileContents::Status::HeldStoreFile;
        contents.problem = kHeldStoreFileText;
        return contents;
    }
    // Non-blocking: a FIFO put there since opens at once instead of
    // waiting for a writer, and is then refused as no longer the same file.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        contents.status = (errno == ENOENT || errno == ENOTDIR) ? FileContents::Status::Missing
                                          : FileContents::Status::Unreadable;
        contents.problem = QString::fromLocal8Bit(std::strerror(errno));
        return contents;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != before.st_dev
        || st.st_ino != before.st_ino) {
        ::close(fd);
        contents.status = FileContents::Status::NotAFile;
        contents.problem = QStringLiteral("it was replaced while it was being read");
        return contents;
    }
    contents.status = FileContents::Status::Ok;
    if (st.st_size > maxSize)
        contents.status = FileContents::Status::TooLarge;
    // Read in pieces up to one byte beyond the limit, which tells a file
    // that grew since fstat.
    char buffer[65536];
    while (contents.status == FileContents::Status::Ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            contents.status = FileContents::Status::Unreadable;
            contents.problem = QString::fromLocal8Bit(std::strerror(errno));
        } else if (n == 0) {
            break;
        } else if (contents.bytes.size() + n > maxSize) {
            contents.status = FileContents::Status::TooLarge;
        } else {
            contents.bytes.append(buffer, n);
        }
    }
    ::close(fd);
    if (contents.status != FileContents::Status::Ok)
        contents.bytes.clear();
    return contents;
}

} // namespace quillon
