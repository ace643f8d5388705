// SPDX-License-Identifier: Apache-2.0
// quillon-profiles: the messaging profiles dialog on its own ("Quillon Mail
// Profiles"), to make, change and remove the profiles Quillon logs on with
// and choose the one it uses, without starting Quillon. The command line
// is read before any application object exists; only the dialog needs a
// display.
#include "platform/commandlineoptions.h"
#include "platform/logon/profilesdialog.h"
#include "platform/version.h"
#include "shell/qtprompter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

using namespace quillon;

namespace {

const QString kProgram = QStringLiteral("quillon-profiles");

} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = argumentList(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Opens the profiles dialog: makes, changes and removes the messaging "
                       "profiles Quillon logs on with, and chooses the one it uses."));
    addWindowSystemOptions(parser);
    addInfoOptions(parser);
    if (const std::optional<int> refused = refuseBadArguments(parser, arguments, kProgram, err))
        return *refused;
    if (const std::optional<int> answered = answerInfoOptions(
            parser, helpWithUsage(parser, QStringLiteral("Usage: quillon-profiles [options]")),
            kProgram + QLatin1Char(' ') + programVersion() + QLatin1Char('\n'), out))
        return *answered;

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLON_APP_ID ".Profiles"));
    QtPrompter prompter;
    setPrompter(&prompter);
    {
        // Close and Escape alike end it; every change was saved as made.
        ProfilesDialog dialog(ProfilesDialog::Use::Manage);
        prompter.setParentWidget(&dialog);
        dialog.exec();
    }
    setPrompter(nullptr);
    return 0;
}
