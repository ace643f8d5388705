// SPDX-License-Identifier: Apache-2.0
// The start-up sequence as the program runs it: each way it can fail, with
// its messages in order, and the real start on the first-run demo profile.
#include "browse/keyedtree.h"
#include "platform/os/eventlog.h"
#include "platform/faults.h"
#include "platform/os/inifile.h"
#include "platform/mapierror.h"
#include "platform/profiles.h"
#include "platform/os/registry.h"
#include "platform/os/safefile.h"
#include "platform/store/storebuilder.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "tests/shell/freshregistry.h"
#include "browse/browser.h"
#include "tests/testlib/faultyvfs.h"
#include "tests/testlib/storedamage.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testfiles.h"
#include "ui/appglobals.h"
#include "ui/programicon.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace quillon;

// Declares the type to Qt's meta-type system, since the "outlookAnswer" column of a data table
// holds it. An empty optional stands for a cancelled dialog, which no string could express.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Looks through hidden top-level widgets as well as visible ones. A null result therefore means
// that no such window exists at all, which says more than that none is on screen.
QWidget *topLevel(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

// False both when there is no splash and when one exists but is hidden. Tests that need it to be
// gone altogether ask topLevel() instead.
bool splashShowing()
{
    QWidget *splash = topLevel(QStringLiteral("frmSplash"));
    return splash && splash->isVisible();
}

// Notes, when the main window is shown, whether a splash had been shown
// before and whether one is still there.
class ShowWatch : public QObject
{
public:
    int mainShows = 0;
    // Set only by a splash that shows while mainShows is still 0, so one that came up after the
    // main window would not count.
    bool splashShownFirst = false;
    // Asks whether the splash exists, not whether it is visible: one that was merely hidden would
    // still set this.
    bool splashAtMainShow = false;

protected:
    // Installed on the application object, so it sees an event before its receiver does. It
    // returns false on every path, because true would swallow the event and the window would never
    // get it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (watched->objectName() == QStringLiteral("frmSplash") && mainShows == 0)
            splashShownFirst = true;
        if (watched->objectName() == QStringLiteral("frmMain")) {
            ++mainShows;
            splashAtMainShow = topLevel(QStringLiteral("frmSplash")) != nullptr;
        }
        return false;
    }
};

// Takes one value as the sign that the settings were saved. A value that is not in the registry
// comes back as an invalid QVariant. init() clears the user's registry, so in a test that writes
// no settings file itself, a valid answer means that the start wrote one.
bool settingsWritten()
{
    return GetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::RefreshOnStartup).isValid();
}

} // namespace

// Each test first arms what should go wrong (a named fault, a failing disk or a prepared settings
// file) and queues the answers to the prompts it expects. It then runs StartUp and compares the
// recorded prompts, the exit code, the window, the registry and the event log. The application
// globals, the registry and the prompter are shared by all tests, so init() and cleanup() must
// bring them back to a known state each time.
class tst_StartUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init() before and cleanup() after each test function, and does so for each row
    // of a data table too.
    void init();
    void cleanup();

    // QTest does not run a slot ending in _data as a test: it calls it to fill the table for the
    // slot of the same name without the ending.
    void sessionLogonFailure_data();
    void sessionLogonFailure();
    void outlookThatCannotStartGivesBothMessagesInOrder();
    void secondOutlookLogonAsksForThePassword_data();
    void secondOutlookLogonAsksForThePassword();
    void eventsObjectFailureEndsWithTwoLines();
    void splashShowsTitleAndVersion();
    void realStartUpOnTheFirstRunProfileOpensTheMainWindow();
    void firstStartOnAFullDiskSaysWhyAndLeavesNothing_data();
    void firstStartOnAFullDiskSaysWhyAndLeavesNothing();
    void mainRunsUntilTheWindowCloses();
    void badSettingsFileIsSetAsideOnce_data();
    void badSettingsFileIsSetAsideOnce();
    void settingsWithAByteOrderMarkAreReadAndSaved();
    void damageFoundLaterIsToldAfterTheTreeIsShown();
    void settingsLinkToWhatIsNoFileIsSetAside_data();
    void settingsLinkToWhatIsNoFileIsSetAside();

