// SPDX-License-Identifier: Apache-2.0
// quillon-sysinfo: shows the system information window, or with --print
// writes the same facts to standard output, or with --register DIR records
// itself in the machine registry kept under DIR. The command line is read
// before any application object exists, and only the window needs a
// display.
#include "platform/commandlineoptions.h"
#include "platform/version.h"
#include "tools/sysinfo/systeminfo.h"
#include "tools/sysinfo/sysinfowindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <QWidget>

using namespace quillon;

namespace {

const QString kProgram = QStringLiteral("quillon-sysinfo");

} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = argumentList(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(kSysInfoDescription);
    addWindowSystemOptions(parser);
    addInfoOptions(parser);
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Write the information to standard output."));
    const QCommandLineOption reg(QStringLiteral("register"), kRegisterOptionText, QStringLiteral("DIR"));
    parser.addOptions({print, reg});
    if (const std::optional<int> refused = refuseBadArguments(parser, arguments, kProgram, err))
        return *refused;
    if (const std::optional<int> answered = answerInfoOptions(
            parser, helpWithUsage(parser, QStringLiteral("Usage: quillon-sysinfo [options]")),
            kProgram + QLatin1Char(' ') + programVersion() + QLatin1Char('\n'), out))
        return *answered;

    if (parser.isSet(reg) || parser.isSet(print)) {
        QCoreApplication app(argc, argv);
        if (parser.isSet(reg)) {
            const QString dir = QDir(parser.value(reg)).absolutePath();
            QString error;
            if (!registerSysInfo(QCoreApplication::applicationFilePath(), dir, &error)) {
                err << kProgram << ": " << error << '\n';
                return 1;
            }
            out << kProgram << ": registered " << QCoreApplication::applicationFilePath() << " in "
                << dir << '\n';
            return 0;
        }
        out << systemInfoText(gatherSystemInfo(QCoreApplication::applicationDirPath()));
        return 0;
    }

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QWidget *window = systemInfoWindow(gatherSystemInfo(QCoreApplication::applicationDirPath()));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    return app.exec();
}
