// SPDX-License-Identifier: Apache-2.0
// The program ended from outside, as a logout, `systemctl stop`, `kill` or
// Ctrl+C end it: the whole program runs (Main, its real window and its Qt
// prompter) and this process sends itself the signal. The normal close
// runs: the window's size and views are written, the session is logged
// off in its order, no box waits for an answer, and the preview's unsaved
// text is kept privately and offered back at the next start.
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/os/eventlog.h"
#include "platform/os/registry.h"
#include "shell/endsignals.h"
#include "shell/frmmain.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/unsavedscript.h"
#include "shell/windowgeometry.h"
#include "tests/shell/freshregistry.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "ui/appglobals.h"
#include "ui/commandnames.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

namespace {

const QString kStored = StoreFixture::script(QStringLiteral("Sub Hello\nEnd Sub"));
const QString kAgentName = QStringLiteral("Auto Reply");
const QString kTyped = QStringLiteral("' kept");

frmMain *shownMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<frmMain *>(w); main && main->isVisible())
            return main;
    }
    return nullptr;
}

QString stored(const QString &name)
{
    return GetRegValue(HKEY_CURRENT_USER, kSettingsKey, name).toString();
}

mode_t fileMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Runs the whole program. Once its window is shown, `act` runs in its event
// loop; `act` ends the program itself (with a signal). Every box or dialog
// that opens is written down and cancelled, so that the run cannot hang on
// one; a box that is meant to be there can be looked at by `onModal` first.
struct ProgramRun
{
    std::function<void(frmMain &)> act;
    std::function<void(QWidget *)> onModal;
    QStringList modalsSeen;
    QStringList released;
    int exitCode = -1;

    void run()
    {
        bool acted = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (auto *box = qobject_cast<QMessageBox *>(modal))
                    modalsSeen << box->text();
                else
                    modalsSeen << modal->objectName();
                if (onModal)
                    onModal(modal);
                return;
            }
            frmMain *window = shownMainWindow();
            if (acted || !window)
                return;
            acted = true;
            QObject::connect(window, &frmMain::aboutToRelease,
                             [this](const QString &global) { released << global; });
            act(*window);
        });
        poll.start(20);
        exitCode = Main(*qApp);
    }
};

} // namespace

class tst_SessionEnd : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aSignalRunsTheNormalClose_data();
    void aSignalRunsTheNormalClose();
    void aQuestionOpenWhenTheSignalComesIsLeftUnanswered();
    void settingsThatCannotBeWrittenAreReportedInTheEventLog();
    void unsavedTextIsOfferedAtTheNextStart_data();
    void unsavedTextIsOfferedAtTheNextStart();
    void aKeptTextOfAnotherStoreWaitsForIt();
    void aKeptTextWhoseAgentIsGoneIsKeptAsAFile();
    void aDamagedKeptFileIsLoggedAndRemoved();

private:
    // The fixture's store with "Auto Reply" in Sales, as the default profile.
    void installFixture();
    // Selects the agent, clicks into the pane and types at the end.
    void editTheAgent(frmMain &window);

    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    QString m_agentId;
    QString m_storeId;
};

void tst_SessionEnd::init()
{
    clearUserRegistry();
    QFile::remove(unsavedScriptFile());
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
}

void tst_SessionEnd::cleanup()
{
    globals() = AppGlobals{};
    m_fixture.reset();
    QVERIFY2(m_prompter.unexpected().isEmpty(), qPrintable(m_prompter.unexpected().join('\n')));
    m_installed.reset();
}

void tst_SessionEnd::installFixture()
{
    m_fixture = std::make_unique<StoreFixture>();
    const auto pub = m_fixture->store(QStringLiteral("Public Folders"));
    m_storeId = pub.id;
    const QString sales = m_fixture->folder(pub.rootId, QStringLiteral("Sales"));
    StoreBuilder::BindingDef agent;
    agent.name = kAgentName;
    agent.script = kStored;
    m_agentId = m_fixture->agent(sales, agent);
    m_fixture->install();
}

void tst_SessionEnd::editTheAgent(frmMain &window)
{
    window.tree()->select(m_agentId);
    window.browser()->treOutl_NodeClick();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QPlainTextEdit *pane = window.preview();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(QTest::qWaitFor([pane] { return pane->hasFocus(); }));
    pane->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane, kTyped);
    QVERIFY(window.selection().blnPreviewDirty());
}

void tst_SessionEnd::aSignalRunsTheNormalClose_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM: a logout, systemctl stop, kill") << int(SIGTERM);
    QTest::newRow("SIGINT: Ctrl+C in the terminal") << int(SIGINT);
    QTest::newRow("SIGHUP: the terminal went") << int(SIGHUP);
}

