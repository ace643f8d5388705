// SPDX-License-Identifier: Apache-2.0
// The look at a write target: lstat() for the entry itself, stat() for where
// a link leads, access() for the rights, and nothing that opens a file.
#include "platform/os/writetarget.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

WriteTargetProblem kindProblem(mode_t mode)
{
    if (S_ISREG(mode))
        return WriteTargetProblem::None;
    if (S_ISDIR(mode))
        return WriteTargetProblem::Directory;
    if (S_ISFIFO(mode))
        return WriteTargetProblem::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return WriteTargetProblem::Device;
    if (S_ISSOCK(mode))
        return WriteTargetProblem::Socket;
    return WriteTargetProblem::NotAFile;
}

bool writable(const QByteArray &path)
{
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

} // namespace

WriteTargetCheck checkWriteTarget(const QString &path)
{
    if (path.isEmpty())
        return {WriteTargetProblem::NoName};
    const QByteArray native = QFile::encodeName(path);
    if (native.contains('\0') || native.endsWith('/'))
        return {WriteTargetProblem::NotAFile};

    struct stat st;
    if (::lstat(native.constData(), &st) != 0) {
        if (errno != ENOENT)
            return {errno == ENOTDIR ? WriteTargetProblem::FolderMissing
                                     : WriteTargetProblem::FolderReadOnly};
        const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
        struct stat dir;
        if (::stat(folder.constData(), &dir) != 0 || !S_ISDIR(dir.st_mode))
            return {WriteTargetProblem::FolderMissing};
        if (!writable(folder))
            return {WriteTargetProblem::FolderReadOnly};
        return {};
    }
    if (!S_ISLNK(st.st_mode)) {
        const WriteTargetProblem kind = kindProblem(st.st_mode);
        if (kind != WriteTargetProblem::None)
            return {kind};
        return {writable(native) ? WriteTargetProblem::None : WriteTargetProblem::ReadOnly};
    }

    // stat() follows the whole chain; a dangling or looping one fails.
    if (::stat(native.constData(), &st) != 0)
        return {WriteTargetProblem::DanglingLink, true};
    const WriteTargetProblem kind = kindProblem(st.st_mode);
    if (kind != WriteTargetProblem::None)
        return {kind, true};
    if (st.st_uid != ::geteuid())
        return {WriteTargetProblem::OthersFile, true};
    return {writable(native) ? WriteTargetProblem::None : WriteTargetProblem::ReadOnly, true};
}

} // namespace quillon
