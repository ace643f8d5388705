// SPDX-License-Identifier: Apache-2.0
// The installation tab in the real main window on real store files: the
// source and name prompts, the event boxes and the routing box, the picker
// walk with its messages, the confirmation, installing over one and several
// folders with a failure among them, the log entries, the refreshed tree and
// the installed agent's script in the preview.
#include "agents/frmschedule.h"
#include "agents/installtab.h"
#include "agents/scheduletext.h"
#include "agents/schedulewordslabel.h"
#include "browse/browser.h"
#include "browse/frmfolder.h"
#include "grids/grid.h"
#include "platform/os/eventlog.h"
#include "ui/nodekinds.h"
#include "platform/store/events.h"
#include "platform/faults.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/modaldriver.h"
#include "ui/nodekinds.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

// The line ends are CRLF here, while the preview gives its text back with plain LF, so a test that
// compares the two has to convert first, as oneTargetInstallsAndShowsTheAgent does.
const QString kAgentBody = QStringLiteral("Sub Folder_OnMessageCreated\r\n    Script.Response = \"hi\"\r\nEnd Sub");

// Friday 18 December 2026, 9:05 AM: the clock of the words beside the
// schedule button and of the words made from what was written.
QDateTime fixedNow()
{
    // A fixed moment keeps the expected words constant. At 9:05 the next full hour is 10:00, a
    // 7:00 AM run on this Friday is already past, and a 9:30 PM run is still to come; the expected
    // texts in the data rows rest on these three facts.
    return QDateTime(QDate(2026, 12, 18), QTime(9, 5));
}

// A binding's schedule as the record it was written from.
ScheduleSpec readBack(const Schedule &s)
{
    // The values are matched by position, and three of them are times that went through the same
    // conversion, so swapping At, StartTime and EndTime would still compile and only show as wrong
    // words.
    return {valueFromDateTime(s.At()),        s.Days(),       valueFromDateTime(s.StartTime()),
            valueFromDateTime(s.EndTime()),   s.interval(),   s.Type()};
}

// What a user does in the schedule dialog before installing.
enum class Looking { NeverOpened, DailyTyped, WeeklyThenCancel, WeeklyThenCloseBox, WeeklyThenEsc };

} // namespace

// Qt Test keeps the cells of a data table as QVariant, so the enum has to be a known metatype
// before addColumn and QFETCH can use it. The macro must stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Looking)

class tst_InstallTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function and again before each data row, so a row never
    // starts with what an earlier one left in the window, the store or the log.
    void init();
    void cleanup();
    void controlsAsDesigned();
    void chooseSourceAndName();
    void cancelledPromptsEmptyBothBoxes();
    // Qt Test pairs this slot with the one of the same name without _data and runs that one once
    // for each row. Renaming one of them means renaming both.
    void aSourceWithErrorsAsksFirst_data();
    void aSourceWithErrorsAsksFirst();
    void emptyInputIsRefused();
    void oneTargetInstallsAndShowsTheAgent();
    void threeTargetsWithTheSecondFailing();
    void noEventBoxAsksAndInstallsAnInactiveAgent();
    void routingAgent();
    void scheduledWithTheDialogNeverOpened();
    void scheduleButtonOpensTheDialog();
    void whatIsInstalledIsWhatWasShown_data();
    void whatIsInstalledIsWhatWasShown();
    void mixedPickerSelection();
    void cancelledPickerEmptiesTheList();
    void targetWithoutRightsIsLogged();

private:
    // The search covers the whole main window and needs both the object name and the type to
    // match. On a miss it warns with the name and returns null, which most callers dereference at
    // once, so the warning is the last clue before a crash.
    template<typename T> T *tab(const char *name) const
    {
        T *w = m_window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }
    bool open();
    void chooseScript(const QString &name = QStringLiteral("Auto Reply"));
    // Picks the folders in the picker as a user does: a click on the first,
    // Ctrl+Click on the others, then OK (or Cancel).
    void pick(const QStringList &keys, bool ok = true);
    QStringList agentsBelow(const QString &folderKey) const;
    Binding lastBinding(const QString &folderId) const;
    // Opens the schedule dialog with the tab's button and runs `act` on it.
    void inScheduleDialog(std::function<void(QWidget *)> act);
    QString scheduleWords() const;

    // One test object serves the whole run, so these members outlive a single test and init has to
    // replace them. The prompter is declared before its installer, which was given a reference to
    // it, and is therefore destroyed after it.
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
    // The directory lasts as long as the test object, so script files from earlier tests stay in
    // it; opening them with WriteOnly truncates them and gives each test fresh content.
    QTemporaryDir m_files;
    QString m_source;
    // m_pub and m_mailbox hold store names, which serve as tree keys. The others hold folder ids,
    // which serve both as tree keys and as the ids that the session opens folders by.
    QString m_pub, m_mailbox, m_inbox, m_favorites, m_sales, m_orders, m_hr;
};