private:
    // With a password given, the log-ons to this profile ask for it, as
    // secondOutlookLogonAsksForThePassword() relies on.
    void installFixture(const QString &password = {});

    // Declared before its installer, so that it is destroyed after it: members go in reverse
    // order, and the installer was given a reference to this object.
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    // Stays null in the tests that start without a prepared store, such as the first-run ones.
    std::unique_ptr<StoreFixture> m_fixture;
};

void tst_StartUp::init()
{
    Faults::clearAll();
    clearUserRegistry();
    // Files an earlier case set aside.
    QDir registryDir(QFileInfo(registryFile(HKEY_CURRENT_USER)).path());
    // The tests expect a bad settings file to be kept under the first name, ending in ".bad-1", so
    // leftovers of that pattern must go before the next start.
    for (const QString &name : registryDir.entryList({QStringLiteral("*.bad-*")}, QDir::AllEntries)) {
        // The "unreadable" row leaves behind a file with no permission bits at all, so the owner's
        // rights are given back first.
        QFile::setPermissions(registryDir.filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // What was set aside may be a folder or a file. This call empties and removes a folder,
        // the next one removes a file, and the one that does not fit has no effect.
        QDir(registryDir.filePath(name)).removeRecursively();
        QFile::remove(registryDir.filePath(name));
    }
    // Old answers and records go before the prompter is put up, so the message counts of each test
    // start from zero.
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
}

void tst_StartUp::cleanup()
{
    Faults::clearAll();
    // Lets go of the session and the mail client objects while the fixture they were opened on
    // still exists. The faults are cleared before that, so none can strike during this teardown.
    globals() = AppGlobals{};
    m_fixture.reset();
    // A prompt that the test had not queued an answer for fails it here, even if its own checks
    // all passed. That is why tests queue exactly the messages they expect.
    QVERIFY2(m_prompter.unexpected().isEmpty(), qPrintable(m_prompter.unexpected().join('\n')));
    m_installed.reset();
}

// Gives a test the smallest profile it can start on: one store with a single folder below its
// root. The contents are added first and install() comes last.
void tst_StartUp::installFixture(const QString &password)
{
    m_fixture = std::make_unique<StoreFixture>();
    const auto pub = m_fixture->store(QStringLiteral("Public Folders"));
    m_fixture->folder(pub.rootId, QStringLiteral("Sales"));
    m_fixture->install(StoreFixture::kProfileName, password);
}

void tst_StartUp::sessionLogonFailure_data()
{
    // "error" is the code that the log-on is made to fail with; "messages" is the full list of
    // boxes the user should then see, in order.
    QTest::addColumn<qint32>("error");
    QTest::addColumn<QStringList>("messages");

    // The user ended the start by choice, so the list is empty: the start still fails with exit
    // code 1, but no box appears.
    QTest::newRow("profile choice cancelled: no word") << err::UserCancel << QStringList();
    // The injected error carries the text "refused" here too, yet the expected message is the
    // plain one without a second line. The next row differs only in its code and does show the
    // reason.
    QTest::newRow("log-on failed") << err::LogonFailed << QStringList{kMapiLogonFailed};
    // A store file that cannot be used is no passing trouble: the reason
    // follows on the second line.
    QTest::newRow("store file unusable")
        << err::DiskError << QStringList{kMapiLogonFailed + QStringLiteral("\rrefused")};
}

void tst_StartUp::sessionLogonFailure()
{
    QFETCH(qint32, error);
    QFETCH(QStringList, messages);
    installFixture();
    Faults::set(QStringLiteral("Session.Logon"),
                MapiError(error, QStringLiteral("Session"), QStringLiteral("refused")));
    // Starts as true so that the check below can pass only if the callback really ran and found
    // the splash gone.
    bool splashDuringMessage = true;
    // One answer is queued for each expected message. The callback runs at the moment the box
    // would be open, the only time at which the splash can be observed together with it.
    for (int i = 0; i < messages.size(); ++i)
        m_prompter.expectMessage([&](const MessagePrompt &) {
            splashDuringMessage = splashShowing();
            return PromptAnswer::Ok;
        });

    StartUp startUp(globals());
    QVERIFY(!startUp.run());
    QCOMPARE(startUp.exitCode(), 1);
    // Compares the whole list, so a missing, additional or reordered message fails as well as a
    // wrong text.
    QCOMPARE(m_prompter.messageTexts(), messages);
    for (const RecordedPrompt &p : m_prompter.prompts()) {
        QCOMPARE(p.icon, PromptIcon::Critical);
        QCOMPARE(p.buttons, PromptButtons::Ok);
        QCOMPARE(p.title, QStringLiteral("Quillon"));
    }
    // In the cancelled row no callback runs and the flag keeps its starting value, so there is
    // nothing to check.
    if (!messages.isEmpty())
        QVERIFY(!splashDuringMessage);
    // Not even a hidden main window may exist after a failed log-on, and the user's settings must
    // not have been written.
    QVERIFY(!topLevel(QStringLiteral("frmMain")));
    QVERIFY(!settingsWritten());
}

void tst_StartUp::outlookThatCannotStartGivesBothMessagesInOrder()
{
    installFixture();
    // The session's log-on comes before this step and succeeds, so this start gets further than
    // the one in sessionLogonFailure().
    Faults::set(QStringLiteral("Outlook.Application.Create"),
                MapiError(err::CannotCreateObject, QStringLiteral("Outlook"),
                          QStringLiteral("cannot create")));
    // Starts as false, the opposite of the flag in sessionLogonFailure(): here the first box must
    // appear while the splash is still up.
    bool splashDuringFirst = false;
    m_prompter.expectMessage([&](const MessagePrompt &) {
        splashDuringFirst = splashShowing();
        return PromptAnswer::Ok;
    });
    m_prompter.expectMessage(PromptAnswer::Ok);

    StartUp startUp(globals());
    QVERIFY(!startUp.run());
    QCOMPARE(startUp.exitCode(), 1);
    // One fault leads to two boxes: without the Application object there is no namespace to log on
    // to, so the second failure follows from the first.
    QCOMPARE(m_prompter.messageTexts(),
             QStringList({QStringLiteral("Could not create Outlook Application object!"),
                          QStringLiteral("Could not logon to Outlook namespace!")}));
    QCOMPARE(m_prompter.prompts().at(0).icon, PromptIcon::Critical);
    QCOMPARE(m_prompter.prompts().at(1).icon, PromptIcon::Critical);
    QVERIFY(splashDuringFirst);
    QVERIFY(!splashShowing());
    // The program ends from where it stood: nothing written, no log-off.
    QVERIFY(!settingsWritten());
    // The session is still logged on after the failed start. cleanup() drops it together with the
    // other globals.
    QVERIFY(globals().gSession && globals().gSession->loggedOn());
}

void tst_StartUp::secondOutlookLogonAsksForThePassword_data()
{
    QTest::addColumn<std::optional<QString>>("outlookAnswer");
    QTest::addColumn<bool>("opens");

    // This row and the next two differ only in the answer to the second password dialog. The
    // session's own log-on gets the right password in all of them.
    QTest::newRow("right password") << std::optional<QString>(QStringLiteral("s3cret")) << true;
    QTest::newRow("wrong password") << std::optional<QString>(QStringLiteral("guess")) << false;
    QTest::newRow("dialog cancelled") << std::optional<QString>() << false;
}

void tst_StartUp::secondOutlookLogonAsksForThePassword()
{
    QFETCH(std::optional<QString>, outlookAnswer);
    QFETCH(bool, opens);
    installFixture(QStringLiteral("s3cret"));
    m_prompter.expectInput(QStringLiteral("s3cret")); // the session's own log-on
    // Queued answers are used up in order, so the session's password has to be queued before this
    // one.
    m_prompter.expectInput(outlookAnswer);
    // Queued only where the log-on should fail. In the row that opens the window, a message box
    // would be an unexpected prompt and fail the test in cleanup().
    if (!opens)
        m_prompter.expectMessage(PromptAnswer::Ok);

    StartUp startUp(globals());
    std::unique_ptr<frmMain> window = startUp.run();
    // run() hands the window to its caller when the start succeeds and returns null when it fails.
    QCOMPARE(bool(window), opens);

    // The first Outlook log-on is the quiet one: it asked nothing, so there
    // are just the session's prompt and the second attempt's dialog.
    QStringList kinds;
    for (const RecordedPrompt &p : m_prompter.prompts())
        kinds << kindName(p.kind);
    // The mail client's box is asked over the splash, which stays on top.
    QCOMPARE(m_prompter.prompts().at(1).parentName, QStringLiteral("frmSplash"));
    if (opens) {
        // Two password dialogs and nothing else. The failing rows below have the same two plus the
        // box that reports the failure, which makes three.
        QCOMPARE(kinds.size(), 2);
        QVERIFY(window->isVisible());
        QVERIFY(globals().gOutlookNS && globals().gOutlookNS->loggedOn());
        window->close();
    } else {
        QCOMPARE(kinds.size(), 3);
        QCOMPARE(m_prompter.messageTexts(), QStringList{kOutlookLogonFailed});
        QCOMPARE(m_prompter.last().icon, PromptIcon::Critical);
        QCOMPARE(startUp.exitCode(), 1);
        // The box says it failed; the event log keeps the mail client's reason.
        const QList<EventLogEntry> entries = readEventLog();
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.last().type, EventType::Error);
        QVERIFY2(entries.last().text.startsWith(kMailClientLogonFailed + QStringLiteral(": ")),
                 qPrintable(entries.last().text));
        // The 2 is the length of the ": " after the fixed text, so anything longer has at least
        // one character of reason behind it.
        QVERIFY(entries.last().text.size() > kMailClientLogonFailed.size() + 2);
    }
}

