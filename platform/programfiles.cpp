// SPDX-License-Identifier: Apache-2.0
// The installed places come from the build as paths relative to the
// program's own installed directory (bin), so nothing here names a prefix.
#include "platform/programfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillon {

namespace {

QString relativeTo(const QString &programDir, const QString &relative)
{
    return QDir::cleanPath(QDir(programDir).filePath(relative));
}

} // namespace

QString programDirectory()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}

QStringList helperDirectories(const QString &programDir)
{
    if (programDir.isEmpty())
        return {};
    return {programDir, relativeTo(programDir, QStringLiteral(QUILLON_LIBEXEC_FROM_BIN))};
}

QString helperProgram(const QString &programDir, const QString &name)
{
    for (const QString &dir : helperDirectories(programDir)) {
        const QFileInfo candidate(QDir(dir).filePath(name));
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.absoluteFilePath();
    }
    return QString();
}

QString programDirectoryOfHelper(const QString &helperDir)
{
    if (helperDir.isEmpty())
        return {};
    const QString bin = relativeTo(helperDir, QStringLiteral(QUILLON_BIN_FROM_LIBEXEC));
    // Installed, the helper directory is the one the program beside its
    // data directory looks in; the build tree has neither.
    if (QFileInfo(relativeTo(bin, QStringLiteral(QUILLON_LIBEXEC_FROM_BIN))) == QFileInfo(helperDir)
        && QFileInfo(relativeTo(bin, QStringLiteral(QUILLON_DATA_FROM_BIN))).isDir())
        return bin;
    return helperDir;
}

QString programDataDirectory(const QString &programDir)
{
    if (programDir.isEmpty())
        return {};
    const QString installed = relativeTo(programDir, QStringLiteral(QUILLON_DATA_FROM_BIN));
    return QFileInfo(installed).isDir() ? installed : programDir;
}

QString userDocumentsDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace quillon