void tst_InstallTab::init()
{
    // Faults, the event log file and gSchedule live outside the window and the fixture, so they
    // are reset by hand. Tests compare exact log sizes, and one entry left over would break them.
    Faults::clearAll();
    QFile::remove(eventLogFile());
    // Some tests change this global through the dialog or directly, for example to an interval of
    // 45, and the next test must not inherit that.
    gSchedule = defaultSchedule();
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_fixture = std::make_unique<StoreFixture>();
    const auto mailbox = m_fixture->store("Mailbox - Test User");
    m_mailbox = "Mailbox - Test User";
    m_inbox = m_fixture->folder(mailbox.rootId, "Inbox");
    const auto pub = m_fixture->store("Public Folders");
    m_pub = "Public Folders";
    // The 0 matters: HR is made with it too, and the picker is expected to refuse HR for missing
    // permissions. Sales and Orders leave the argument out and are accepted as targets.
    m_favorites = m_fixture->folder(pub.rootId, "Favorites", 0);
    m_sales = m_fixture->folder(pub.rootId, "Sales");
    // Orders lies inside Sales, so the tree lists it after Sales, and it is also a child of Sales
    // that is not an agent. Tests depend on both.
    m_orders = m_fixture->folder(m_sales, "Orders");
    m_hr = m_fixture->folder(pub.rootId, "HR", 0);
    // The folders are all described before install(). A change made to the store later has to be
    // followed by commit(), as in targetWithoutRightsIsLogged.
    m_fixture->install();

    // The upper-case extension is deliberate input: the confirmation shows the path in lower case
    // while the source box keeps it as chosen, and a path already in lower case could not tell the
    // two apart.
    m_source = m_files.filePath("Auto Reply.VBS");
    QFile file(m_source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The content reaches the disk when the local QFile is destroyed at the end of init, before a
    // test function opens it through the tab.
    file.write(StoreFixture::script(kAgentBody).toUtf8());
}

void tst_InstallTab::cleanup()
{
    // Faults and dialog steps that a failed test left unused are dropped before the window is
    // taken down, so they cannot act during the teardown or in the next test.
    Faults::clearAll();
    ModalDriver::clear();
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    // This check comes last because a failing QVERIFY2 returns at once; by now the teardown call
    // has been made. The returned lines become the failure text.
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

// The result is a bool so that tests can write QVERIFY(open()). A QVERIFY inside a helper would
// return from the helper alone and let the test run on without a usable window.
bool tst_InstallTab::open()
{
    // The logon comes before the window is built, since frmMain is handed the globals and
    // Form_Load works on them.
    logOnAsStartUpDoes();
    m_window = std::make_unique<frmMain>(globals());
    if (!m_window->Form_Load())
        return false;
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return false;
    auto *tabs = m_window->findChild<QTabWidget *>("SSTab1");
    tabs->setCurrentIndex(1);
    // A tab page is visible only while it is the current one in a shown window, so this also
    // proves that index 1 really is the installation tab.
    return tab<InstallTab>("installTab") && tab<InstallTab>("installTab")->isVisible();
}

// Both answers are queued before the click, because the click handler asks its questions before
// mouseClick returns. The order must be the file first and then the name, as the tab asks them.
void tst_InstallTab::chooseScript(const QString &name)
{
    m_prompter.expectOpenFile(m_source);
    m_prompter.expectInput(name);
    QTest::mouseClick(tab<QPushButton>("cmdScript"), Qt::LeftButton);
}

// The step is registered first and the button clicked last: the click does not return until the
// picker has closed, so code after it could not operate the dialog. By the time pick returns, the
// target grid has its final rows.
void tst_InstallTab::pick(const QStringList &keys, bool ok)
{
    ModalDriver::whenModal([keys, ok](QWidget *window) {
        auto *picker = qobject_cast<frmFolder *>(window);
        QVERIFY(picker);
        KeyedTree *tree = picker->tree();
        // A row under a collapsed parent has no valid rectangle to click, so both stores are
        // opened first.
        for (const QString &store : {QStringLiteral("Mailbox - Test User"), QStringLiteral("Public Folders")})
            tree->setExpanded(store, true);
        bool first = true;
        for (const QString &key : keys) {
            tree->scrollTo(tree->indexOfKey(key));
            // The rectangle is read after scrollTo, because it is in viewport coordinates and
            // scrolling moves it. On a failure QVERIFY2 leaves the lambda alone, before the OK or
            // Cancel click.
            const QRect rect = tree->visualRect(tree->indexOfKey(key));
            QVERIFY2(rect.isValid(), qPrintable(key));
            // The plain first click replaces whatever the picker had selected, and the Ctrl clicks
            // add to it. With Ctrl on the first click too, an earlier selection would stay in the
            // result.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton,
                              first ? Qt::NoModifier : Qt::ControlModifier,
                              QPoint(rect.left() + 30, rect.center().y()));
            first = false;
        }
        ModalDriver::clickButton(window, ok ? "cmdOK" : "cmdCancel");
    });
    QTest::mouseClick(tab<QPushButton>("cmdFolder"), Qt::LeftButton);
}

// Looks at direct children only and tells agents from subfolders by their image. That is why Sales
// can count 0 agents while Orders, a child of Sales, holds one.
QStringList tst_InstallTab::agentsBelow(const QString &folderKey) const
{
    QStringList agents;
    for (const QString &key : m_window->tree()->childKeys(folderKey)) {
        if (node::isAgent(m_window->tree()->image(key)))
            agents << key;
    }
    return agents;
}

// Reads the binding from the folder itself, not from the tree, so it shows what was written. Items
// count from 1: with three bindings Item(3) is the newest. A folder without bindings gives a
// default Binding, whose isNull() tests can check.
Binding tst_InstallTab::lastBinding(const QString &folderId) const
{
    Session &session = *globals().gSession;
    const Bindings b = globals().gEvents->OpenBoundFolder(session.GetFolder(folderId, {}), true).bindings();
    return b.Count() ? b.Item(qint16(b.Count())) : Binding();
}

void tst_InstallTab::controlsAsDesigned()
{
    QVERIFY(open());
    const QList<QPair<const char *, QString>> captions{
        {"chkRouting", "&Routing Agent"},       {"cmdSchedule", "Sc&hedule..."},
        {"cmdScript", "Select Sourc&e Script"}, {"cmdFolder", "Select Target &Folder"},
        {"cmdInstall", "&Install Agent"}};
    // The lookup asks for the common base QAbstractButton, so the check box and the push buttons
    // can share one table. The ampersands are part of text() and thus fix the keyboard mnemonics
    // as well.
    for (const auto &[name, caption] : captions)
        QCOMPARE(tab<QAbstractButton>(name)->text(), caption);
    QCOMPARE(tab<QGroupBox>("fraWhen")->title(), QString("&When the following events occur:"));
    // Being children of the frame matters: Qt disables children along with their parent, which is
    // how routing locks the four boxes at once.
    for (const char *box : {"chkScheduled", "chkNew", "chkUpdate", "chkDelete"})
        QCOMPARE(tab<QCheckBox>(box)->parentWidget(), tab<QGroupBox>("fraWhen"));
    QVERIFY(!tab<QLineEdit>("txtSource")->isEnabled());
    QVERIFY(!tab<QLineEdit>("txtAgentName")->isEnabled());
    QVERIFY(!tab<QPushButton>("cmdSchedule")->isEnabled());
    QCOMPARE(tab<QLabel>("lblTargets")->text(), QString("Target Folders:"));
    auto *grid = tab<Grid>("SSDBTarget");
    const GridModel *rows = grid->rows();
    // The folder path shows; the folder itself is each row's object, in no
    // column, hidden or not.
    QCOMPARE(rows->columnCount(), 1);
    QVERIFY(!grid->isColumnHidden(0));
}

void tst_InstallTab::chooseSourceAndName()
{
    QVERIFY(open());
    chooseScript();
    QCOMPARE(tab<QLineEdit>("txtSource")->text(), m_source);
    QCOMPARE(tab<QLineEdit>("txtAgentName")->text(), QString("Auto Reply"));
    // Prompts are recorded in the order they were asked, so 0 is the file dialog and 1 the name
    // box.
    const RecordedPrompt &file = m_prompter.prompts().at(0);
    QCOMPARE(file.kind, RecordedPrompt::Kind::OpenFile);
    QCOMPARE(file.file.title, QString("Open Exchange Scripting Agent"));
    QCOMPARE(file.file.filter,
             QString("Text Files (*.txt)|*.txt|VBScript Files(*.vbs)|*.vbs|All Files (*.*)|*.*"));
    QCOMPARE(file.file.filterIndex, 2);
    QCOMPARE(file.file.fileName, QString("New Agent.vbs"));
    QCOMPARE(file.file.initialDir, QCoreApplication::applicationDirPath());
    QVERIFY(file.file.mustExist);
    const RecordedPrompt &name = m_prompter.prompts().at(1);
    QCOMPARE(name.input.prompt, QString("Agent Name:"));
    QCOMPARE(name.input.title, QString("Agent Name for Script"));
    QCOMPARE(name.input.defaultText, QString("New Agent"));
    // The samples the build copies beside the program are there to be found.
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + "/samples/Auto Reply.vbs"));
}

