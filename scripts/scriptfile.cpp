// Script files for the editor round trip.
#include "scripts/scriptfile.h"

#include "platform/os/filenames.h"
#include "platform/os/safefile.h"
#include "platform/os/tempdir.h"

#include <QFile>

namespace quillon {

QString roundTripFilePath(const QString &agentName)
{
    return TempDirectory() + CleanFileName(agentName) + QStringLiteral(".txt");
}

std::optional<qint64> writeScriptFile(const QString &path, const QString &text)
{
    // A file of the same name left by an earlier round trip is replaced as
    // a whole, never partly overwritten.
    const QByteArray bytes = text.toUtf8();
    if (saveFileSafely(path, bytes))
        return std::nullopt;
    return bytes.size();
}

QString readScriptFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace quillon
