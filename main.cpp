// SPDX-License-Identifier: Apache-2.0
// Quillon's entry point: everything lives in the program's libraries.
#include "shell/commandline.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QTextStream out(stdout);
    QTextStream err(stderr);

    // --help and --version are answered before the application exists, so
    // that they work where there is no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<int> code = quillon::answerInfoOptions(arguments, out))
        return *code;

    QApplication app(argc, argv);
    if (const std::optional<int> code = quillon::refuseLeftoverArguments(QCoreApplication::arguments(), err))
        return *code;
    return quillon::Main(app);
}
