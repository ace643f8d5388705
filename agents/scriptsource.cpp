// Reading an agent's script file.
#include "agents/scriptsource.h"

#include "platform/mapierror.h"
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
        throw MapiError(error.number, path,
                        error.description + QStringLiteral(": ") + file.errorString());
    }
    return QString::fromUtf8(bytes);
}

} // namespace quillon