void tst_StartUp::eventsObjectFailureEndsWithTwoLines()
{
    installFixture();
    // Fails the creation of the events configuration object. One box is queued for it, unlike the
    // two that a missing Outlook object gives.
    Faults::set(QStringLiteral("EventsConfig.Create"),
                MapiError(err::CannotCreateObject, QStringLiteral("MSExchange.Events"),
                          QStringLiteral("cannot create")));
    m_prompter.expectMessage(PromptAnswer::Ok);

    StartUp startUp(globals());
    QVERIFY(!startUp.run());
    QCOMPARE(startUp.exitCode(), 1);
    // The '\r' separates two lines inside one message text, so the list has one entry and not two.
    QCOMPARE(m_prompter.messageTexts(),
             QStringList{QStringLiteral("Could not create Microsoft Exchange Events "
                                        "Configuration Object Library!\rCannot start Quillon.")});
    QCOMPARE(m_prompter.last().icon, PromptIcon::Critical);
    QVERIFY(!settingsWritten());
    QVERIFY(!splashShowing());
    QVERIFY(!topLevel(QStringLiteral("frmMain")));
}

// Shows the splash by itself, without StartUp, so no profile or prompt is involved. The labels are
// found by object name, and findChild() returns null for a name that does not exist, so renaming a
// label in the form means changing it here.
void tst_StartUp::splashShowsTitleAndVersion()
{
    frmSplash splash;
    splash.showNow();
    QVERIFY(splash.isVisible());
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.findChild<QLabel *>("lblProductName")->text(),
             QStringLiteral("Quillon for Microsoft Exchange"));
    QCOMPARE(splash.findChild<QLabel *>("lblVersion")->text(), QStringLiteral("Version 5.5.1139"));
    QVERIFY(!splash.findChild<QLabel *>("imgPicture")->pixmap().isNull());
    QCOMPARE(splash.palette().color(QPalette::Window), QColor(Qt::white));
}

