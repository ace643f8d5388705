// SPDX-License-Identifier: Apache-2.0
// The text files scripts travel in to an editor and back. The pane's text
// is written as it stands, in UTF-8, so a text written and read back
// unchanged compares equal to what was written; what comes back is read as
// a script file is (UTF-8 when it is, else Windows-1252), so an editor
// that saves in the 8-bit code page loses nothing either.
// The file lives only in the user's private temporary directory: never in
// the current directory or any other shared place, where another user could
// read the script or plant a link for us to write through.
#pragma once

#include "platform/os/safefile.h"
#include "platform/textencoding.h"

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
// The same with the bytes as they are to be written (Send's attachment).
RoundTripFile createRoundTripFile(const QString &agentName, const QByteArray &bytes);

// Creates the file anew with the text (see createFileExclusively).
std::optional<FileError> writeScriptFile(const QString &path, const QString &text);

// What an editor left in the round trip's file. Read only from a regular
// file and up to kMaxScriptFileSize; a file that is gone reads as empty
// text, anything else that cannot be read gives the reason in `problem`.
struct EditedScript
{
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
    QString problem;
};
EditedScript readScriptFile(const QString &path);

// When the edited file cannot be read back: the file and the reason.
inline const QString kEditedScriptNotReadText = QStringLiteral(
    "The edited script cannot be read back from \"%1\": %2. The agent is unchanged; the file is "
    "left where it is.");

} // namespace quillon