// Both boxes are filled before each cancel, so finding them empty proves that they were cleared.
// First the name prompt is cancelled after a file was picked, then the file dialog itself.
void tst_InstallTab::cancelledPromptsEmptyBothBoxes()
{
    QVERIFY(open());
    chooseScript();
    m_prompter.expectOpenFile(m_source);
    m_prompter.expectInput(std::nullopt);
    QTest::mouseClick(tab<QPushButton>("cmdScript"), Qt::LeftButton);
    QCOMPARE(tab<QLineEdit>("txtSource")->text(), QString());
    QCOMPARE(tab<QLineEdit>("txtAgentName")->text(), QString());

    chooseScript();
    // No name answer is queued here: once the file dialog is cancelled, the name must not be
    // asked.
    m_prompter.expectOpenFile(std::nullopt);
    QTest::mouseClick(tab<QPushButton>("cmdScript"), Qt::LeftButton);
    QCOMPARE(tab<QLineEdit>("txtSource")->text(), QString());
    QCOMPARE(tab<QLineEdit>("txtAgentName")->text(), QString());
    QVERIFY(m_prompter.verifyAllConsumed());
}

void tst_InstallTab::aSourceWithErrorsAsksFirst_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("Yes goes on to the name") << true;
    QTest::newRow("No leaves both boxes empty") << false;
}

