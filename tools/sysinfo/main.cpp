// SPDX-License-Identifier: Apache-2.0
// quillon-sysinfo: shows the system information window, or with --print
// writes the same facts to standard output, or with --register records
// itself as the system information program the about box starts.
#include "tools/sysinfo/systeminfo.h"
#include "tools/sysinfo/sysinfowindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QWidget>

using namespace quillon;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillon-sysinfo"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Shows Quillon's system information."));
    parser.addHelpOption();
    const QCommandLineOption print(QStringLiteral("print"),
                                   QStringLiteral("Write the information to standard output."));
    const QCommandLineOption reg(QStringLiteral("register"),
                                 QStringLiteral("Record this program as the system information "
                                                "program Quillon's about box starts."));
    parser.addOption(print);
    parser.addOption(reg);
    parser.process(app);

    QTextStream out(stdout);
    if (parser.isSet(reg)) {
        QString error;
        if (!registerSysInfo(QCoreApplication::applicationFilePath(), &error)) {
            QTextStream(stderr) << "quillon-sysinfo: " << error << '\n';
            return 1;
        }
        out << "quillon-sysinfo: registered " << QCoreApplication::applicationFilePath() << '\n';
        return 0;
    }
    const QList<InfoRow> rows = gatherSystemInfo(QCoreApplication::applicationDirPath());
    if (parser.isSet(print)) {
        out << systemInfoText(rows);
        return 0;
    }
    QWidget *window = systemInfoWindow(rows);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    return app.exec();
}