void tst_StartUp::realStartUpOnTheFirstRunProfileOpensTheMainWindow()
{
    // No profile at all: the session creates the default one and its demo
    // store, as on a fresh machine.
    // The splash is gone before the main window shows, and stood through
    // the load (the tree build of the first run).
    ShowWatch watch;
    // The filter is in place only while run() works, so each show it notes belongs to the start
    // itself.
    qApp->installEventFilter(&watch);
    StartUp startUp(globals());
    std::unique_ptr<frmMain> window = startUp.run();
    qApp->removeEventFilter(&watch);
    QVERIFY(window);
    QCOMPARE(startUp.exitCode(), 0);
    // Exactly one show: a window that was shown, hidden and shown again during the start would
    // count 2.
    QCOMPARE(watch.mainShows, 1);
    QVERIFY(watch.splashShownFirst);
    QVERIFY(!watch.splashAtMainShow);
    QVERIFY(window->isVisible());
    QCOMPARE(window->objectName(), QStringLiteral("frmMain"));
    QVERIFY(!splashShowing());
    QVERIFY(window->windowTitle().endsWith(QStringLiteral(" - Quillon")));
    // The program's icon for every window, those that set none of their own.
    QVERIFY(!QApplication::windowIcon().isNull());
    // QIcon has no equality operator, so both icons are drawn at 32 by 32 and the images are
    // compared.
    QCOMPARE(QApplication::windowIcon().pixmap(32, 32).toImage(), quillonIcon().pixmap(32, 32).toImage());
    // A bare widget that sets no icon of its own has to fall back to the application's icon.
    QCOMPARE(QWidget().windowIcon().pixmap(32, 32).toImage(), quillonIcon().pixmap(32, 32).toImage());
    QVERIFY(window->tree()->count() > 0);
    QVERIFY(settingsWritten());
    // A normal first start asks and reports nothing, which is why this test queued no answers.
    QVERIFY(m_prompter.prompts().isEmpty());

    window->close();
    // Closing the window is enough to end the session: the window object itself still exists here,
    // held by the test.
    QVERIFY(!globals().gSession);
}