// A script with errors is caught when it is chosen, before its name is
// asked and long before the installation's own questions.
void tst_InstallTab::aSourceWithErrorsAsksFirst()
{
    QFETCH(bool, goOn);
    QVERIFY(open());
    const QString broken = m_files.filePath("Broken.vbs");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<SCRIPT RunAt=Server Language=VBScript>\r\n"
               "Sub Folder_OnMessageCreated\r\n"
               "    If x Then\r\n"
               "    Next\r\n"
               "    Loop\r\n"
               "    x = \"open\r\n"
               "End Sub\r\n"
               "</SCRIPT>\r\n");
    // Closing flushes the buffer, so that the tab finds the whole script on disk when it reads the
    // file.
    file.close();

    m_prompter.expectOpenFile(broken);
    m_prompter.expectMessage(goOn ? PromptAnswer::Yes : PromptAnswer::No);
    // A name is expected only after Yes. After No, verifyAllConsumed below would report an answer
    // that was queued and not used.
    if (goOn)
        m_prompter.expectInput(QString("Broken"));
    QTest::mouseClick(tab<QPushButton>("cmdScript"), Qt::LeftButton);

    QCOMPARE(m_prompter.messageTexts(),
             QStringList{"Broken.vbs has 4 errors:\r"
                         "Line 3: This If has no End If\r"
                         "Line 4: Next without a For\r"
                         "Line 5: Loop without a Do\r"
                         "and 1 more\r"
                         "Continue?"});
    // Index 1 puts the question right after the file dialog. No is the default button, so pressing
    // Enter by habit does not accept a broken script.
    const RecordedPrompt &question = m_prompter.prompts().at(1);
    QCOMPARE(question.icon, PromptIcon::Question);
    QCOMPARE(question.buttons, PromptButtons::YesNo);
    QCOMPARE(question.defaultButton, PromptAnswer::No);
    QCOMPARE(tab<QLineEdit>("txtSource")->text(), goOn ? broken : QString());
    QCOMPARE(tab<QLineEdit>("txtAgentName")->text(), goOn ? QString("Broken") : QString());
    QVERIFY(m_prompter.verifyAllConsumed());

    // A clean script asks nothing more than it always did.
    m_prompter.clear();
    chooseScript();
    // Two prompts are the file and the name, so no question about errors came between them.
    QCOMPARE(m_prompter.prompts().size(), 2);
    QCOMPARE(tab<QLineEdit>("txtSource")->text(), m_source);
}

void tst_InstallTab::emptyInputIsRefused()
{
    QVERIFY(open());
    // Routing ticks all the event boxes, yet the refusal must be the same with and without it. The
    // prompter is cleared in each round because messageTexts gathers the messages since the last
    // clear.
    for (bool routing : {false, true}) {
        tab<QCheckBox>("chkRouting")->setChecked(routing);
        m_prompter.clear();
        m_prompter.expectMessage(PromptAnswer::Ok);
        QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
        QCOMPARE(m_prompter.messageTexts(),
                 QStringList({"Must specify source script, agent name, and target folder(s)."}));
        QCOMPARE(m_prompter.last().icon, PromptIcon::Critical);
    }
    // Refused input must not reach the log, which is kept for installations that were tried.
    QVERIFY(readEventLog().isEmpty());
}

void tst_InstallTab::oneTargetInstallsAndShowsTheAgent()
{
    QVERIFY(open());
    chooseScript();
    QTest::mouseClick(tab<QCheckBox>("chkNew"), Qt::LeftButton);
    QString statusWhilePicking, caption;
    bool multi = false;
    // This test writes its own step instead of calling pick, because the title, the status text
    // and the selection mode can be read only while the picker is open. Capturing by reference
    // works since the step runs inside the click below, while the locals still exist.
    ModalDriver::whenModal([&](QWidget *window) {
        statusWhilePicking = m_window->statusText();
        caption = window->windowTitle();
        multi = static_cast<frmFolder *>(window)->tree()->selectionMode()
            == QAbstractItemView::ExtendedSelection;
        static_cast<frmFolder *>(window)->tree()->select(m_sales);
        ModalDriver::clickButton(window, "cmdOK");
    });
    QTest::mouseClick(tab<QPushButton>("cmdFolder"), Qt::LeftButton);
    QCOMPARE(caption, QString("Select Multiple Folders"));
    QCOMPARE(statusWhilePicking, QString("Use Ctrl + Click to select a range of folders"));
    QVERIFY(multi);
    QCOMPARE(m_window->statusText(), QString("Ready"));
    auto *grid = tab<Grid>("SSDBTarget");
    const GridModel *rows = grid->rows();
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->cell(0, 0), QString("\\Public Folders\\Sales"));
    // The row carries the folder id together with the tag that the main tree holds for that
    // folder, so the installation can find the folder without parsing the displayed path.
    QCOMPARE(rows->object(0), (RowObject{m_sales, m_window->tree()->tag(m_sales)}));
    QCOMPARE(rows->index(0, 0).data(GridModel::EntryIdRole).toString(), m_sales);

    m_prompter.expectMessage(PromptAnswer::Yes);
    m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
    QCOMPARE(m_prompter.messageTexts(),
             QStringList({"Install " + m_source.toLower() + "\ras agent 'Auto Reply' in \r"
                          "\\Public Folders\\Sales?",
                          "Agent installed OK in target folder(s)."}));
    // Prompts 0 and 1 were the file and the name, so 2 is the confirmation and the last one is the
    // result message.
    const RecordedPrompt &confirm = m_prompter.prompts().at(2);
    QCOMPARE(confirm.icon, PromptIcon::Question);
    QCOMPARE(confirm.buttons, PromptButtons::YesNo);
    QCOMPARE(confirm.defaultButton, PromptAnswer::Yes);
    QCOMPARE(m_prompter.last().icon, PromptIcon::Information);
    QCOMPARE(m_window->statusText(), QString("Ready"));

    // The tree was rebuilt: the agent is there, with the script image, and
    // selecting it shows its script.
    const QStringList agents = agentsBelow(m_sales);
    // The keys are read after the installation because the rebuilt tree is the one that contains
    // the new agent.
    QCOMPARE(agents.size(), 1);
    QCOMPARE(m_window->tree()->text(agents[0]), QString("Auto Reply"));
    QCOMPARE(m_window->tree()->image(agents[0]), node::ScriptAgent);
    QCOMPARE(m_window->tree()->image(m_sales), node::FolderWithAgents);
    m_window->browser()->GotoNode(agents[0]);
    QCOMPARE(m_window->preview()->toPlainText(),
             StoreFixture::script(kAgentBody).replace("\r\n", "\n"));
    // The mask has one bit for each event box: chkNew alone gives 2, chkScheduled alone gives 1,
    // and all four give 15.
    QCOMPARE(lastBinding(m_sales).EventMask(), qint16(2));

    const QList<EventLogEntry> log = readEventLog();
    QCOMPARE(log.size(), 1);
    // The comparison uses the end of the text, since something stands before the agent name that
    // this test does not fix.
    QVERIFY(log[0].text.endsWith(" Auto Reply installed in \\Public Folders\\Sales"));
}

