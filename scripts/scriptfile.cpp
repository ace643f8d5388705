// SPDX-License-Identifier: Apache-2.0
// Script files for the editor round trip.
#include "scripts/scriptfile.h"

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
    const QByteArray bytes = text.toUtf8();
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

QString readScriptFile(const QString &path)
{
    // An editor may leave anything behind; a FIFO must not hang us.
    const FileContents file = readRegularFile(path, std::numeric_limits<qint64>::max());
    return QString::fromUtf8(file.bytes);
}

} // namespace quillon
