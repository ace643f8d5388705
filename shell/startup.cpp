// SPDX-License-Identifier: Apache-2.0
// Start-up in its fixed order. Only the checks named here stop the program;
// every other step runs even when the one before it failed.
#include "shell/startup.h"

#include "platform/logon/profilesdialog.h"
#include "platform/os/eventlog.h"
#include "platform/mapierror.h"
#include "platform/profiles.h"
#include "platform/prompter.h"
#include "platform/os/registry.h"
#include "browse/browser.h"
#include "platform/store/storequickcheck.h"
#include "shell/endsignals.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/qtprompter.h"
#include "shell/unsavedscript.h"
#include "ui/appglobals.h"
#include "ui/nameonlyfileicons.h"
#include "ui/programicon.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>

namespace quillon {

namespace {

const QString kMapiNamespace = QStringLiteral("MAPI");

// Any failure of the start-up programs ends with this code; a cancelled
// profile choice too, though without a word.
constexpr int kStartFailed = 1;

// A store file that is damaged, unreadable, of another version or cannot
// be written on a first run is not something a second try mends: the user
// needs the reason, on the line below the log-on message, and so does the
// event log.
void reportLogonFailure(const QString &storeProblem)
{
    if (storeProblem.isEmpty()) {
        prompter().inform(kMapiLogonFailed, PromptIcon::Critical);
        return;
    }
    const QString text = kMapiLogonFailed + QLatin1Char('\r') + storeProblem;
    WriteEventLog(text, EventType::Error);
    prompter().inform(text, PromptIcon::Critical);
}

// Profiles and settings share the file, so a damaged one would otherwise
// stop the log-on, and be written over by the first save.
void setAsideUnreadableSettings()
{
    const auto setAside = setAsideUnreadableRegistry(HKEY_CURRENT_USER);
    if (!setAside)
        return;
    const QString text = setAside->keptAs.isEmpty()
        ? kSettingsUnusable.arg(setAside->file, setAside->problem)
        : kSettingsSetAside.arg(setAside->file, setAside->problem, setAside->keptAs);
    WriteEventLog(text, EventType::Error);
    prompter().inform(text, PromptIcon::Exclamation);
}

// What the background check of the store file found, said once.
void reportStoreCheck(const QString &storeFile, const QStringList &problems)
{
    if (problems.isEmpty())
        return;
    QString found = problems.first();
    if (problems.size() > 1)
        found += QStringLiteral(" (and %1 more; quillon-store check \"%2\" lists them all)")
                     .arg(problems.size() - 1)
                     .arg(storeFile);
    const QString text = kStoreDamaged.arg(storeFile, found);
    WriteEventLog(text, EventType::Error);
    prompter().inform(text, PromptIcon::Exclamation);
}

// Once the window is shown and the program waits for the user: SQLite's
// quick check of the store file in the background, once a day.
void checkStoreInTheBackground(frmMain &main, AppGlobals &globals)
{
    auto *check = new StoreQuickCheck(&main);
    QObject::connect(check, &StoreQuickCheck::finished, &main,
                     [&globals](const QStringList &problems) {
                         if (globals.gSession)
                             reportStoreCheck(globals.gSession->storeFile(), problems);
                     });
    QTimer::singleShot(0, check, [check, &globals] {
        if (globals.gSession)
            check->startIfDue(*globals.gSession, QDate::currentDate());
    });
}

} // namespace

StartUp::StartUp(AppGlobals &globals) : m_globals(globals) {}

StartUp::~StartUp() = default;

std::unique_ptr<frmMain> StartUp::fail()
{
    m_exitCode = kStartFailed;
    prompter().setParentWidget(nullptr);
    m_splash.reset();
    return nullptr;
}

std::unique_ptr<frmMain> StartUp::run()
{
    m_exitCode = 0;
    // Every window of the program, the splash, the help window and the
    // message boxes among them, carries its icon.
    QApplication::setWindowIcon(quillonIcon());
    setAsideUnreadableSettings();
    try {
        m_globals.gSession = std::make_unique<Session>();
        m_globals.gSession->Logon();
    } catch (const MapiError &error) {
        if (error.number() != err::UserCancel)
            reportLogonFailure(m_globals.gSession->logonProblem());
        return fail();
    } catch (const std::exception &) {
        prompter().inform(kMapiLogonFailed, PromptIcon::Critical);
        return fail();
    }

    m_splash = std::make_unique<frmSplash>();
    m_splash->showNow();
    // The splash stays on top: what is asked while it shows (the mail
    // client's password box) is asked over it, not hidden behind it.
    prompter().setParentWidget(m_splash.get());

    if (!LogonOutlook()) {
        prompter().inform(kOutlookLogonFailed, PromptIcon::Critical);
        return fail();
    }

    auto main = std::make_unique<frmMain>(m_globals);
    if (!main->Form_Load())
        return fail();
    prompter().setParentWidget(nullptr);
    m_splash.reset();
    main->show();
    prompter().setParentWidget(main.get());
    try {
        offerUnsavedScript(*main, m_globals.gSession->storeFile());
    } catch (const std::exception &) {
        // A store gone since the log-on leaves the kept text for a later start.
    }
    checkStoreInTheBackground(*main, m_globals);
    return main;
}

bool StartUp::LogonOutlook()
{
    try {
        m_globals.gOutlookApp = OutlookApplication::create();
    } catch (const std::exception &) {
        m_globals.gOutlookApp.reset();
    }
    if (!m_globals.gOutlookApp) {
        prompter().inform(kOutlookCreateFailed, PromptIcon::Critical);
        return false;
    }

    try {
        m_globals.gOutlookNS = m_globals.gOutlookApp->GetNamespace(kMapiNamespace);
    } catch (const std::exception &) {
        m_globals.gOutlookNS = nullptr;
    }

    QString profile;
    try {
        profile = m_globals.gSession->profileName();
    } catch (const std::exception &) {
        // Without a name the mail client logs on to the default profile.
    }

    // The quiet log-on fails when the profile needs a password; the second
    // attempt lets the mail client ask for it. The caller reports a log-on
    // that failed both times; its reason goes to the event log.
    for (const bool showDialog : {false, true}) {
        try {
            if (!m_globals.gOutlookNS)
                return false;
            m_globals.gOutlookNS->Logon(profile, QString(), showDialog, false);
            return true;
        } catch (const std::exception &error) {
            if (showDialog)
                logFailure(kMailClientLogonFailed, error);
        }
    }
    return false;
}

int Main(QApplication &app)
{
    // The desktop entry's name, so that the desktop shows the window under
    // the entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUILLON_APP_ID));
    // Also the file lists Qt's own dialogs make, which ours cannot reach.
    judgeFilesByNameEverywhere(app);
    QtPrompter qtPrompter;
    setPrompter(&qtPrompter);
    installProfilesDialog();

    int exitCode = 0;
    {
        StartUp startUp(globals());
        std::unique_ptr<frmMain> main = startUp.run();
        if (!main) {
            exitCode = startUp.exitCode();
        } else {
            // The mail client's own windows do not keep the program alive.
            QObject::connect(main.get(), &frmMain::unloaded, &app, &QCoreApplication::quit,
                             Qt::QueuedConnection);
            // A logout, `kill` or Ctrl+C ends the program as its close box
            // does, without a question that would hold the logout up.
            EndSignals endSignals;
            frmMain *window = main.get();
            QObject::connect(&endSignals, &EndSignals::received, window, &frmMain::endSession);
            QObject::connect(&app, &QGuiApplication::commitDataRequest, window,
                             [window](QSessionManager &) { window->endSession(); });
            exitCode = app.exec();
        }
    }
    // Whatever a failed start left behind goes as it would with the process:
    // released, not logged off.
    AppGlobals &g = globals();
    g.gEvents.reset();
    g.gOutlookNS = nullptr;
    g.gOutlookApp.reset();
    g.gSession.reset();
    Profiles::setChooser({});
    setPrompter(nullptr);
    return exitCode;
}

} // namespace quillon