void tst_InstallTab::threeTargetsWithTheSecondFailing()
{
    QVERIFY(open());
    chooseScript();
    QTest::mouseClick(tab<QCheckBox>("chkUpdate"), Qt::LeftButton);
    // The click order differs on purpose from the tree order of Inbox, Sales, Orders, so the rows
    // checked below show which of the two the grid follows.
    pick({m_orders, m_inbox, m_sales});
    auto *grid = tab<Grid>("SSDBTarget");
    const GridModel *rows = grid->rows();
    QCOMPARE(rows->rowCount(), 3);
    // In the order the tree lists them, not the order they were clicked.
    QCOMPARE(rows->cell(0, 0), QString("\\Mailbox - Test User\\Inbox"));
    QCOMPARE(rows->cell(1, 0), QString("\\Public Folders\\Sales"));
    QCOMPARE(rows->cell(2, 0), QString("\\Public Folders\\Sales\\Orders"));

    // With the closing 1, 1 the first save passes, the second fails and the third passes again.
    // The rows run Inbox, Sales, Orders, so the failure falls on Sales. Changing the picked
    // folders moves it to another one.
    Faults::set("Binding.SaveChanges",
                MapiError(err::CallFailed, "MSExchange.Events", "The server refused the binding."), 1, 1);
    m_prompter.expectMessage(PromptAnswer::Yes);
    m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
    const QStringList texts = m_prompter.messageTexts();
    QCOMPARE(texts.size(), 2);
    // With several targets the confirmation names the first row alone and covers the rest with one
    // phrase.
    QCOMPARE(texts[0], "Install " + m_source.toLower() + "\ras agent 'Auto Reply' in \r"
                       "\\Mailbox - Test User\\Inbox\rand additional selected folders?");
    QCOMPARE(texts[1], "Errors occurred during agent installation.\r"
                       "Please consult the application error log.\r"
                       "The log is kept in " + eventLogFile() + ".");
    QCOMPARE(m_prompter.last().icon, PromptIcon::Critical);

    const QList<EventLogEntry> log = readEventLog();
    // There is one entry per target in row order, and the entry for Orders after the failure shows
    // that a failing folder does not stop the ones behind it.
    QCOMPARE(log.size(), 3);
    QCOMPARE(log[0].type, EventType::Information);
    QCOMPARE(log[1].type, EventType::Error);
    QCOMPARE(log[2].type, EventType::Information);
    QVERIFY(log[0].text.endsWith(" Auto Reply installed in \\Mailbox - Test User\\Inbox"));
    // The number is err::CallFailed written as a signed 32-bit decimal: 0x80004005 becomes
    // -2147467259.
    QVERIFY(log[1].text.endsWith(" Auto Reply installation failure. MSExchange.Events Error#: "
                                 "-2147467259 Description: The server refused the binding."));
    QVERIFY(log[2].text.endsWith(" Auto Reply installed in \\Public Folders\\Sales\\Orders"));
    // The tree was refreshed: the two agents that went in are in it.
    QCOMPARE(agentsBelow(m_inbox).size(), 1);
    QCOMPARE(agentsBelow(m_sales).size(), 0);
    QCOMPARE(agentsBelow(m_orders).size(), 1);
}

