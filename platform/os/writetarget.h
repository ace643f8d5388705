// SPDX-License-Identifier: Apache-2.0
// What stands at a path a file is about to be written to, told apart finely
// enough to say why a write there is refused: a command that must name the
// reason (a printout chosen in a dialog) asks here before it writes, and
// the safe writer refuses the same things again when it writes.
#pragma once

#include <QString>

namespace quillon {

enum class WriteTargetProblem {
    None, // nothing there yet in a folder we may write in, or a file we may replace
    NoName,
    FolderMissing, // the folder the file would go into is not there
    FolderReadOnly, // nothing there, but its folder may not be written in
    Directory,
    Fifo,
    Device, // a character or block device
    Socket,
    NotAFile, // anything else that is not a regular file
    DanglingLink, // a link that leads nowhere, or round in a loop
    OthersFile, // a link to a file another user owns
    ReadOnly, // a file we may not write
};

struct WriteTargetCheck
{
    WriteTargetProblem problem = WriteTargetProblem::None;
    // The problem is what a symbolic link at the path leads to.
    bool throughLink = false;

    bool ok() const { return problem == WriteTargetProblem::None; }
    bool operator==(const WriteTargetCheck &) const = default;
};

// Looks without opening anything: a FIFO there is never opened, so asking
// cannot block. A link is followed only to tell where it leads.
WriteTargetCheck checkWriteTarget(const QString &path);

} // namespace quillon
