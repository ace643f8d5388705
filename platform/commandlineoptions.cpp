// SPDX-License-Identifier: Apache-2.0
// The window system's options as QGuiApplication and QApplication read
// them, and the one-line refusal of anything else.
#include "platform/commandlineoptions.h"

#include <QCommandLineParser>

namespace quillon {

namespace {

// Qt's options that take a value (written "-style fusion" or
// "-style=fusion") and those that stand alone.
const char *const kValueOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display",
    "geometry", "title", "name", "qmljsdebugger", "dialogs", "fontengine"};
const char *const kFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The parser reports an option by the name the user wrote, so answerInfoOptions has to look for
// each alias; these lists serve both for adding the options and for recognising them.
const QStringList kHelpNames{QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")};
const QStringList kVersionNames{QStringLiteral("v"), QStringLiteral("version")};

// The argument as the user typed it that carries `name`, for the message.
QString typedArgument(const QStringList &arguments, const QString &name)
{
    // The first argument is the program's own name and is skipped.
    for (const QString &argument : arguments.mid(1)) {
        QString bare = argument;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        // Dashes and value are cut before comparing, so "--colour=red" is found under "colour" but
        // returned whole.
        bare = bare.section(QLatin1Char('='), 0, 0);
        if (bare == name)
            return argument;
    }
    // With no match the message still names the option, only without its dashes.
    return name;
}

} // namespace

QStringList argumentList(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void addWindowSystemOptions(QCommandLineParser &parser)
{
    // In the parser's default mode "-style" would be read as the separate short options s, t, y, l
    // and e.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char *name : kValueOptions) {
        // The value name is what makes the option take a value. Without it "fusion" in "-style
        // fusion" would count as a positional argument and be refused.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : kFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

std::optional<int> refuseBadArguments(QCommandLineParser &parser, const QStringList &arguments,
                                      const QString &program, QTextStream &err, bool positionals)
{
    QString problem;
    // parse() only reports a failure, whereas process() would end the program itself; this leaves
    // the message and the exit code to this function.
    if (!parser.parse(arguments)) {
        // The list is empty when parsing failed for another reason, such as a missing value; then
        // the parser's own text is used.
        const QStringList unknown = parser.unknownOptionNames();
        problem = unknown.isEmpty()
            ? parser.errorText()
            : QStringLiteral("\"%1\" is not an option of %2")
                  .arg(typedArgument(arguments, unknown.first()), program);
    } else if (!positionals && !parser.positionalArguments().isEmpty()) {
        // A stray word gets the same wording as an unknown option, and only the first one is
        // named.
        problem = QStringLiteral("\"%1\" is not an option of %2")
                      .arg(parser.positionalArguments().first(), program);
    }
    if (problem.isEmpty())
        return std::nullopt;
    // The parser's text may end in a full stop, which would stand before the "; try" that follows.
    if (problem.endsWith(QLatin1Char('.')))
        problem.chop(1);
    err << program << ": " << problem << "; try \"" << program << " --help\".\n";
    err.flush();
    return kExitUsage;
}

QString helpWithUsage(const QCommandLineParser &parser, const QString &usage)
{
    const QString help = parser.helpText();
    const qsizetype end = help.indexOf(QLatin1Char('\n'));
    // The parser's first line, its own usage line, is replaced. The rest is taken from the line
    // break onwards, so the break is kept and none is added to the usage.
    return usage + (end < 0 ? QStringLiteral("\n") : help.mid(end));
}

void addInfoOptions(QCommandLineParser &parser)
{
    parser.addOption(QCommandLineOption(kHelpNames, QStringLiteral("Show this help and exit.")));
    parser.addOption(QCommandLineOption(kVersionNames, QStringLiteral("Show the version and exit.")));
}

std::optional<int> answerInfoOptions(const QCommandLineParser &parser, const QString &help,
                                     const QString &version, QTextStream &out)
{
    // In the order given, so that "--version --help" prints the version.
    for (const QString &given : parser.optionNames()) {
        // Other options found, such as "style", are passed over; the first help or version name
        // decides and ends the search.
        if (kHelpNames.contains(given) || kVersionNames.contains(given)) {
            out << (kHelpNames.contains(given) ? help : version);
            out.flush();
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace quillon