void tst_InstallTab::noEventBoxAsksAndInstallsAnInactiveAgent()
{
    QVERIFY(open());
    chooseScript("Idle");
    pick({m_sales});
    // Answering No must end the attempt before the confirmation, so one answer is enough, and the
    // binding checked below must still be null.
    m_prompter.expectMessage(PromptAnswer::No);
    QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
    QCOMPARE(m_prompter.last().text,
             QString("You have not selected any events to run for this agent. Continue?"));
    QCOMPARE(m_prompter.last().defaultButton, PromptAnswer::No);
    QCOMPARE(m_prompter.last().icon, PromptIcon::Question);
    QVERIFY(lastBinding(m_sales).isNull());

    // The three answers are for the question about events, the confirmation and the result. The
    // script and the folder are not chosen again, which shows that the earlier No left them in
    // place.
    m_prompter.expectMessage(PromptAnswer::Yes);
    m_prompter.expectMessage(PromptAnswer::Yes);
    m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
    const Binding b = lastBinding(m_sales);
    QVERIFY(!b.isNull());
    QVERIFY(!b.Active());
    QCOMPARE(b.EventMask(), qint16(0));
}

void tst_InstallTab::routingAgent()
{
    QVERIFY(open());
    QTest::mouseClick(tab<QCheckBox>("chkRouting"), Qt::LeftButton);
    // Routing ticks all four boxes and locks the frame around them, so the user cannot take a
    // single event away from a routing agent.
    for (const char *box : {"chkScheduled", "chkNew", "chkUpdate", "chkDelete"})
        QVERIFY(tab<QCheckBox>(box)->isChecked());
    QVERIFY(!tab<QGroupBox>("fraWhen")->isEnabled());
    // The button can be enabled while the frame is disabled only because it is not a child of that
    // frame; moved into it, Qt would disable it too.
    QVERIFY(tab<QPushButton>("cmdSchedule")->isEnabled());

    m_prompter.expectOpenFile(m_source);
    m_prompter.expectInput(QString("Routing Agent"));
    QTest::mouseClick(tab<QPushButton>("cmdScript"), Qt::LeftButton);
    QCOMPARE(m_prompter.prompts().at(0).file.title, QString("Open Exchange Routing Agent"));
    QCOMPARE(m_prompter.prompts().at(0).file.fileName, QString("Routing.vbs"));
    QCOMPARE(m_prompter.prompts().at(1).input.title, QString("Agent Name for Route"));
    QCOMPARE(m_prompter.prompts().at(1).input.defaultText, QString("Routing Agent"));

    pick({m_orders});
    m_prompter.expectMessage(PromptAnswer::Yes);
    m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
    const Binding b = lastBinding(m_orders);
    QVERIFY(b.Active());
    // 15 is all four event bits together: 1 for scheduled, 2 for new, and 12 for update and
    // delete.
    QCOMPARE(b.EventMask(), qint16(15));
    QCOMPARE(b.HandlerClassID(), kRoutingHandlerClassId);
    // value(0) gives an empty key when there is no agent, where at(0) would stop the program, so a
    // missing agent shows up as a failed comparison.
    QCOMPARE(m_window->tree()->image(agentsBelow(m_orders).value(0)), node::RoutingAgent);

    // Unchecking gives the frame back and clears the boxes.
    QTest::mouseClick(tab<QCheckBox>("chkRouting"), Qt::LeftButton);
    QVERIFY(tab<QGroupBox>("fraWhen")->isEnabled());
    for (const char *box : {"chkScheduled", "chkNew", "chkUpdate", "chkDelete"})
        QVERIFY(!tab<QCheckBox>(box)->isChecked());
    QVERIFY(!tab<QPushButton>("cmdSchedule")->isEnabled());
}

// As with pick, the step is set up before the click that opens the dialog. The ran flag catches a
// button that opens nothing: without it, act would be skipped silently and the test would go on
// with an unchanged schedule.
void tst_InstallTab::inScheduleDialog(std::function<void(QWidget *)> act)
{
    auto step = ModalDriver::whenModal(std::move(act));
    QTest::mouseClick(tab<QPushButton>("cmdSchedule"), Qt::LeftButton);
    QVERIFY(step->ran);
}

QString tst_InstallTab::scheduleWords() const
{
    return tab<QLabel>("lblScheduleWords")->text();
}

// Ticked and never opened: the dialog would show every hour all day, the
// words beside the button say so, and that is what the binding gets.
void tst_InstallTab::scheduledWithTheDialogNeverOpened()
{
    QVERIFY(open());
    // The clock is set before the box is ticked, because ticking makes the words, and those name
    // the next runs counted from now.
    tab<InstallTab>("installTab")->scheduleWords()->setClock(fixedNow);
    QCOMPARE(scheduleWords(), QString());
    gSchedule.intInterval = 45; // left over from an earlier edit
    QTest::mouseClick(tab<QCheckBox>("chkScheduled"), Qt::LeftButton);
    // Ticking the box puts the default back, so the 45 set above must not survive; the binding
    // below accordingly gets 60.
    QCOMPARE(gSchedule, defaultSchedule());
    QVERIFY(tab<QPushButton>("cmdSchedule")->isEnabled());
    // Counted from 9:05, the hourly runs that started at midnight come next at 10:00, 11:00 and
    // 12:00.
    QCOMPARE(scheduleWords(), QString("Every hour all day; next: 10:00 AM, 11:00 AM, 12:00 PM"));
    chooseScript("Ticker");
    pick({m_sales});
    m_prompter.expectMessage(PromptAnswer::Yes);
    m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
    const Binding b = lastBinding(m_sales);
    QCOMPARE(b.EventMask(), qint16(1));
    QCOMPARE(b.schedule().Type(), qint16(1));
    QCOMPARE(b.schedule().interval(), qint16(60));
    // All day is stored as 0:00 to 23:59, with an interval of 60 minutes.
    QCOMPARE(b.schedule().StartTime().time(), QTime(0, 0));
    QCOMPARE(b.schedule().EndTime().time(), QTime(23, 59));

    // Unticked, the schedule is not written, and no words stand beside it.
    QTest::mouseClick(tab<QCheckBox>("chkScheduled"), Qt::LeftButton);
    QCOMPARE(scheduleWords(), QString());
}

