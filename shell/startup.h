// SPDX-License-Identifier: Apache-2.0
// The program's start and end: log-on, splash, main window, shut-down.
#pragma once

#include <QString>
#include <memory>

class QApplication;

namespace quillon {

struct AppGlobals;
class frmMain;
class frmSplash;

inline const QString kMapiLogonFailed =
    QStringLiteral("Unrecoverable Error - Could not logon to MAPI profile!");
inline const QString kOutlookCreateFailed =
    QStringLiteral("Could not create Outlook Application object!");
inline const QString kOutlookLogonFailed = QStringLiteral("Could not logon to Outlook namespace!");
// Its reason, as the event log keeps it.
inline const QString kMailClientLogonFailed =
    QStringLiteral("The mail client could not log on to the profile");
// The settings file, what is wrong with it, and the name it was kept under.
inline const QString kSettingsSetAside = QStringLiteral(
    "The settings file \"%1\" could not be read: %2.\rQuillon starts with its default "
    "settings. The old file was kept as \"%3\".");
// The settings file and what is wrong with it.
inline const QString kSettingsUnusable = QStringLiteral(
    "The settings file \"%1\" could not be read: %2.\rQuillon starts with its default "
    "settings, but cannot save them until the file is moved away.");

// The start-up sequence up to the shown main window, without the event
// loop, so that tests can run it as the program does.
class StartUp
{
public:
    explicit StartUp(AppGlobals &globals);
    ~StartUp();

    // Sets a settings file that cannot be read aside and says so, then logs
    // on, shows the splash, logs on to the mail client, loads and shows
    // the main window. Null when the program must end; exitCode() then says
    // with what. A message, where there is one, has been shown.
    std::unique_ptr<frmMain> run();
    int exitCode() const { return m_exitCode; }

    // Creates gOutlookApp and gOutlookNS and logs the namespace on with the
    // session's profile: quietly first, then once more with the dialog.
    bool LogonOutlook();

    // Present from the splash's showing until the main window is shown.
    frmSplash *splash() const { return m_splash.get(); }

private:
    std::unique_ptr<frmMain> fail();

    AppGlobals &m_globals;
    std::unique_ptr<frmSplash> m_splash;
    int m_exitCode = 0;
};

// Runs the whole program; returns the exit code.
int Main(QApplication &app);

} // namespace quillon