void tst_SessionEnd::aSignalRunsTheNormalClose()
{
    QFETCH(int, signalNumber);
    installFixture();
    struct sigaction before = {};
    QVERIFY(::sigaction(signalNumber, nullptr, &before) == 0);
    ProgramRun program;
    QSize size;
    program.act = [&](frmMain &window) {
        // The user's session: another size, the status bar switched off.
        size = window.size() + QSize(160, 120);
        window.resize(size);
        window.menuItem(cmd::mnuViewStatusBar)->trigger();
        QVERIFY(!window.menuItem(cmd::mnuViewStatusBar)->isChecked());
        ::kill(::getpid(), signalNumber);
    };
    program.run();

    QCOMPARE(program.exitCode, 0);
    QCOMPARE(program.modalsSeen, QStringList());
    QCOMPARE(stored(settingname::ViewStatusBar), kNo);
    QCOMPARE(stored(settingname::ViewToolbar), kYes);
    const std::optional<QRect> geometry = readWindowGeometry(kSettingsKey);
    QVERIFY(geometry);
    QCOMPARE(geometry->size(), size);
    // Logged off in the shut-down's order, and nothing left of the session.
    QCOMPARE(program.released, QStringList({"gEvents", "gSession", "gOutlookApp"}));
    QVERIFY(!globals().gSession);
    QVERIFY(!globals().gOutlookApp);
    QVERIFY(!QFile::exists(unsavedScriptFile())); // nothing was unsaved
    // The signal is handled again as before once the program has ended.
    struct sigaction now = {};
    QVERIFY(::sigaction(signalNumber, nullptr, &now) == 0);
    QVERIFY(now.sa_handler == before.sa_handler);
    setPrompter(&m_prompter);
}

void tst_SessionEnd::aQuestionOpenWhenTheSignalComesIsLeftUnanswered()
{
    // "Save 'Auto Reply' in ...?" is open over the window when the logout
    // comes. It closes unanswered: nothing is written into the store, the
    // text is kept for the next start, and the settings are written.
    installFixture();
    ProgramRun program;
    bool signalled = false;
    program.act = [&](frmMain &window) {
        editTheAgent(window);
        QTimer::singleShot(0, &window, [&window] { window.menuItem(cmd::mnuFileSave)->trigger(); });
    };
    program.onModal = [&](QWidget *) {
        if (!std::exchange(signalled, true))
            ::kill(::getpid(), SIGTERM);
    };
    program.run();

    QCOMPARE(program.exitCode, 0);
    QVERIFY(signalled);
    QCOMPARE(program.modalsSeen.first(),
             QStringLiteral("Save 'Auto Reply' in\r\\Public Folders\\Sales\\Auto Reply?"));
    QCOMPARE(program.released, QStringList({"gEvents", "gSession", "gOutlookApp"}));
    QCOMPARE(stored(settingname::SaveChangesMode), QStringLiteral("prompt"));
    Session session;
    session.Logon();
    QCOMPARE(session.GetMessage(m_agentId, m_storeId).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             kStored);
    const std::optional<UnsavedScript> kept = readUnsavedScript();
    QVERIFY(kept);
    QCOMPARE(kept->text, kStored + kTyped);
    setPrompter(&m_prompter);
}

void tst_SessionEnd::settingsThatCannotBeWrittenAreReportedInTheEventLog()
{
    // The close box would say so in a box; at a logout nobody reads it, and
    // it must not hold the logout up.
    installFixture();
    ProgramRun program;
    program.act = [&](frmMain &) {
        const QString file = registryFile(HKEY_CURRENT_USER);
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file));
        ::kill(::getpid(), SIGTERM);
    };
    program.run();
    setPrompter(&m_prompter);
    QCOMPARE(program.exitCode, 0);
    QCOMPARE(program.modalsSeen, QStringList());
    QCOMPARE(program.released, QStringList({"gEvents", "gSession", "gOutlookApp"}));
    const QList<EventLogEntry> log = readEventLog();
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.last().text, kSettingsSaveFailed);
    QCOMPARE(log.last().type, EventType::Information);
    QDir(registryFile(HKEY_CURRENT_USER)).removeRecursively();
}

void tst_SessionEnd::unsavedTextIsOfferedAtTheNextStart_data()
{
    QTest::addColumn<bool>("recover");
    QTest::newRow("Yes: back into its pane") << true;
    QTest::newRow("No: the file goes") << false;
}

