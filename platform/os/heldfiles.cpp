// SPDX-License-Identifier: Apache-2.0
// The files open stores hold. Looked up by stat(), which opens nothing.
#include "platform/os/heldfiles.h"

#include <QFile>
#include <QMutex>

#include <map>
#include <utility>

#include <sys/stat.h>

namespace quillon {

namespace {

// Counts the holds on each file by device and inode, so different paths or links to one file share
// a count. The mutex guards the map; identityOf reads only the file system and runs before the
// lock is taken.
struct Held
{
    QMutex lock;
    std::map<std::pair<quint64, quint64>, int> files;
};

Held &held()
{
    static Held h;
    return h;
}

} // namespace

std::optional<FileIdentity> identityOf(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    // An embedded NUL would end the C string early and make stat look up another path.
    if (path.isEmpty() || native.contains('\0') || ::stat(native.constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

void holdFile(const FileIdentity &file)
{
    Held &h = held();
    QMutexLocker locker(&h.lock);
    ++h.files[{file.device, file.inode}];
}

void releaseFile(const FileIdentity &file)
{
    Held &h = held();
    QMutexLocker locker(&h.lock);
    const auto it = h.files.find({file.device, file.inode});
    // Two holds need two releases: 2 to 1 keeps the entry, 1 to 0 drops it.
    if (it != h.files.end() && --it->second <= 0)
        h.files.erase(it);
}

bool isHeldStoreFile(const QString &path)
{
    const std::optional<FileIdentity> file = identityOf(path);
    if (!file)
        return false;
    Held &h = held();
    QMutexLocker locker(&h.lock);
    return h.files.count({file->device, file->inode}) > 0;
}

} // namespace quillon