void tst_StartUp::firstStartOnAFullDiskSaysWhyAndLeavesNothing_data()
{
    // The operation travels through the table as a plain int and is cast back to
    // FaultyVfs::Operation where the fault is armed.
    QTest::addColumn<int>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("reason");
    // "reason" is only a part of SQLite's own text for the code: "database or disk is full"
    // contains "full", and "disk I/O error" in the next row contains "I/O error".
    QTest::newRow("no room for the first page") << int(FaultyVfs::Write) << SQLITE_FULL
                                                << QStringLiteral("full");
    QTest::newRow("device fails at the first sync") << int(FaultyVfs::Sync) << SQLITE_IOERR
                                                    << QStringLiteral("I/O error");
}

// The demo store of the first start cannot be written: the log-on message
// says why on its second line (and in the event log), no partial file is
// left behind, and the next start, with room again, makes the store.
void tst_StartUp::firstStartOnAFullDiskSaysWhyAndLeavesNothing()
{
    QFETCH(int, operation);
    QFETCH(int, code);
    QFETCH(QString, reason);
    const QString store = Profiles::demoStorePath();
    QFile::remove(store); // an earlier case's first start made it
    FaultyVfs::install();
    FaultyVfs::arm(FaultyVfs::Operation(operation), 1, code, true, QStringLiteral("demo-store"));
    m_prompter.expectMessage(PromptAnswer::Ok);
    {
        // The inner block destroys the StartUp object while the disk still fails, so its teardown
        // runs under the same conditions as the start.
        StartUp startUp(globals());
        QVERIFY(!startUp.run());
        QCOMPARE(startUp.exitCode(), 1);
    }
    // Read before disarm() and checked only after it, because a failing QVERIFY returns at once
    // and would leave the fault armed for the tests that follow.
    const bool fired = FaultyVfs::fired();
    FaultyVfs::disarm();
    // Shows that the injected failure was really reached, so the messages below cannot come from
    // some other cause.
    QVERIFY(fired);
    const QStringList said = m_prompter.messageTexts();
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith(kMapiLogonFailed + QLatin1Char('\r')), qPrintable(said.first()));
    QVERIFY2(said.first().contains(reason), qPrintable(said.first()));
    // Besides the reason, the message must name the file, so that the user knows which disk is
    // meant.
    QVERIFY2(said.first().contains(store), qPrintable(said.first()));
    QCOMPARE(readEventLog().last().text, said.first());
    // Looks for the finished store, the partial file it is built in, and the "-wal" and "-journal"
    // files that SQLite can put beside that partial file.
    for (const QString &suffix : {QString(), StoreBuilder::kPartialSuffix,
                                  StoreBuilder::kPartialSuffix + QStringLiteral("-wal"),
                                  StoreBuilder::kPartialSuffix + QStringLiteral("-journal")})
        QVERIFY2(!QFileInfo::exists(store + suffix), qPrintable(store + suffix));
    // Drops what the failed start left in the globals, so that the second start begins as a new
    // run of the program would.
    globals() = AppGlobals{};

    StartUp again(globals());
    std::unique_ptr<frmMain> window = again.run();
    QVERIFY(window);
    QVERIFY(QFileInfo(store).size() > 0);
    window->close();
}

