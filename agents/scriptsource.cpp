// SPDX-License-Identifier: Apache-2.0
// Reading an agent's script file.
#include "agents/scriptsource.h"

#include "platform/mapierror.h"
#include "platform/os/eventlog.h"
#include "platform/os/safefile.h"
#include "platform/prompter.h"
#include "platform/store/message.h"
#include "platform/store/proptags.h"

#include <QLocale>

namespace quillon {

namespace {

QString reasonFor(const FileContents &file)
{
    switch (file.status) {
    case FileContents::Status::Ok:
        break;
    case FileContents::Status::NotAFile:
        return file.problem + QStringLiteral(", not a regular file");
    case FileContents::Status::TooLarge:
        return QStringLiteral("it is larger than %1 bytes (10 MB), more than a script can be")
            .arg(QLocale(QLocale::English).toString(kMaxScriptFileSize));
    case FileContents::Status::Missing:
    case FileContents::Status::Unreadable:
    case FileContents::Status::HeldStoreFile:
        return file.problem;
    }
    return QString();
}

} // namespace

ScriptSource readScriptSource(const QString &path)
{
    const FileContents file = readRegularFile(path, kMaxScriptFileSize);
    if (file.status != FileContents::Status::Ok) {
        const FileError error = fileError(fileerr::PathFileAccess);
        // The program raised it; the description names the file.
        throw MapiError(error.number, kAppTitle,
                        error.description + QStringLiteral(": ") + path + QStringLiteral(": ")
                            + reasonFor(file));
    }
    DecodedText decoded = decodeScriptBytes(file.bytes);
    // UTF-8 is what a script file is taken to be; the other reading is
    // worth a line, so that nobody wonders where the characters came from.
    if (decoded.encoding == TextEncoding::Windows1252)
        WriteEventLog(kReadAsWindows1252Text.arg(path), EventType::Information);
    return {path, std::move(decoded.text), decoded.encoding};
}

void writeScriptInto(Message &message, const ScriptSource &source)
{
    message.fields().Item(PR_EVENT_SCRIPT).SetValue(source.text);
    if (source.encoding != TextEncoding::Utf8)
        message.fields().Item(PR_SCRIPT_ENCODING).SetValue(encodingKey(source.encoding));
}

} // namespace quillon
