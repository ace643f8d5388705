// SPDX-License-Identifier: Apache-2.0
// Every file the program writes goes through here. A save either replaces
// the whole file or leaves the old one exactly as it was, and it never
// writes into anything that is not a plain file of ours: settings that are a
// link to a device, a FIFO or another user's file must not turn the device
// into a text file, and must not hang on a FIFO with no reader.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon {

// Numbers and texts of the classic runtime's file errors, which error boxes
// show as they stand.
namespace fileerr {
constexpr int DiskFull = 61;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
} // namespace fileerr

struct FileError
{
    int number = 0;
    QString description;

    bool operator==(const FileError &) const = default;
};

// The runtime's description for one of the numbers above.
FileError fileError(int number);

// What `path` leads to (links followed), for messages: "a regular file", "a
// folder", "a FIFO (a named pipe)", "a device", "a socket"; empty when
// nothing is there. Looked up without opening anything.
QString entryKind(const QString &path);
inline const QString kRegularFileKind = QStringLiteral("a regular file");

// Writes `contents` whole to a new temporary file beside `path` and renames
// it over `path` only when every write and the sync succeeded; nothing is
// left behind on failure. Refuses, writing nothing, what
// checkWritableTarget() refuses, and a file we may not write. A link to a regular file of the same user
// is followed: its target is replaced and the link kept. A replaced file
// keeps its permission bits.
//
// Fault switch: "SafeFile.Write" makes the write fail half-way, with the
// armed error's number and description (61 for a full disk).
std::optional<FileError> saveFileSafely(const QString &path, const QByteArray &contents);

// The same rule as a check alone, for writers that must stream into the
// file themselves (SQLite, an appended log). Nothing there yet is fine.
// Refused: an entry that is not a regular file (directory, FIFO, device,
// socket), and a symbolic link that is dangling, loops, or does not lead to
// a regular file owned by the current user.
std::optional<FileError> checkWritableTarget(const QString &path);

// Creates `path` afresh, mode 0600, and writes `contents` into it: an entry
// already there (a file, a link, a FIFO, an empty directory) is removed
// first, never followed or written through, and the new file is made with
// O_EXCL | O_NOFOLLOW, so nothing planted between the two steps is opened
// either. For files in our private temporary directory, which nobody else
// can change. On failure nothing is left at `path`. The "SafeFile.Write"
// fault switch applies here too.
std::optional<FileError> createFileExclusively(const QString &path, const QByteArray &contents);

// Appends `contents` to the file at `path`, created (mode 0600) when
// missing, under the same rule; for logs, which grow and are never
// replaced. The file is opened without waiting, so a FIFO put there after
// the check cannot block the program.
std::optional<FileError> appendFileSafely(const QString &path, const QByteArray &contents);

// A whole regular file read without ever blocking on a FIFO or reading a
// device, for readers of files a user may have replaced with anything:
// what is no regular file is never opened, nor is a file an open store
// holds (platform/os/heldfiles.h). The writers above refuse those too.
struct FileContents
{
    enum class Status { Ok, Missing, NotAFile, Unreadable, TooLarge, HeldStoreFile };
    Status status = Status::Missing;
    QByteArray bytes;
    // The system's words for Unreadable; what the path is for NotAFile ("it
    // is a FIFO (a named pipe)"); kHeldStoreFileText for HeldStoreFile.
    QString problem;
};
FileContents readRegularFile(const QString &path, qint64 maxSize);

} // namespace quillon
