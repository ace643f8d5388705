// SPDX-License-Identifier: Apache-2.0
// The two informational options and the refusal of everything else, as
// one plain function over the argument list so that tests need no process.
#include "shell/commandline.h"

#include "platform/version.h"

#include <QCommandLineParser>

namespace quillon {

namespace {

const QString kProgram = QStringLiteral("quillon");

} // namespace

QString commandLineHelp()
{
    return QStringLiteral(
        "Usage: quillon [--help | --version]\n"
        "Administers the server-side event agents of a mail server: the tree of your\n"
        "stores and folders, the agents on each folder, and their scripts.\n"
        "\n"
        "Options:\n"
        "  -h, --help     Show this help and exit.\n"
        "  -v, --version  Show the version and exit.\n"
        "\n"
        "Quillon takes no other options: its settings are changed in View > Options\n"
        "and kept per user. The standard Qt options (-platform, -style, -reverse ...)\n"
        "work as in every Qt program. See quillon(1).\n");
}

QString commandLineVersion()
{
    return kProgram + QLatin1Char(' ') + programVersion() + QLatin1Char('\n');
}

std::optional<int> parseCommandLine(const QStringList &arguments, QTextStream &out,
                                    QTextStream &err)
{
    QCommandLineParser parser;
    addWindowSystemOptions(parser);
    addInfoOptions(parser);
    if (const std::optional<int> refused = refuseBadArguments(parser, arguments, kProgram, err))
        return refused;
    return answerInfoOptions(parser, commandLineHelp(), commandLineVersion(), out);
}

} // namespace quillon
