// SPDX-License-Identifier: Apache-2.0
// Quillon's entry point: everything lives in the program's libraries.
#include "shell/commandline.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The whole command line is read before the application exists, so
    // that --help, --version and a usage error work where there is no
    // display.
    const QStringList arguments = quillon::argumentList(argc, argv);
    if (const std::optional<int> code = quillon::parseCommandLine(arguments, out, err))
        return *code;

    QApplication app(argc, argv);
    return quillon::Main(app);
}
