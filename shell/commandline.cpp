// SPDX-License-Identifier: Apache-2.0
// The two informational options and the refusal of everything else, as
// plain functions over the argument list so that tests need no process.
#include "shell/commandline.h"

#include "platform/version.h"

namespace quillon {

namespace {

const QString kProgram = QStringLiteral("quillon");

bool isHelp(const QString &argument)
{
    return argument == QLatin1String("--help") || argument == QLatin1String("-h")
        || argument == QLatin1String("-?");
}

bool isVersion(const QString &argument)
{
    return argument == QLatin1String("--version") || argument == QLatin1String("-v");
}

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

std::optional<int> answerInfoOptions(const QStringList &arguments, QTextStream &out)
{
    for (const QString &argument : arguments.mid(1)) {
        if (isHelp(argument) || isVersion(argument)) {
            out << (isHelp(argument) ? commandLineHelp() : commandLineVersion());
            out.flush();
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> refuseLeftoverArguments(const QStringList &arguments, QTextStream &err)
{
    if (arguments.size() < 2)
        return std::nullopt;
    err << kProgram << ": \"" << arguments.at(1) << "\" is not an option of quillon; try \""
        << kProgram << " --help\".\n";
    err.flush();
    return kExitUsage;
}

} // namespace quillon
