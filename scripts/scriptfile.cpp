// SPDX-License-Identifier: Apache-2.0
// Script files for the editor round trip.
#include "scripts/scriptfile.h"

#include "agents/scriptsource.h"
#include "platform/os/eventlog.h"
#include "platform/os/filenames.h"
#include "platform/os/tempdir.h"
#include "platform/os/safefile.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <limits>

namespace quillon {

namespace {

const QString kRoundTripSuffix = QStringLiteral(".txt");

// What the file system takes as one name: no NUL, at most NAME_MAX bytes.
bool usableFileName(const QString &name)
{
    const QByteArray native = QFile::encodeName(name);
    return !native.contains('\0') && native.size() <= NAME_MAX;
}

} // namespace

QString roundTripFilePath(const QString &agentName)
{
    const QString dir = TempDirectory();
    const QString name = CleanFileName(agentName) + kRoundTripSuffix;
    if (dir.isEmpty() || !usableFileName(name))
        return QString();
    return QFileInfo(dir + name).absoluteFilePath();
}

RoundTripFile createRoundTripFile(const QString &agentName, const QString &text)
{
    return createRoundTripFile(agentName, text.toUtf8());
}

RoundTripFile createRoundTripFile(const QString &agentName, const QByteArray &bytes)
{
    RoundTripFile file;
    if (TempDirectory().isEmpty()) {
        file.problem = kNoPrivateTempDirText;
        return file;
    }
    const QString path = roundTripFilePath(agentName);
    if (path.isEmpty()) {
        file.problem = kAgentNameNotAFileNameText;
        return file;
    }
    // A file of the same name left by an earlier round trip, or anything
    // else found there, is replaced as a whole.
    if (const auto error = createFileExclusively(path, bytes)) {
        file.problem = kTempFileNotWrittenText.arg(path).arg(error->number).arg(error->description);
        return file;
    }
    file.path = path;
    file.size = bytes.size();
    return file;
}

std::optional<FileError> writeScriptFile(const QString &path, const QString &text)
{
    return createFileExclusively(path, text.toUtf8());
}

EditedScript readScriptFile(const QString &path)
{
    // An editor may leave anything behind; a FIFO must not hang us, nor a
    // huge file fill the memory.
    const FileContents file = readRegularFile(path, kMaxScriptFileSize);
    EditedScript edited;
    switch (file.status) {
    case FileContents::Status::Ok: {
        DecodedText decoded = decodeScriptBytes(file.bytes);
        edited.text = std::move(decoded.text);
        edited.encoding = decoded.encoding;
        if (edited.encoding == TextEncoding::Windows1252)
            WriteEventLog(kReadAsWindows1252Text.arg(path), EventType::Information);
        break;
    }
    case FileContents::Status::Missing:
        break;
    case FileContents::Status::TooLarge:
        edited.problem = QStringLiteral("it is larger than 10 MB, more than a script can be");
        break;
    case FileContents::Status::NotAFile:
        edited.problem = file.problem + QStringLiteral(", not a regular file");
        break;
    case FileContents::Status::Unreadable:
    case FileContents::Status::HeldStoreFile:
        edited.problem = file.problem;
        break;
    }
    return edited;
}

} // namespace quillon