void tst_StartUp::mainRunsUntilTheWindowCloses()
{
    installFixture();
    // Main() blocks in the event loop until the window closes, so the closing has to come from
    // inside that loop: a timer looks for the window every 50 ms and closes it once it is visible.
    bool seen = false;
    auto *poll = new QTimer(this);
    // The callback refers to local variables of this function. That holds because Main() returns
    // before they go out of scope and the timer is deleted right after it.
    connect(poll, &QTimer::timeout, this, [&] {
        if (QWidget *w = topLevel(QStringLiteral("frmMain")); w && w->isVisible()) {
            seen = true;
            // Stopped before the window is closed, so no later tick can find it again while Main()
            // is winding down.
            poll->stop();
            w->close();
        }
    });
    poll->start(50);

    const int code = Main(*qApp);
    delete poll;
    QVERIFY(seen);
    QCOMPARE(code, 0);
    QVERIFY(!globals().gSession);
    // The window system is told the name of the desktop entry we ship.
    const QString entry = QStringLiteral(QUILLON_DESKTOP_SOURCE_DIR "/%1.desktop").arg(QGuiApplication::desktopFileName());
    QVERIFY2(QFile::exists(entry), qPrintable(entry));
    // Main put its own prompter up and took it down again.
    setPrompter(&m_prompter);
}

void tst_StartUp::badSettingsFileIsSetAsideOnce_data()
{
    // Holds either the literal bytes of the settings file or a marker in angle brackets, which the
    // test turns into a folder, a file without permissions or generated contents.
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("problem");
    const QByteArray settings = "[Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral]\n"
                                "RefreshOnStartup=sz:yes\n";
    // The length of 16 is given because the data contains zero bytes: without it, the array would
    // end at the first of them.
    QTest::newRow("binary data") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                                 << "it holds binary data";
    QTest::newRow("a line that is no setting")
        << settings + "<html><body>moved</body></html>\n" << "line 3 is not a setting";
    QTest::newRow("a folder in its place") << QByteArray("<folder>") << "it is not a file";
    QTest::newRow("unreadable") << QByteArray("<unreadable>") << "Permission denied";
    // The limits in this row and the next come from the program's own constants, so the expected
    // text follows when a limit changes.
    QTest::newRow("a 10 MB value") << QByteArray("<10 MB value>")
                                   << QStringLiteral("it is larger than %1 bytes").arg(kMaxIniFileSize);
    QTest::newRow("100,000 sections")
        << QByteArray("<100000 sections>") << QStringLiteral("it has more than %1 sections").arg(kMaxIniSections);
}

// Puts the bad entry where the settings file belongs and starts the program. The entry must be
// moved aside unchanged, reported in one message and one log entry, and replaced by settings that
// a second start reads without a word.
void tst_StartUp::badSettingsFileIsSetAsideOnce()
{
    // Each once kept the program from starting, or from ever saving.
    QFETCH(QByteArray, kind);
    QFETCH(QString, problem);
    const QString file = registryFile(HKEY_CURRENT_USER);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    const QByteArray good = "[Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral]\n"
                            "RefreshOnStartup=sz:yes\n";
    if (kind == "<folder>") {
        QVERIFY(QDir().mkpath(file));
        // A file inside the folder lets the test see later that the folder was moved with its
        // contents.
        QVERIFY(writeFileBytes(file + QStringLiteral("/kept.txt"), "inside"));
    } else if (kind == "<unreadable>") {
        QVERIFY(writeFileBytes(file, good));
        // Empty permissions take away every right, the owner's included.
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
    } else if (kind == "<10 MB value>") {
        // The value alone is 10 << 20 = 10,485,760 bytes; the sound lines before it do not help,
        // since the size of the whole file is what counts.
        QVERIFY(writeFileBytes(file, good + "FontName=sz:" + QByteArray(10 << 20, 'x') + "\n"));
    } else if (kind == "<100000 sections>") {
        QByteArray many = good;
        for (int i = 0; i < 100000; ++i)
            many += "[k" + QByteArray::number(i) + "]\n";
        QVERIFY(writeFileBytes(file, many));
    } else {
        QVERIFY(writeFileBytes(file, kind));
    }
    const QString keptAs = file + QStringLiteral(".bad-1");
    // Taken before the start and compared with the entry under its new name afterwards, to show
    // that it was moved as it stood.
    const QString before = entryDescription(file);
    m_prompter.expectMessage(PromptAnswer::Ok);

    // A process with the right to override file permissions, such as root, could read the
    // "unreadable" file anyway. The right is given up for the start and taken back straight after
    // it, before any check on the window or the messages can end the test.
    QVERIFY(setDacOverride(false));
    StartUp startUp(globals());
    std::unique_ptr<frmMain> window = startUp.run();
    QVERIFY(setDacOverride(true));

    QVERIFY(window);
    const QString text = kSettingsSetAside.arg(file, problem, keptAs);
    QCOMPARE(m_prompter.messageTexts(), QStringList{text});
    // An exclamation mark and not the critical icon of the failed starts, because here the program
    // goes on and opens its window.
    QCOMPARE(m_prompter.last().icon, PromptIcon::Exclamation);
    QCOMPARE(entryDescription(keptAs), before);
    if (kind == "<folder>")
        QCOMPARE(fileBytes(keptAs + QStringLiteral("/kept.txt")), QByteArray("inside"));
    QVERIFY(settingsWritten());
    // Searches the whole log instead of looking at the last entry, since a start that goes on may
    // log more after this message.
    bool logged = false;
    for (const EventLogEntry &entry : readEventLog())
        logged = logged || entry.text == text;
    QVERIFY(logged);

    // Said once: the next start finds good settings.
    window->close();
    globals() = AppGlobals{};
    // The StartUp object is a temporary that is gone at the end of this statement; the window it
    // returned lives on with the test.
    window = StartUp(globals()).run();
    QVERIFY(window);
    // The prompter was not cleared between the two starts, so a second report would raise the
    // count to 2.
    QCOMPARE(m_prompter.messageTexts().size(), 1);
    window->close();
}

