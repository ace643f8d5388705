// SPDX-License-Identifier: Apache-2.0
// The files SQLite holds open in this process for an open store: the store
// file, its write-ahead log and its index. SQLite's locks on them are POSIX
// record locks, and closing any descriptor of a file drops all of a
// process's locks on it, SQLite's included. Another program that then finds
// the store unlocked believes it is alone, resets the index and removes the
// log that this process still writes into. So nothing here but SQLite may
// open these files: every reader and writer of files a user names asks
// first, and refuses one that is held.
#pragma once

#include <QString>

#include <optional>

namespace quillon {

// Which file a path leads to (links followed), as the file system knows it.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    bool operator==(const FileIdentity &) const = default;
};

// Nullopt when there is nothing at `path`.
std::optional<FileIdentity> identityOf(const QString &path);

// Counted: every open connection to a store holds its files once.
void holdFile(const FileIdentity &file);
void releaseFile(const FileIdentity &file);

// Whether `path` leads to a file an open store holds.
bool isHeldStoreFile(const QString &path);

// What the refusal of such a file says, after the path.
inline const QString kHeldStoreFileText =
    QStringLiteral("it is a store file Quillon has open (the store itself, its write-ahead log "
                   "or its index), which only the store may touch");

} // namespace quillon
