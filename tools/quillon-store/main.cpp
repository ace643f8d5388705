// SPDX-License-Identifier: Apache-2.0
// quillon-store: administers store files from the command line.
#include "platform/version.h"
#include "tools/quillon-store/storetool.h"

#include <QCoreApplication>

// Sets up the Qt application with its name and version, then hands the arguments and both output
// streams to storetool::run, whose result becomes the exit code.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillon-store"));
    QCoreApplication::setApplicationVersion(quillon::programVersion());
    QTextStream out(stdout);
    QTextStream err(stderr);
    return quillon::storetool::run(QCoreApplication::arguments(), out, err);
}