void tst_InstallTab::scheduleButtonOpensTheDialog()
{
    QVERIFY(open());
    QTest::mouseClick(tab<QCheckBox>("chkScheduled"), Qt::LeftButton);
    auto step = ModalDriver::whenModal([](QWidget *window) {
        QCOMPARE(window->objectName(), QString("frmSchedule"));
        QTest::mouseClick(window->findChild<QRadioButton *>("optDaily"), Qt::LeftButton);
        ModalDriver::clickButton(window, "cmdOK");
    });
    QTest::mouseClick(tab<QPushButton>("cmdSchedule"), Qt::LeftButton);
    QVERIFY(step->ran);
    // OK in the dialog changes the global gSchedule, and the installation writes the binding from
    // the same choice. A daily schedule arrives there as type 2, where the hourly default gave 1.
    QCOMPARE(gSchedule.intScheduleType, schedule::Daily);
    chooseScript("Nightly");
    pick({m_sales});
    m_prompter.expectMessage(PromptAnswer::Yes);
    m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
    QCOMPARE(lastBinding(m_sales).schedule().Type(), qint16(2));
}

void tst_InstallTab::whatIsInstalledIsWhatWasShown_data()
{
    QTest::addColumn<Looking>("looking");
    QTest::addColumn<QString>("words");
    // The expected words follow from the clock, Friday 12/18 at 9:05 AM. Daily at 9:30 PM still
    // runs today, so its first time carries no date. Weekly at 7:00 AM has missed today, so it
    // starts on Monday 12/21, and Friday comes next on 12/25.
    QTest::newRow("never opened") << Looking::NeverOpened
                                  << "Every hour all day; next: 10:00 AM, 11:00 AM, 12:00 PM";
    QTest::newRow("daily, the time typed")
        << Looking::DailyTyped
        << "Every day at 9:30 PM; next: 9:30 PM, Sat 12/19 9:30 PM, Sun 12/20 9:30 PM";
    const QString weekly =
        "Every Mon and Fri at 7:00 AM; next: Mon 12/21 7:00 AM, Fri 12/25 7:00 AM, Mon 12/28 7:00 AM";
    QTest::newRow("weekly, then looked at and cancelled") << Looking::WeeklyThenCancel << weekly;
    QTest::newRow("weekly, then looked at and closed") << Looking::WeeklyThenCloseBox << weekly;
    QTest::newRow("weekly, then looked at and left with Esc") << Looking::WeeklyThenEsc << weekly;
}

