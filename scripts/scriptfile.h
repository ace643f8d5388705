// SPDX-License-Identifier: Apache-2.0
// The text files scripts travel in to an editor and back. The pane's text
// is written as it stands, in the platform's 8-bit encoding (UTF-8), so a
// text written and read back unchanged compares equal to what was written.
// The file lives only in the user's private temporary directory: never in
// the current directory or any other shared place, where another user could
// read the script or plant a link for us to write through.
#pragma once

#include "platform/os/safefile.h"

#include <QString>

#include <optional>

namespace quillon {

inline const QString kNoPrivateTempDirText = QStringLiteral(
    "The script cannot be handed to the editor: no private folder for temporary files could be "
    "made. Check that the folder for temporary files exists, belongs to you and is writable.");
inline const QString kAgentNameNotAFileNameText = QStringLiteral(
    "The script cannot be handed to the editor: the agent's name cannot be made into a file name "
    "(it is too long or holds a NUL character). Rename the agent.");
// The file's path, the error number and its description.
inline const QString kTempFileNotWrittenText = QStringLiteral(
    "The script cannot be handed to the editor: the temporary file \"%1\" could not be "
    "written.\rError#: %2\r%3");

// TempDirectory() + CleanFileName(agent name) + ".txt"; empty when there is
// no private directory or the name cannot be a file name.
QString roundTripFilePath(const QString &agentName);

// The round trip's file for `agentName`, written afresh with `text`.
struct RoundTripFile
{
    QString path;    // absolute; empty when no file was made
    qint64 size = 0; // bytes written
    QString problem; // why there is no file, as the user is told
};
RoundTripFile createRoundTripFile(const QString &agentName, const QString &text);

// Creates the file anew with the text (see createFileExclusively).
std::optional<FileError> writeScriptFile(const QString &path, const QString &text);
// The whole file as text; empty when it cannot be read or is no file.
QString readScriptFile(const QString &path);

} // namespace quillon