void tst_StartUp::settingsWithAByteOrderMarkAreReadAndSaved()
{
    const QString file = registryFile(HKEY_CURRENT_USER);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    // The file starts with the three bytes of the UTF-8 byte order mark and ends its lines with
    // "\\r\\n". If the mark were taken as text, the first line would not begin with "[" and would
    // not be a section.
    QVERIFY(writeFileBytes(file, "\xEF\xBB\xBF[Software_5CBrightfen_5CQuillon_5C5.5_5CGeneral]\r\n"
                                 "RefreshOnStartup=sz:yes\r\nDefaultEditor=sz:Wordpad\r\n"));
    StartUp startUp(globals());
    std::unique_ptr<frmMain> window = startUp.run();
    QVERIFY(window);
    QVERIFY(m_prompter.prompts().isEmpty());
    // The exact match also shows that no '\r' from the line end stuck to the value.
    QCOMPARE(globals().options.gDefaultEditor, QStringLiteral("Wordpad"));
    // Changed only in memory. Closing the window must write it, which the registry check below
    // then sees.
    globals().options.gDefaultEditor = QStringLiteral("Other");
    window->close();
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::DefaultEditor),
             QVariant(QStringLiteral("Other")));
}

// Zeroed pages of the bindings open silently; the quick check the program
// runs once the window is shown finds them, and says so once a day.
void tst_StartUp::damageFoundLaterIsToldAfterTheTreeIsShown()
{
    // Builds its own fixture instead of calling installFixture(), because the damage needs a store
    // with many bindings: 400 agents in one folder.
    m_fixture = std::make_unique<StoreFixture>();
    const auto pub = m_fixture->store(QStringLiteral("Public Folders"));
    const QString sales = m_fixture->folder(pub.rootId, QStringLiteral("Sales"));
    for (int i = 0; i < 400; ++i)
        m_fixture->agent(sales, {.name = QStringLiteral("An agent with a long name %1").arg(i)});
    m_fixture->install();
    // Comes before the file is altered directly on disk, behind the back of anything that had it
    // open.
    m_fixture->release();
    QVERIFY(zeroLastPageOf(m_fixture->storePath(), QStringLiteral("bindings")));

    // Whatever the tree's build says of the damage it meets comes first.
    m_prompter.expectMessage(PromptAnswer::Ok);
    // The second answer is for the quick check that runs after the window is shown.
    m_prompter.expectMessage(PromptAnswer::Ok);
    StartUp startUp(globals());
    std::unique_ptr<frmMain> window = startUp.run();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Counted before the test runs the event loop again, so that the messages of the start can be
    // told from the one that comes later.
    const int before = int(m_prompter.messageTexts().size());
    // Only the beginning of the message is compared, since what follows it is SQLite's own
    // finding.
    const QString told = kStoreDamaged.arg(m_fixture->storePath(), QStringLiteral("SQLite quick check: "));
    // Reads the prompter's list anew on each call, so the same function serves for polling now and
    // for the second start further down.
    const auto toldOfTheCheck = [&] {
        for (const QString &text : m_prompter.messageTexts())
            if (text.startsWith(told))
                return true;
        return false;
    };
    // Keeps the event loop running while it polls, which the delayed check needs in order to run,
    // and gives up after 30 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(toldOfTheCheck(), 30000);
    QCOMPARE(m_prompter.messageTexts().size(), before + 1);
    window->close();
    window.reset();

    // The same day again: not checked, not told.
    globals() = AppGlobals{};
    // Forgets the first start's messages. Otherwise toldOfTheCheck() would find the old report and
    // the last check would fail.
    m_prompter.clear();
    m_prompter.expectMessage(PromptAnswer::Ok);
    window = StartUp(globals()).run();
    QVERIFY(window);
    // Nothing signals that a check was left out, so the test lets the event loop run for half a
    // second and then looks that no report came.
    QTest::qWait(500);
    QVERIFY(!toldOfTheCheck());
    window->close();
}