// The words beside the button are the schedule the installation writes:
// read back from the new binding, they are the same words.
void tst_InstallTab::whatIsInstalledIsWhatWasShown()
{
    // The schedule goes from the dialog to the words, from the same state into the binding, and
    // back from the binding into words. A difference at one of these steps breaks one of the
    // comparisons with the same expected text.
    QFETCH(Looking, looking);
    QFETCH(QString, words);
    QVERIFY(open());
    tab<InstallTab>("installTab")->scheduleWords()->setClock(fixedNow);
    QTest::mouseClick(tab<QCheckBox>("chkScheduled"), Qt::LeftButton);

    if (looking == Looking::DailyTyped) {
        inScheduleDialog([](QWidget *w) {
            QTest::mouseClick(w->findChild<QRadioButton *>("optDaily"), Qt::LeftButton);
            auto *at = w->findChild<QLineEdit *>("DTPickerAT");
            at->setFocus();
            at->selectAll();
            // The time is typed in the 24-hour form and comes out as 9:30 PM. Focus and selectAll
            // come first so that the typing replaces the old time and does not add to it.
            QTest::keyClicks(at, "21:30");
            ModalDriver::clickButton(w, "cmdOK");
        });
    } else if (looking != Looking::NeverOpened) {
        inScheduleDialog([](QWidget *w) {
            QTest::mouseClick(w->findChild<QRadioButton *>("optWeekly"), Qt::LeftButton);
            // The weekly days start out ticked, so these clicks clear five of them and leave
            // Monday and Friday.
            for (const char *day : {"chkTues", "chkWed", "chkThur", "chkSat", "chkSun"})
                QTest::mouseClick(w->findChild<QCheckBox *>(day), Qt::LeftButton);
            auto *at = w->findChild<QLineEdit *>("DTPickerAT");
            at->setFocus();
            // Paging goes down once and up eight times in all, which ends at the 07:00 AM that the
            // reopened dialog must show. The time is set here by keys alone, where the daily case
            // types it.
            QTest::keyClick(at, Qt::Key_PageDown);
            QTest::keyClick(at, Qt::Key_PageUp);
            for (int hour = 0; hour < 7; ++hour)
                QTest::keyClick(at, Qt::Key_PageUp);
            ModalDriver::clickButton(w, "cmdOK");
        });
        // The words are checked before the second visit, so that the same check after it shows
        // that merely looking changed nothing.
        QCOMPARE(scheduleWords(), words);
        // Only looking: another kind chosen, then left without OK.
        inScheduleDialog([looking](QWidget *w) {
            // The reopened dialog must start from the accepted weekly schedule. Choosing Hourly
            // then gives it something to discard; without that click, leaving would have no change
            // to lose.
            QVERIFY(w->findChild<QRadioButton *>("optWeekly")->isChecked());
            QCOMPARE(w->findChild<QLineEdit *>("DTPickerAT")->text(), QString("07:00 AM"));
            QTest::mouseClick(w->findChild<QRadioButton *>("optHourly"), Qt::LeftButton);
            if (looking == Looking::WeeklyThenCancel)
                ModalDriver::clickButton(w, "cmdCancel");
            else if (looking == Looking::WeeklyThenEsc)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                QVERIFY(w->close());
        });
    }
    QCOMPARE(scheduleWords(), words);

    chooseScript("Timed");
    pick({m_sales});
    m_prompter.expectMessage(PromptAnswer::Yes);
    m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
    QCOMPARE(m_prompter.messageTexts().last(), QString("Agent installed OK in target folder(s)."));
    // The words list the next runs, so reading back needs the same fixed time as the label; with
    // the real clock the texts would differ.
    QCOMPARE(scheduleInWords(readBack(lastBinding(m_sales).schedule()), fixedNow()), words);
    QCOMPARE(scheduleWords(), words);
}

void tst_InstallTab::mixedPickerSelection()
{
    QVERIFY(open());
    for (int i = 0; i < 3; ++i)
        m_prompter.expectMessage(PromptAnswer::Ok);
    // Five folders are picked and three refused, each with its own message, and the two good ones
    // still reach the grid: a refusal skips one folder and does not drop the selection.
    pick({m_pub, m_favorites, m_hr, m_sales, m_orders});
    QCOMPARE(m_prompter.messageTexts(),
             QStringList({"Agents cannot be installed in folder\r\\Public Folders",
                          "Cannot install agents under Favorites.\rSelect the source folder.",
                          "You do not have permissions to install agents in folder\r\\Public Folders\\HR"}));
    // No script was chosen in this test, so the three refusals are the only prompts recorded and
    // the loop may check them all alike.
    for (const RecordedPrompt &p : m_prompter.prompts()) {
        QCOMPARE(p.icon, PromptIcon::Critical);
        QCOMPARE(p.buttons, PromptButtons::Ok);
    }
    auto *grid = tab<Grid>("SSDBTarget");
    const GridModel *rows = grid->rows();
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->object(0).entryId, m_sales);
    QCOMPARE(rows->object(1).entryId, m_orders);
}

void tst_InstallTab::cancelledPickerEmptiesTheList()
{
    QVERIFY(open());
    pick({m_sales, m_orders});
    QCOMPARE(tab<Grid>("SSDBTarget")->rows()->rowCount(), 2);
    // Sales is clicked again before Cancel, so an empty list shows that neither the new selection
    // nor the two earlier rows are kept.
    pick({m_sales}, false);
    QCOMPARE(tab<Grid>("SSDBTarget")->rows()->rowCount(), 0);
    QCOMPARE(m_window->statusText(), QString("Ready"));
}

void tst_InstallTab::targetWithoutRightsIsLogged()
{
    QVERIFY(open());
    chooseScript();
    QTest::mouseClick(tab<QCheckBox>("chkNew"), Qt::LeftButton);
    pick({m_sales});
    // The rights went away after the folder was picked.
    m_fixture->builder().setAccess(m_sales, StoreFixture::kDefaultUser, 0);
    m_fixture->commit();
    m_prompter.expectMessage(PromptAnswer::Yes);
    m_prompter.expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(tab<QPushButton>("cmdInstall"), Qt::LeftButton);
    QVERIFY(m_prompter.last().text.startsWith("Errors occurred during agent installation."));
    const QList<EventLogEntry> log = readEventLog();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].type, EventType::Error);
    QVERIFY2(log[0].text.contains(" Auto Reply installation failure. ")
                 && log[0].text.contains(" Error#: 70 Description: "),
             qPrintable(log[0].text));
    // The failed installation must leave nothing behind, so the folder is opened afresh and its
    // hidden messages are counted.
    QCOMPARE(globals().gSession->GetFolder(m_sales, {}).HiddenMessages().Count(), 0);
}

// The macro makes the QApplication the widgets need and runs the slots on a single object. The moc
// file is included after it because the Q_OBJECT class is declared in this source file and not in
// a header.
QTEST_MAIN(tst_InstallTab)
#include "tst_installtab.moc"