void tst_SessionEnd::unsavedTextIsOfferedAtTheNextStart()
{
    QFETCH(bool, recover);
    installFixture();
    ProgramRun program;
    program.act = [&](frmMain &window) {
        editTheAgent(window);
        ::kill(::getpid(), SIGTERM);
    };
    program.run();
    setPrompter(&m_prompter);
    QCOMPARE(program.exitCode, 0);
    QCOMPARE(program.modalsSeen, QStringList());

    // Kept for the user alone, and not written into the store unasked.
    const QString file = unsavedScriptFile();
    QVERIFY(QFile::exists(file));
    QCOMPARE(fileMode(file), mode_t(0600));
    {
        Session session;
        session.Logon();
        Message message = session.GetMessage(m_agentId, m_storeId);
        QCOMPARE(message.fields().Item(PR_EVENT_SCRIPT).Value().toString(), kStored);
        // Someone changes the script before the next start.
        message.fields().Item(PR_EVENT_SCRIPT).SetValue(
            StoreFixture::script(QStringLiteral("Sub Theirs\nEnd Sub")));
        message.Update();
    }

    globals() = AppGlobals{};
    m_prompter.expectMessage(recover ? PromptAnswer::Yes : PromptAnswer::No);
    std::unique_ptr<frmMain> window = StartUp(globals()).run();
    QVERIFY(window);
    QCOMPARE(m_prompter.messageTexts(), QStringList{"Recover the unsaved script of 'Auto Reply'?"});
    const RecordedPrompt &asked = m_prompter.last();
    QCOMPARE(asked.icon, PromptIcon::Question);
    QCOMPARE(asked.buttons, PromptButtons::YesNo);
    QCOMPARE(asked.defaultButton, PromptAnswer::Yes);
    QVERIFY(!QFile::exists(file));

    if (recover) {
        QCOMPARE(window->tree()->selectedKey(), m_agentId);
        QCOMPARE(window->selection().strEntryID, m_agentId);
        QCOMPARE(window->preview()->toPlainText(), kStored + kTyped);
        QVERIFY(!window->preview()->isReadOnly());
        QVERIFY(window->selection().blnPreviewDirty());
        // The text was edited from the script as it was then: saving it
        // now still notices the change made in between.
        m_prompter.expectMessage(PromptAnswer::Yes);
        m_prompter.expectMessage(PromptAnswer::Cancel);
        window->menuItem(cmd::mnuFileSave)->trigger();
        QCOMPARE(m_prompter.messageTexts().size(), 3);
        QVERIFY(m_prompter.last().text.startsWith(
            QStringLiteral("The script of 'Auto Reply' was changed by")));
        QVERIFY(window->selection().blnPreviewDirty());
    } else {
        QVERIFY(window->tree()->selectedKey() != m_agentId);
        QVERIFY(!window->selection().blnPreviewDirty());
    }
    window->close();
}

void tst_SessionEnd::aKeptTextOfAnotherStoreWaitsForIt()
{
    installFixture();
    UnsavedScript script{QStringLiteral("/srv/other.qdb"), m_agentId, kAgentName, kStored,
                         kStored + kTyped};
    QVERIFY(!writeUnsavedScript(script));
    std::unique_ptr<frmMain> window = StartUp(globals()).run();
    QVERIFY(window);
    QVERIFY(m_prompter.prompts().isEmpty());
    QCOMPARE(readUnsavedScript(), std::optional<UnsavedScript>(script));
    window->close();
}

void tst_SessionEnd::aKeptTextWhoseAgentIsGoneIsKeptAsAFile()
{
    installFixture();
    Session session;
    session.Logon();
    UnsavedScript script{session.storeFile(), QStringLiteral("0123456789ABCDEF"),
                         QStringLiteral("Old: Agent"), kStored, kStored + kTyped};
    session.Logoff();
    QVERIFY(!writeUnsavedScript(script));
    m_prompter.expectMessage(PromptAnswer::Ok);
    std::unique_ptr<frmMain> window = StartUp(globals()).run();
    QVERIFY(window);
    const QString text = QFileInfo(unsavedScriptFile()).path()
        + QStringLiteral("/unsaved script of Old  Agent.txt");
    QCOMPARE(m_prompter.messageTexts(),
             QStringList{"The unsaved script of 'Old: Agent' cannot be put back: its agent is no "
                         "longer in the folder tree. The text is kept in \"" + text + "\"."});
    QFile kept(text);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(kept.readAll()), kStored + kTyped);
    QCOMPARE(fileMode(text), mode_t(0600));
    QVERIFY(!QFile::exists(unsavedScriptFile()));
    window->close();
    QFile::remove(text);
}

void tst_SessionEnd::aDamagedKeptFileIsLoggedAndRemoved()
{
    installFixture();
    QVERIFY(!writeUnsavedScript(UnsavedScript{}));
    QFile file(unsavedScriptFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"format\": 1, \"text\": ");
    file.close();
    std::unique_ptr<frmMain> window = StartUp(globals()).run();
    QVERIFY(window);
    QVERIFY(m_prompter.prompts().isEmpty());
    QVERIFY(!QFile::exists(unsavedScriptFile()));
    const QList<EventLogEntry> log = readEventLog();
    QVERIFY(!log.isEmpty());
    QCOMPARE(log.last().text, QStringLiteral("The unsaved script kept in \"%1\" could not be read "
                                             "(not a kept script) and was removed.")
                                  .arg(unsavedScriptFile()));
    window->close();
}

QTEST_MAIN(tst_SessionEnd)
#include "tst_sessionend.moc"