void tst_StartUp::settingsLinkToWhatIsNoFileIsSetAside_data()
{
    // Names what the link leads to. The test creates nothing for "nothing", so that link dangles.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("problem"); // %1: where the link leads
    QTest::newRow("a FIFO nobody writes to")
        << QStringLiteral("fifo") << QStringLiteral("it is a link to a FIFO (a named pipe)");
    QTest::newRow("a device") << QStringLiteral("device") << QStringLiteral("it is a link to a device");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("it is a link to a folder");
    QTest::newRow("nothing") << QStringLiteral("nothing")
                             << QStringLiteral("it is a link to \"%1\", which does not exist");
}

// Each stopped the start with "Unrecoverable Error - Could not logon to MAPI
// profile!" and no reason: no profile could be read or made. The link is
// set aside as a damaged file is, what it leads to is left alone (a FIFO
// not even opened, so the start cannot block on it), and the program
// starts with its defaults, which it can then save.
void tst_StartUp::settingsLinkToWhatIsNoFileIsSetAside()
{
    QFETCH(QString, target);
    QFETCH(QString, problem);
    const QString file = registryFile(HKEY_CURRENT_USER);
    QVERIFY(QDir().mkpath(QFileInfo(file).path()));
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(QStringLiteral("settings target"));
    if (target == QLatin1String("fifo")) {
        // Nobody ever opens the other end of this pipe, so a plain open for reading would wait
        // forever.
        QVERIFY(::mkfifo(QFile::encodeName(elsewhere).constData(), 0600) == 0);
    } else if (target == QLatin1String("device")) {
        QString whyNot;
        // Making a device node takes rights that not every test machine grants, so the row is
        // skipped with the reason instead of failing.
        if (!makeNullDeviceNode(elsewhere, &whyNot))
            QSKIP(qPrintable(whyNot));
    } else if (target == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(elsewhere));
    }
    QVERIFY(QFile::link(elsewhere, file));
    // The link and its target are described separately: the link must turn up unchanged under the
    // new name, and the target must stay as it was.
    const QString linkBefore = entryDescription(file);
    const QString targetBefore = entryDescription(elsewhere);
    const QString keptAs = file + QStringLiteral(".bad-1");
    m_prompter.expectMessage(PromptAnswer::Ok);

    StartUp startUp(globals());
    std::unique_ptr<frmMain> window = startUp.run();

    QVERIFY(window);
    const QString text = kSettingsSetAside.arg(file, problem.arg(elsewhere), keptAs);
    QCOMPARE(m_prompter.messageTexts(), QStringList{text});
    QCOMPARE(entryDescription(keptAs), linkBefore);
    QCOMPARE(entryDescription(elsewhere), targetBefore);
    QVERIFY(settingsWritten());
    // The settings were saved to a new ordinary file in the link's old place and not written
    // through the link.
    QCOMPARE(entryKind(file), kRegularFileKind);
    bool logged = false;
    for (const EventLogEntry &entry : readEventLog())
        logged = logged || entry.text == text;
    QVERIFY(logged);
    window->close();
    // The kept link leads nowhere once the folder goes: gone with it.
    QVERIFY(QFile::remove(keptAs));
}

// Supplies a main() that creates a QApplication, which the windows need. The moc file is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_StartUp)
#include "tst_startup.moc"
