// SPDX-License-Identifier: Apache-2.0
// quillon-profiles: the messaging profiles dialog on its own ("Quillon Mail
// Profiles"), to make, change and remove the profiles Quillon logs on with
// and choose the one it uses, without starting Quillon.
#include "platform/logon/profilesdialog.h"
#include "platform/version.h"
#include "shell/qtprompter.h"

#include <QApplication>
#include <QTextStream>

#include <cstring>

namespace {

const char kUsage[] =
    "Usage: quillon-profiles [--help | --version]\n"
    "Opens the profiles dialog: makes, changes and removes the messaging profiles Quillon\n"
    "logs on with, and chooses the one it uses.\n";

} // namespace

int main(int argc, char *argv[])
{
    // Answered before the application exists, so that they work where
    // there is no display.
    for (int i = 1; i < argc; ++i) {
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            out << kUsage;
            return 0;
        }
        if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-v")) {
            out << "quillon-profiles " << quillon::programVersion() << '\n';
            return 0;
        }
        err << "quillon-profiles: unknown argument \"" << QString::fromLocal8Bit(argv[i])
            << "\"; try --help.\n";
        return 2;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillon-profiles"));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLON_APP_ID ".Profiles"));
    quillon::QtPrompter prompter;
    quillon::setPrompter(&prompter);
    {
        // Close and Escape alike end it; every change was saved as made.
        quillon::ProfilesDialog dialog(quillon::ProfilesDialog::Use::Manage);
        prompter.setParentWidget(&dialog);
        dialog.exec();
    }
    quillon::setPrompter(nullptr);
    return 0;
}
