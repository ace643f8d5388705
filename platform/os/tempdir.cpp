// SPDX-License-Identifier: Apache-2.0
// The private temporary directory. Files put here carry script text, so the
// directory must be ours alone: a name in a shared directory can be taken by
// another user first, as a symlink or an open directory, and we would then
// write where they can read or redirect us. Anything found there that is not
// a real directory, owned by us, closed to group and others is left alone.
#include "platform/os/tempdir.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

bool isPrivateDirectory(const QByteArray &path)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

// The directory at `path`, created if missing; false when it is not safe.
bool usePrivateDirectory(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateDirectory(native);
}

// The shared temporary folder: an absolute TMPDIR as it is given, else
// /tmp. Never QDir::tempPath(), which makes a TMPDIR that does not exist
// into an empty path, and the private folder then into one at the root of
// the file system; a relative one would put it wherever the program
// happens to run.
QString sharedTemporaryFolder()
{
    const QString tmp = qEnvironmentVariable("TMPDIR");
    return !tmp.isEmpty() && QDir::isAbsolutePath(tmp) ? QDir::cleanPath(tmp)
                                                       : QStringLiteral("/tmp");
}

QStringList candidates()
{
    QStringList dirs;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        dirs << QDir::cleanPath(runtime) + QStringLiteral("/quillon");
    const QString shared = sharedTemporaryFolder();
    dirs << (shared == QLatin1String("/") ? QString() : shared) + QStringLiteral("/quillon-")
            + QString::number(::geteuid());
    return dirs;
}

} // namespace

QString TempDirectory()
{
    for (const QString &dir : candidates()) {
        if (usePrivateDirectory(dir))
            return dir + QLatin1Char('/');
    }
    return QString();
}

} // namespace quillon
