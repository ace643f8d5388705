// Script files for the editor round trip.
#include "scripts/scriptfile.h"

#include "platform/filenames.h"
#include "platform/tempdir.h"

#include <QFile>
#include <QSaveFile>

namespace quillon {

QString roundTripFilePath(const QString &agentName)
{
    return TempDirectory() + CleanFileName(agentName) + QStringLiteral(".txt");
}

bool writeScriptFile(const QString &path, const QString &text)
{
    // A file of the same name left by an earlier round trip is replaced as
    // a whole, never partly overwritten.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

QString readScriptFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace quillon
