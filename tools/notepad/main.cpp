// SPDX-License-Identifier: Apache-2.0
// notepad's entry point. The command line is read before the application
// exists, so that --help, --version and a usage error need no display.
#include "platform/commandlineoptions.h"
#include "platform/version.h"
#include "tools/notepad/notepadwindow.h"
#include "ui/programicon.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

// Checks the command line, then starts the editor window on the one file named there. Each check
// that ends the program returns its exit code from main at once, and runNotepad supplies the code
// otherwise.
const QString kProgram = QStringLiteral("notepad");

} // namespace

int main(int argc, char *argv[])
{
    using namespace quillon;
    const QStringList arguments = argumentList(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The plain-text editor Quillon starts for its Notepad editor choice."));
    addWindowSystemOptions(parser);
    addInfoOptions(parser);
        parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The file to edit; saved in place."));
    // A set value is the exit code to leave with; an empty one means go on. Bad arguments are
    // dealt with before --help and --version are answered.
    if (const std::optional<int> refused = refuseBadArguments(parser, arguments, kProgram, err, true))
        return *refused;
    if (const std::optional<int> answered = answerInfoOptions(
            parser, helpWithUsage(parser, QStringLiteral("Usage: notepad [options] FILE")),
            kProgram + QLatin1Char(' ') + programVersion() + QLatin1Char('\n'), out))
        return *answered;
    const QStringList files = parser.positionalArguments();
    // An empty argument counts as none: notepad "" has one entry, yet gets the "needs a FILE"
    // message.
    if (files.size() != 1 || files.first().isEmpty()) {
        err << kProgram << ": "
            << (files.size() > 1 ? QStringLiteral("notepad takes one FILE")
                                 : QStringLiteral("notepad needs a FILE"))
            << "; try \"" << kProgram << " --help\".\n";
        return kExitUsage;
    }

    // Has to exist before runNotepad, which creates widgets and runs the event loop.
    QApplication app(argc, argv);
    QApplication::setApplicationName(kNotepadName);
    // Its message boxes carry the program's icon too.
    QApplication::setWindowIcon(quillonIcon());
    return runNotepad(files);
}
