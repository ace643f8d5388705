// SPDX-License-Identifier: Apache-2.0
// Reading an agent's script file.
#include "agents/scriptsource.h"

#include "platform/mapierror.h"
#include "platform/prompter.h"
#include "platform/os/safefile.h"

#include <QFile>

namespace quillon {

QString readScriptSource(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        const FileError error = fileError(fileerr::PathFileAccess);
        // The program raised it; the description names the file.
        throw MapiError(error.number, kAppTitle,
                        error.description + QStringLiteral(": ") + path + QStringLiteral(": ")
                            + file.errorString());
    }
    return QString::fromUtf8(bytes);
}

} // namespace quillon
