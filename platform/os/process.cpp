// SPDX-License-Identifier: Apache-2.0
// Starting external programs. Programs are always started from a program
// path and an argument vector; nothing passes through a shell, so a file
// name with quotes, blanks or ';' stays one argument.
#include "platform/os/process.h"

#include "platform/programfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace quillon {

namespace {

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

QString findProgram(const QString &program)
{
    if (program.isEmpty())
        return QString();
    if (program.contains(QLatin1Char('/')))
        return isExecutableFile(program) ? QFileInfo(program).absoluteFilePath() : QString();
    for (const QString &dir : helperDirectories(programDirectory())) {
        const QString candidate = QDir(dir).filePath(program);
        if (isExecutableFile(candidate))
            return candidate;
    }
    return QStandardPaths::findExecutable(program);
}

bool RunAndWait(const QString &program, const QStringList &arguments)
{
    const QString path = findProgram(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    // The editor shares our terminal, as a child of an interactive program does.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    process.waitForFinished(-1);
    return true;
}

bool StartProgram(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments);
}

QStringList splitCommandLine(const QString &commandLine)
{
    QStringList parts;
    qsizetype i = 0;
    const qsizetype n = commandLine.size();
    auto blankAt = [&](qsizetype at) {
        return commandLine.at(at) == QLatin1Char(' ') || commandLine.at(at) == QLatin1Char('\t');
    };
    auto skipBlanks = [&] {
        while (i < n && blankAt(i))
            ++i;
    };

    // The program name: quoted up to the next quote, else up to a blank.
    skipBlanks();
    if (i == n)
        return parts;
    QString program;
    if (commandLine.at(i) == QLatin1Char('"')) {
        const qsizetype close = commandLine.indexOf(QLatin1Char('"'), i + 1);
        program = commandLine.mid(i + 1, close < 0 ? -1 : close - i - 1);
        i = close < 0 ? n : close + 1;
    } else {
        while (i < n && !blankAt(i))
            program += commandLine.at(i++);
    }
    parts << program;

    // Arguments: blanks separate outside quotes; 2n backslashes before a
    // quote give n backslashes and a quote that toggles quoting, 2n+1 give
    // n backslashes and a literal quote; other backslashes stand as they are.
    for (;;) {
        skipBlanks();
        if (i >= n)
            break;
        QString arg;
        bool quoted = false;
        while (i < n) {
            const QChar c = commandLine.at(i);
            if (!quoted && blankAt(i))
                break;
            if (c == QLatin1Char('\\')) {
                qsizetype slashes = 0;
                while (i < n && commandLine.at(i) == QLatin1Char('\\')) {
                    ++slashes;
                    ++i;
                }
                if (i < n && commandLine.at(i) == QLatin1Char('"')) {
                    arg += QString(slashes / 2, QLatin1Char('\\'));
                    if (slashes % 2) {
                        arg += QLatin1Char('"');
                        ++i;
                    }
                } else {
                    arg += QString(slashes, QLatin1Char('\\'));
                }
                continue;
            }
            if (c == QLatin1Char('"'))
                quoted = !quoted;
            else
                arg += c;
            ++i;
        }
        parts << arg;
    }
    return parts;
}

} // namespace quillon
