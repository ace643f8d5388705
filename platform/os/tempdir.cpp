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

QStringList candidates()
{
    QStringList dirs;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        dirs << QDir::cleanPath(runtime) + QStringLiteral("/quillon");
    dirs << QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/quillon-")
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
