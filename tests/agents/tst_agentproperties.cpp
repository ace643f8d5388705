// SPDX-License-Identifier: Apache-2.0
// Agent Properties and New Script on a real store: the dialog as it opens
// for an agent's mask, name, handler and schedule; OK's questions and what
// it saves (nothing without a change or on No), the tree rebuilt for a
// rename only, the handler class by node kind, new-agent mode, the schedule
// in words beside its button and the schedule written being that one, and
// the two error boxes.
#include "agents/frmproperties.h"
#include "agents/agenttexts.h"
#include "agents/schedulerecord.h"
#include "agents/scheduletext.h"
#include "agents/schedulewordslabel.h"
#include "agents/scriptversions.h"
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "modaldriver.h"
#include "platform/faults.h"
#include "scriptharness.h"
#include "shell/frmmain.h"
#include "storelistings.h"
#include "testfiles.h"
#include "ui/nodekinds.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace quillon;

namespace {

// A handler class that is neither the routing nor the script one: handlerClassByKind expects its
// agent to be shown as node::OtherAgent, and missingHandlerGivesAnEmptyLabel expects no handler
// name for it.
const QString kOtherClass = QStringLiteral("{0A1B2C3D-1111-2222-3333-444455556666}");
// Compared with the message box text as a whole, so the \r between the two sentences counts as
// much as the words.
const QString kPermissionBox = QStringLiteral(
    "You do not have author or above permission for Event scripting.\r"
    "Please contact your Exchange Administrator.");

// A binding as a session of its own reads it.
struct BindingFacts
{
    // Filled even when no binding matches the id asked for; the other members then keep their
    // defaults.
    int count = 0; // bindings in the folder
    QString name;
    QString subject;
    // No test here expects -1, so a lookup that matched nothing fails a mask comparison instead of
    // passing as a mask of 0.
    qint16 mask = -1;
    bool active = false;
    QString classId;
    ScheduleSpec schedule;
    QString script;
};

// Logs on a new session rather than borrowing the window's, so the result is what reached the
// store and not what the application still holds in memory. An empty entryId means the last
// binding in the folder, which is how a test reads a new agent whose id it cannot know beforehand.
BindingFacts readBinding(const QString &folderId, const QString &storeId, const QString &entryId)
{
    Session session;
    session.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(session);
    const Bindings bindings =
        events->OpenBoundFolder(session.GetFolder(folderId, storeId), true).bindings();
    BindingFacts facts;
    facts.count = bindings.Count();
    // Items are numbered from 1, so the loop includes Count() itself.
    for (int i = 1; i <= bindings.Count(); ++i) {
        const Binding b = bindings.Item(qint16(i));
        // With an empty id and two bindings, i = 1 is skipped and i = 2 is taken. With an id
        // given, the second half is false for each item and the id alone decides.
        if (b.EntryID() != entryId && !(entryId.isEmpty() && i == bindings.Count()))
            continue;
        facts.name = b.Name();
        facts.mask = b.EventMask();
        facts.active = b.Active();
        facts.classId = b.HandlerClassID();
        const Schedule s = b.schedule();
        // Filled by position: at, days, start, end, interval, type. The three times have the same
        // type, so exchanging two of them would still compile. They go through valueFromDateTime
        // so that they can be compared with the values the dialog and gSchedule hold.
        facts.schedule = {valueFromDateTime(s.At()),        s.Days(), valueFromDateTime(s.StartTime()),
                          valueFromDateTime(s.EndTime()), s.interval(), s.Type()};
        // Subject and script are read from the binding's message, the name from the binding
        // itself. A rename has to reach both, which is why the tests compare name and subject
        // separately.
        const Message message = session.GetMessage(b.EntryID());
        facts.subject = message.Subject();
        facts.script = message.fields().Item(PR_EVENT_SCRIPT).Value().toString();
    }
    return facts;
}

// Null, with a warning naming the window, when something other than the properties dialog is
// modal. Callers have to test the result before using it.
frmProperties *asProperties(QWidget *w)
{
    auto *dialog = qobject_cast<frmProperties *>(w);
    if (!dialog)
        qWarning("the modal window is %s, not frmProperties", qPrintable(w->objectName()));
    return dialog;
}

// Finds a widget by object name and type. The callers use the result unchecked, so both must match
// a widget that exists in the dialog.
template<typename T>
T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QString::fromLatin1(name));
}

// The names come in the order of eventBoxes(), not in the order of ticking, so an expected list
// has to follow that order too.
QStringList checkedBoxes(QWidget *w)
{
    QStringList checked;
    for (const EventBox &box : eventBoxes())
        if (w->findChild<QCheckBox *>(box.name)->isChecked())
            checked << box.name;
    return checked;
}

// An agent with a schedule far from the hourly one a newly ticked Scheduled gives, so a schedule
// lost on the way shows up. Times are given in minutes: 9 * 60 = 540 is 9:00 AM, and minutesOfDay
// gives 540 back. The days value 127 has its seven low bits set and reads as "Every day" in words.
// The mask is left to the caller: 1 is Scheduled alone, 9 is Scheduled and Delete.
StoreBuilder::BindingDef dailyAt9(qint16 mask)
{
    StoreBuilder::BindingDef def;
    def.name = QStringLiteral("Morning Digest");
    def.script = StoreFixture::script(QStringLiteral("Sub Folder_OnTimer\nEnd Sub"));
    def.eventMask = mask;
    def.scheduleType = schedule::Daily;
    def.interval = 30;
    def.days = 127;
    def.at = dateTimeFromValue(timeValue(9 * 60));
    def.startTime = dateTimeFromValue(timeValue(8 * 60));
    def.endTime = dateTimeFromValue(timeValue(17 * 60));
    return def;
}

} // namespace

class TestAgentProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, failed ones included. Faults,
    // waiting modal steps and gSchedule outlive a single test, so anything left in them would act
    // on the next one. The last check fails a test that leaves a dialog open.
    void cleanup()
    {
        Faults::clearAll();
        ModalDriver::clear();
        gSchedule = defaultSchedule();
        QVERIFY(!QApplication::activeModalWidget());
    }

    void mask9OpensAndSurvivesARename();
    void maskZeroAsksTheNoEventsQuestionFirst();
    void nothingSaved_data();
    void nothingSaved();
    void eventsOnlyChangeDoesNotRebuildTheTree();
    void handlerClassByKind_data();
    void handlerClassByKind();
    void missingHandlerGivesAnEmptyLabel();
    void emptyNameKeepsTheDialogOpen();
    void bindingGoneAtOpening();
    void agentDeletedElsewhereAtOpening();
    void scheduleLookedAtIsKept_data();
    void scheduleLookedAtIsKept();
    void scheduleWrittenIsTheOneShown();
    void newlyScheduledWithTheDialogNeverOpened();
    void installTabScheduleIsUntouched();
    void permissionDeniedWritesNothing();
    void otherErrorsGoToTheInformationBox();
    void newAgentFromAScriptFile();
    void newAgentKeepsItsEmptyStartAsAVersion();
    void newAgentCancelledThenExistingAgentChanged();
    void newAgentFromAScriptWithErrorsAsksFirst_data();
    void newAgentFromAScriptWithErrorsAsksFirst();

private:
    // Opens the properties of the selected agent from the toolbar, with
    // `act` run on the dialog while it is shown.
    static std::shared_ptr<const ModalStep> openProperties(ScriptHarness &h,
                                                           std::function<void(frmProperties *)> act);
};

// The step is registered before the click because the click opens a modal dialog and comes back
// only once that dialog is closed. So `act` has to end the dialog itself, with OK or Cancel, and
// may capture the test's locals by reference. When another window turns up it is rejected, which
// lets the click return; `ran` is true once the step has been carried out.
std::shared_ptr<const ModalStep>
TestAgentProperties::openProperties(ScriptHarness &h, std::function<void(frmProperties *)> act)
{
    auto step = ModalDriver::whenModal([act](QWidget *w) {
        if (frmProperties *dialog = asProperties(w))
            act(dialog);
        else
            ModalDriver::reject(w);
    });
    h.window().toolButton(QStringLiteral("Agent Properties"))->click();
    return step;
}

// Mask 9 is 1 + 8, the Scheduled and Delete boxes. The agent is opened, only its name is changed,
// and the rest of the binding must come through the save as it was.
void TestAgentProperties::mask9OpensAndSurvivesARename()
{
    ScriptHarness h;
    const QString digest = h.store().agent(h.salesId(), dailyAt9(9));
    START_HARNESS(h);
    h.select(digest);
    // Browser::nodeSelected serves as the sign of a rebuilt tree. The spy is made after h.select,
    // so that the selection made by the test itself is not counted.
    QSignalSpy rebuilt(h.window().browser(), &Browser::nodeSelected);

    // Values are copied out and compared after the dialog has closed. A failing QCOMPARE or
    // QVERIFY inside the lambda returns from the lambda alone, not from the test.
    QStringList checked;
    bool scheduleEnabled = false;
    QString selectedName, caption;
    AgentLabels facts;
    ScheduleSpec opened;
    // Answers are queued before the dialog opens, since OK asks its question while the click in
    // openProperties is still running.
    h.prompts().expectMessage(PromptAnswer::Yes);
    auto step = openProperties(h, [&](frmProperties *d) {
        caption = d->windowTitle();
        checked = checkedBoxes(d);
        scheduleEnabled = d->cmdSchedule()->isEnabled();
        // The selected text equals the whole name, so typing straight after opening replaces it.
        selectedName = d->txtAgentName()->selectedText();
        facts = d->facts();
        opened = d->schedule();
        // Filling the boxes and the name at opening must not count as a change; otherwise OK would
        // ask about an agent nobody touched.
        QVERIFY(!d->blnDirty);
        d->txtAgentName()->setText(QStringLiteral("Evening Digest"));
        QVERIFY(d->blnName);
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    QCOMPARE(caption, QStringLiteral("Agent Properties"));
    QCOMPARE(checked, QStringList({QStringLiteral("chkScheduled"), QStringLiteral("chkDelete")}));
    QVERIFY(scheduleEnabled);
    QCOMPARE(selectedName, QStringLiteral("Morning Digest"));
    QCOMPARE(facts.server, QStringLiteral("EXCHANGE01"));
    QCOMPARE(facts.handler, QStringLiteral("Exchange Scripting Agent"));
    QCOMPARE(facts.createdBy, StoreFixture::kDefaultUser);
    QCOMPARE(facts.modifiedBy, StoreFixture::kDefaultUser);
    QVERIFY(!facts.created.isEmpty());
    QVERIFY(!facts.modified.isEmpty());
    // The schedule comes from the binding, not the reset the box made.
    QCOMPARE(opened.intScheduleType, schedule::Daily);
    QCOMPARE(minutesOfDay(opened.dtAt), 9 * 60);

    QCOMPARE(h.prompts().messageTexts(),
             QStringList{QStringLiteral("Apply changes to 'Evening Digest'?")});
    QCOMPARE(h.prompts().last().defaultButton, PromptAnswer::Yes);
    const BindingFacts saved = readBinding(h.salesId(), h.storeId(), digest);
    QCOMPARE(saved.mask, qint16(9));
    QCOMPARE(saved.name, QStringLiteral("Evening Digest"));
    QCOMPARE(saved.subject, QStringLiteral("Evening Digest"));
    QCOMPARE(saved.schedule.intScheduleType, schedule::Daily);
    QCOMPARE(minutesOfDay(saved.schedule.dtAt), 9 * 60);
    // The harness's own agent and this one: saving under a new name must change the binding in
    // place and not add another.
    QCOMPARE(saved.count, 2);
    // Rebuilt: the tree shows the new name.
    QVERIFY(rebuilt.count() > 0);
    QCOMPARE(h.window().tree()->text(digest), QStringLiteral("Evening Digest"));
    QCOMPARE(h.window().statusText(), QStringLiteral("Ready"));
    QVERIFY(!QApplication::overrideCursor());
}

// An agent with no events ticked gets the no-events question on OK even though nothing was
// changed. No returns to the dialog, and the store must stay as it was.
void TestAgentProperties::maskZeroAsksTheNoEventsQuestionFirst()
{
    ScriptHarness h;
    StoreBuilder::BindingDef idle;
    idle.name = QStringLiteral("Idle");
    idle.eventMask = 0;
    const QString idleId = h.store().agent(h.salesId(), idle);
    START_HARNESS(h);
    h.select(idleId);
    const QString before = storeDump(h.store().storePath());

    // Starts with a text no check box has, so the empty list expected at the end can only come
    // from reading the dialog.
    QStringList checked{QStringLiteral("not read")};
    bool stayedOpen = false;
    h.prompts().expectMessage(PromptAnswer::No);
    auto step = openProperties(h, [&](frmProperties *d) {
        checked = checkedBoxes(d);
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
        // clickButton returns after the question has been answered, so visibility at this point
        // tells whether No kept the dialog open. Cancel then ends it.
        stayedOpen = d->isVisible();
        ModalDriver::clickButton(d, QStringLiteral("cmdCancel"));
    });
    QVERIFY(step->ran);
    QVERIFY(checked.isEmpty());
    QVERIFY(stayedOpen);
    QCOMPARE(h.prompts().messageTexts(), QStringList{kNoEventsQuestion});
    QCOMPARE(h.prompts().last().icon, PromptIcon::Question);
    QCOMPARE(h.prompts().last().defaultButton, PromptAnswer::No);
    QCOMPARE(storeDump(h.store().storePath()), before);
}

void TestAgentProperties::nothingSaved_data()
{
    QTest::addColumn<bool>("change");
    QTest::newRow("OK without a change") << false;
    QTest::newRow("No to the apply question") << true;
}

// Both rows must leave the store dump unchanged and the dialog closed. Here No closes the dialog,
// unlike No to the no-events question, which goes back to it. No agent is selected by the test,
// because the harness starts with its own agent selected.
void TestAgentProperties::nothingSaved()
{
    QFETCH(bool, change);
    ScriptHarness h;
    START_HARNESS(h);
    QSignalSpy rebuilt(h.window().browser(), &Browser::nodeSelected);
    // The dump covers the store as a whole, so it also catches a write to something other than the
    // agent being shown.
    const QString before = storeDump(h.store().storePath());
    if (change)
        h.prompts().expectMessage(PromptAnswer::No);
    auto step = openProperties(h, [&](frmProperties *d) {
        if (change)
            d->txtAgentName()->setText(QStringLiteral("Renamed"));
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(h.prompts().messageTexts().size(), change ? 1 : 0);
    QCOMPARE(storeDump(h.store().storePath()), before);
    QCOMPARE(rebuilt.count(), 0);
}

// Two flags tell the changes apart: blnDirty for any change, blnName for the name. With only the
// first set, OK saves but leaves the tree and its selection alone, since no text in the tree has
// changed.
void TestAgentProperties::eventsOnlyChangeDoesNotRebuildTheTree()
{
    ScriptHarness h;
    START_HARNESS(h);
    QSignalSpy rebuilt(h.window().browser(), &Browser::nodeSelected);
    h.prompts().expectMessage(PromptAnswer::Yes);
    auto step = openProperties(h, [&](frmProperties *d) {
        child<QCheckBox>(d, "chkUpdate")->setChecked(true);
        child<QCheckBox>(d, "chkActive")->setChecked(false);
        QVERIFY(d->blnDirty);
        QVERIFY(!d->blnName);
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    const BindingFacts saved = readBinding(h.salesId(), h.storeId(), h.agentId());
    // The harness's agent starts with 2, the New box; ticking Update adds 4, which makes 6.
    QCOMPARE(saved.mask, qint16(2 + 4));
    QVERIFY(!saved.active);
    QCOMPARE(saved.name, ScriptHarness::kAgentName);
    QCOMPARE(rebuilt.count(), 0);
    QCOMPARE(h.window().tree()->selectedKey(), h.agentId());
}

void TestAgentProperties::handlerClassByKind_data()
{
    QTest::addColumn<QString>("classId");
    QTest::addColumn<int>("kind");
    QTest::newRow("routing agent keeps the routing class") << kRoutingHandlerClassId << node::RoutingAgent;
    QTest::newRow("other handler keeps its class") << kOtherClass << node::OtherAgent;
}

// Saving events must not turn a routing or foreign agent into a scripting one: the class id in the
// binding has to be the one it had before. The tree's image is checked first, to be sure the agent
// was recognised as the kind the row is about.
void TestAgentProperties::handlerClassByKind()
{
    QFETCH(QString, classId);
    QFETCH(int, kind);
    ScriptHarness h;
    StoreBuilder::BindingDef def;
    def.name = QStringLiteral("Approval Route");
    def.handlerClassId = classId;
    const QString id = h.store().agent(h.salesId(), def);
    START_HARNESS(h);
    h.select(id);
    QCOMPARE(h.window().tree()->image(id), kind);

    h.prompts().expectMessage(PromptAnswer::Yes);
    auto step = openProperties(h, [&](frmProperties *d) {
        child<QCheckBox>(d, "chkDelete")->setChecked(true);
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    const BindingFacts saved = readBinding(h.salesId(), h.storeId(), id);
    QCOMPARE(saved.classId, classId);
    // The definition sets no mask, so the 2 is its default; ticking Delete adds 8, which gives 10.
    QCOMPARE(saved.mask, qint16(2 + 8));
}

// A class without a known handler leaves that one label empty. The dialog still opens, and the
// server label is filled as usual.
void TestAgentProperties::missingHandlerGivesAnEmptyLabel()
{
    ScriptHarness h;
    StoreBuilder::BindingDef def;
    def.name = QStringLiteral("Foreign");
    def.handlerClassId = kOtherClass;
    const QString id = h.store().agent(h.salesId(), def);
    START_HARNESS(h);
    h.select(id);
    AgentLabels facts;
    // A preset text tells an empty label read from the dialog apart from one that was never read.
    facts.handler = QStringLiteral("not read");
    auto step = openProperties(h, [&](frmProperties *d) {
        facts = d->facts();
        ModalDriver::clickButton(d, QStringLiteral("cmdCancel"));
    });
    QVERIFY(step->ran);
    QCOMPARE(facts.handler, QString());
    QCOMPARE(facts.server, QStringLiteral("EXCHANGE01"));
}

// An empty name is refused before the apply question: the critical box is the only message, and
// the dialog stays open for another try. Cancel then leaves the store unchanged.
void TestAgentProperties::emptyNameKeepsTheDialogOpen()
{
    ScriptHarness h;
    START_HARNESS(h);
    const QString before = storeDump(h.store().storePath());
    bool stayedOpen = false;
    h.prompts().expectMessage(PromptAnswer::Ok);
    auto step = openProperties(h, [&](frmProperties *d) {
        d->txtAgentName()->clear();
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
        stayedOpen = d->isVisible();
        ModalDriver::clickButton(d, QStringLiteral("cmdCancel"));
    });
    QVERIFY(step->ran);
    QVERIFY(stayedOpen);
    QCOMPARE(h.prompts().messageTexts(), QStringList{kNoAgentName});
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    QCOMPARE(storeDump(h.store().storePath()), before);
}

// The binding is removed after the window has read the folder, so the tree still offers the agent.
// No modal step is registered because no dialog is expected, just the one box, whose answer is
// queued. The wait cursor must be gone on this early way out too.
void TestAgentProperties::bindingGoneAtOpening()
{
    ScriptHarness h;
    START_HARNESS(h);
    h.removeBindingElsewhere(h.agentId());
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileAgentProperties"))->trigger();
    QCOMPARE(h.prompts().messageTexts(),
             QStringList{QStringLiteral("Can't open properties for this agent.\r"
                                        "The binding for this agent could not be found!")});
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    QVERIFY(!QApplication::overrideCursor());
}

// Another administrator deleted the whole agent meanwhile: its binding
// message cannot be read, and the opening says the binding is gone.
void TestAgentProperties::agentDeletedElsewhereAtOpening()
{
    ScriptHarness h;
    START_HARNESS(h);
    // Goes further than removeBindingElsewhere, yet the user must get the same box and not a raw
    // error from the failed read.
    h.deleteAgentElsewhere(h.agentId());
    h.prompts().expectMessage(PromptAnswer::Ok);
    h.window().menuItem(QStringLiteral("mnuFileAgentProperties"))->trigger();
    QCOMPARE(h.prompts().messageTexts(),
             QStringList{QStringLiteral("Can't open properties for this agent.\r"
                                        "The binding for this agent could not be found!")});
    QVERIFY(!QApplication::overrideCursor());
}

// Each row holds the object name of the button to press; an empty text stands for closing the
// window itself. Qt Test stores these plain literals as QString, which is what the column asks
// for.
void TestAgentProperties::scheduleLookedAtIsKept_data()
{
    QTest::addColumn<QString>("leaveWith");
    QTest::newRow("Cancel") << "cmdCancel";
    QTest::newRow("the close box") << "";
    QTest::newRow("OK without a change") << "cmdOK";
}

// Looking at an agent's schedule and leaving the schedule dialog (another
// kind chosen meanwhile, then Cancel or the close box; or OK on what was
// shown) changes nothing: the properties' OK then has nothing to apply,
// and the binding keeps its schedule.
void TestAgentProperties::scheduleLookedAtIsKept()
{
    QFETCH(QString, leaveWith);
    ScriptHarness h;
    const QString digest = h.store().agent(h.salesId(), dailyAt9(1));
    START_HARNESS(h);
    h.select(digest);
    const BindingFacts before = readBinding(h.salesId(), h.storeId(), digest);
    const QString dumpBefore = storeDump(h.store().storePath());

    // Assigned inside the outer step, because the schedule dialog opens from the properties
    // dialog. It stays null if that step never runs, so the pointer is tested before `ran`.
    auto scheduleStep = std::shared_ptr<const ModalStep>();
    QString wordsBefore, wordsAfter;
    // Starts true, so the check for false proves that the flag was read after the schedule dialog
    // closed.
    bool dirty = true;
    auto step = openProperties(h, [&](frmProperties *d) {
        wordsBefore = child<QLabel>(d, "lblScheduleWords")->text();
        scheduleStep = ModalDriver::whenModal([leaveWith](QWidget *w) {
            // Another kind is chosen only on the ways out that must drop it. With OK the choice
            // would be a real change, and that row is about OK on what was shown.
            if (leaveWith != QLatin1String("cmdOK"))
                QTest::mouseClick(w->findChild<QRadioButton *>("optHourly"), Qt::LeftButton);
            if (leaveWith.isEmpty())
                QVERIFY(w->close());
            else
                ModalDriver::clickButton(w, leaveWith);
        });
        ModalDriver::clickButton(d, QStringLiteral("cmdSchedule"));
        wordsAfter = child<QLabel>(d, "lblScheduleWords")->text();
        dirty = d->blnDirty;
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    QVERIFY(scheduleStep && scheduleStep->ran);
    QCOMPARE(scheduleStep->windowName, QStringLiteral("frmSchedule"));
    // Only the start is compared, because the times after "next: " depend on the clock at the
    // moment of the run.
    QVERIFY(wordsBefore.startsWith(QStringLiteral("Every day at 9:00 AM; next: ")));
    QCOMPARE(wordsAfter, wordsBefore);
    QVERIFY(!dirty);
    QVERIFY(h.prompts().prompts().isEmpty()); // nothing to apply
    QCOMPARE(readBinding(h.salesId(), h.storeId(), digest).schedule, before.schedule);
    QCOMPARE(storeDump(h.store().storePath()), dumpBefore);
}

// What OK writes is what the words beside the button said: the schedule
// chosen in the schedule dialog; and unticking and ticking Scheduled again
// brings back the agent's schedule, not the defaults.
void TestAgentProperties::scheduleWrittenIsTheOneShown()
{
    ScriptHarness h;
    const QString digest = h.store().agent(h.salesId(), dailyAt9(1));
    START_HARNESS(h);
    h.select(digest);
    // A Friday, five minutes past the agent's 9:00. Today's run is therefore over, and the first
    // one listed is Saturday 12/19.
    const auto fixedNow = [] { return QDateTime(QDate(2026, 12, 18), QTime(9, 5)); };

    QString retickedWords, shown;
    h.prompts().expectMessage(PromptAnswer::Yes);
    auto step = openProperties(h, [&](frmProperties *d) {
        auto *words = child<ScheduleWordsLabel>(d, "lblScheduleWords");
        // Set before the first text is read, so the words before and after ticking again are
        // worked out from the same moment.
        words->setClock(fixedNow);
        const QString opened = words->text();
        // Unticking empties the words but must not discard the schedule behind them; the second
        // click has to bring back the very same text.
        d->chkScheduled()->click();
        QCOMPARE(words->text(), QString());
        d->chkScheduled()->click();
        retickedWords = words->text();
        QCOMPARE(retickedWords, opened);
        ModalDriver::whenModal([](QWidget *w) {
            QTest::mouseClick(w->findChild<QRadioButton *>("optWeekly"), Qt::LeftButton);
            // The agent's schedule has all seven days ticked, so these five clicks untick days and
            // leave Wednesday and Sunday. From Friday 12/18 the next runs are then Sun 12/20, Wed
            // 12/23 and Sun 12/27.
            for (const char *day : {"chkMon", "chkTues", "chkThur", "chkFri", "chkSat"})
                QTest::mouseClick(w->findChild<QCheckBox *>(day), Qt::LeftButton);
            auto *at = w->findChild<QLineEdit *>("DTPickerAT");
            at->setFocus();
            // Selecting the old time first makes the typed one replace it instead of being added
            // to it.
            at->selectAll();
            QTest::keyClicks(at, "6:45 pm");
            ModalDriver::clickButton(w, "cmdOK");
        });
        ModalDriver::clickButton(d, QStringLiteral("cmdSchedule"));
        shown = words->text();
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    QCOMPARE(retickedWords,
             QStringLiteral("Every day at 9:00 AM; next: Sat 12/19 9:00 AM, Sun 12/20 9:00 AM, "
                            "Mon 12/21 9:00 AM"));
    QCOMPARE(shown, QStringLiteral("Every Wed and Sun at 6:45 PM; next: Sun 12/20 6:45 PM, "
                                   "Wed 12/23 6:45 PM, Sun 12/27 6:45 PM"));
    QCOMPARE(h.prompts().messageTexts(),
             QStringList{QStringLiteral("Apply changes to 'Morning Digest'?")});
    const BindingFacts saved = readBinding(h.salesId(), h.storeId(), digest);
    // The saved schedule is put into words with the same fixed time, so equal texts mean that the
    // binding holds the schedule the user saw.
    QCOMPARE(scheduleInWords(saved.schedule, fixedNow()), shown);
}

// Ticked on an agent that had no schedule, with the dialog never opened:
// the words say every hour all day, and that is what the binding gets.
void TestAgentProperties::newlyScheduledWithTheDialogNeverOpened()
{
    ScriptHarness h;
    START_HARNESS(h);
    const auto fixedNow = [] { return QDateTime(QDate(2026, 12, 18), QTime(9, 5)); };
    QString shown;
    h.prompts().expectMessage(PromptAnswer::Yes);
    auto step = openProperties(h, [&](frmProperties *d) {
        auto *words = child<ScheduleWordsLabel>(d, "lblScheduleWords");
        words->setClock(fixedNow);
        QCOMPARE(words->text(), QString());
        d->chkScheduled()->click();
        shown = words->text();
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    QCOMPARE(shown, QStringLiteral("Every hour all day; next: 10:00 AM, 11:00 AM, 12:00 PM"));
    const BindingFacts saved = readBinding(h.salesId(), h.storeId(), h.agentId());
    QCOMPARE(saved.schedule.intScheduleType, schedule::Hourly);
    QCOMPARE(saved.schedule.intInterval, qint16(60));
    QCOMPARE(scheduleInWords(saved.schedule, fixedNow()), shown);
}

// The installation tab's schedule is its own: opening and saving an
// agent's properties leaves it as it was.
void TestAgentProperties::installTabScheduleIsUntouched()
{
    ScriptHarness h;
    const QString digest = h.store().agent(h.salesId(), dailyAt9(1));
    START_HARNESS(h);
    h.select(digest);
    // Differs from dailyAt9 in time, days, interval and type, so a mix-up in either direction
    // shows. It is put into gSchedule after the harness has started and the agent is selected, so
    // neither of those steps can replace it; cleanup restores the default.
    const ScheduleSpec tabs{timeValue(7 * 60), 17, 0.25, 0.75, 15, schedule::Weekly};
    gSchedule = tabs;
    h.prompts().expectMessage(PromptAnswer::Yes);
    auto step = openProperties(h, [&](frmProperties *d) {
        d->txtAgentName()->setText(QStringLiteral("Renamed"));
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    QCOMPARE(gSchedule, tabs);
    QCOMPARE(readBinding(h.salesId(), h.storeId(), digest).schedule.intScheduleType, schedule::Daily);
}

// The rights go away while the dialog is open, so opening works and the save is what fails. Two
// answers are queued, in the order they are used: Yes to the apply question, then Ok to the error
// box.
void TestAgentProperties::permissionDeniedWritesNothing()
{
    ScriptHarness h;
    START_HARNESS(h);
    QString before;
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.prompts().expectMessage(PromptAnswer::Ok);
    auto step = openProperties(h, [&](frmProperties *d) {
        // The folder's owner takes the user's rights away meanwhile.
        h.store().builder().setAccess(h.salesId(), StoreFixture::kDefaultUser, 0);
        h.store().commit();
        // Taken after the commit, so the access change belongs to the expected state and a
        // difference can come only from OK.
        before = storeDump(h.store().storePath());
        d->txtAgentName()->setText(QStringLiteral("Renamed"));
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    // value(1) gives an empty text when there is no second message, so a missing box fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(h.prompts().messageTexts().value(1), kPermissionBox);
    QCOMPARE(h.prompts().last().title, QStringLiteral("Permission Denied"));
    QCOMPARE(h.prompts().last().icon, PromptIcon::Critical);
    QCOMPARE(storeDump(h.store().storePath()), before);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(h.window().statusText(), QStringLiteral("Ready"));
    QVERIFY(!QApplication::overrideCursor());
}

// A failure other than a denied permission is shown with its number and description under the
// information icon. The fault stays set until cleanup; readBinding does not save, so it can still
// read the store afterwards.
void TestAgentProperties::otherErrorsGoToTheInformationBox()
{
    ScriptHarness h;
    START_HARNESS(h);
    Faults::set(QStringLiteral("Binding.SaveChanges"),
                MapiError(err::CallFailed, QStringLiteral("test"), QStringLiteral("The server refused.")));
    h.prompts().expectMessage(PromptAnswer::Yes);
    h.prompts().expectMessage(PromptAnswer::Ok);
    auto step = openProperties(h, [&](frmProperties *d) {
        // Clearing New and ticking Delete would turn the mask from 2 into 8. The 2 read back at
        // the end shows that the failed save left the binding alone.
        child<QCheckBox>(d, "chkNew")->setChecked(false);
        child<QCheckBox>(d, "chkDelete")->setChecked(true);
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    // The number is err::CallFailed as a signed 32-bit decimal: 0x80004005 is 2147500037, and less
    // 4294967296 that is -2147467259.
    QCOMPARE(h.prompts().messageTexts().value(1),
             QStringLiteral("Error# -2147467259\rDescription: The server refused."));
    QCOMPARE(h.prompts().last().icon, PromptIcon::Information);
    QCOMPARE(readBinding(h.salesId(), h.storeId(), h.agentId()).mask, qint16(2));
}

// Takes New from the toolbar all the way: file dialog, properties in new mode, then the binding
// and the tree. The folder is selected first, since that is where the new agent is expected to
// appear.
void TestAgentProperties::newAgentFromAScriptFile()
{
    ScriptHarness h;
    START_HARNESS(h);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("greeter.vbs"));
    // Letters outside ASCII and \r\n line ends show whether the script reaches the binding
    // character for character from a UTF-8 file.
    const QString script = StoreFixture::script(QStringLiteral("' Grüße, ©\r\nSub Folder_OnMessageCreated\r\nEnd Sub"));
    {
        // The inner block closes the file before New reads it; without it, written text could
        // still be waiting in the buffer.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
    }
    h.select(h.salesId());
    QSignalSpy rebuilt(h.window().browser(), &Browser::nodeSelected);

    QString name;
    bool active = false, scheduleEnabled = true;
    h.prompts().expectOpenFile(path);
    h.prompts().expectMessage(PromptAnswer::Yes);
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        frmProperties *d = asProperties(w);
        QVERIFY(d);
        name = d->txtAgentName()->text();
        active = d->chkActive()->isChecked();
        scheduleEnabled = d->cmdSchedule()->isEnabled();
        QVERIFY(d->blnNew);
        d->txtAgentName()->setText(QStringLiteral("Greeter"));
        child<QCheckBox>(d, "chkNew")->setChecked(true);
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    h.window().toolButton(QStringLiteral("New"))->click();
    QVERIFY(step->ran);

    // The file dialog is the first prompt of the run, ahead of the apply question, so first() is
    // the right one to look at.
    const FileDialogSetup open = h.prompts().prompts().first().file;
    QCOMPARE(open.title, QStringLiteral("Open Exchange Scripting Agent"));
    QCOMPARE(open.filter, QStringLiteral("Text Files (*.txt)|*.txt|VBScript Files(*.vbs)|*.vbs|"
                                         "All Files (*.*)|*.*"));
    // Counted from 1, the second pair in the filter, the *.vbs one, which fits the suggested file
    // name.
    QCOMPARE(open.filterIndex, 2);
    QCOMPARE(open.fileName, QStringLiteral("New Agent.vbs"));
    QCOMPARE(open.initialDir, QCoreApplication::applicationDirPath());
    QVERIFY(open.mustExist);
    // The chosen file is greeter.vbs, so the proposed name does not come from the file. The agent
    // starts active, and the schedule button is off because Scheduled is not ticked.
    QCOMPARE(name, QStringLiteral("New Agent"));
    QVERIFY(active);
    QVERIFY(!scheduleEnabled);

    QCOMPARE(h.prompts().messageTexts(), QStringList{QStringLiteral("Apply changes to 'Greeter'?")});
    // The test has no id for the new agent, so the empty one picks the last binding; the count of
    // 2 confirms that one was added to the harness's own.
    const BindingFacts created = readBinding(h.salesId(), h.storeId(), QString());
    QCOMPARE(created.count, 2);
    QCOMPARE(created.name, QStringLiteral("Greeter"));
    QCOMPARE(created.subject, QStringLiteral("Greeter"));
    QCOMPARE(created.classId, kScriptHandlerClassId);
    // Only New was ticked here, so a mask of exactly 2 also shows that a new agent starts without
    // other events.
    QCOMPARE(created.mask, qint16(2));
    QVERIFY(created.active);
    QCOMPARE(created.script, script);
    QVERIFY(rebuilt.count() > 0);
    QStringList names;
    for (const QString &key : h.window().tree()->childKeys(h.salesId()))
        names << h.window().tree()->text(key);
    QCOMPARE(names, QStringList({QStringLiteral("Auto Reply"), QStringLiteral("Greeter")}));
}

// A new agent's script replaces the empty one its binding message starts
// with: the history then says who made the agent and when.
void TestAgentProperties::newAgentKeepsItsEmptyStartAsAVersion()
{
    ScriptHarness h;
    START_HARNESS(h);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("greeter.vbs"));
    const QString script = StoreFixture::script(QStringLiteral("Sub Folder_OnMessageCreated\nEnd Sub"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
    }
    h.select(h.salesId());
    h.prompts().expectOpenFile(path);
    h.prompts().expectMessage(PromptAnswer::Yes);
    auto step = ModalDriver::whenModal([&](QWidget *w) {
        frmProperties *d = asProperties(w);
        QVERIFY(d);
        d->txtAgentName()->setText(QStringLiteral("Greeter"));
        child<QCheckBox>(d, "chkNew")->setChecked(true);
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    // One second of slack, so a version time kept in whole seconds still counts as later:
    // 10:00:05.700 cut to 10:00:05 would otherwise lie before the moment taken here.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    h.window().toolButton(QStringLiteral("New"))->click();
    QVERIFY(step->ran);

    // The tree's keys are the agents' entry ids, so the label leads to the id needed to read the
    // history.
    QString greeter;
    for (const QString &key : h.window().tree()->childKeys(h.salesId()))
        if (h.window().tree()->text(key) == QStringLiteral("Greeter"))
            greeter = key;
    QVERIFY(!greeter.isEmpty());
    const std::vector<ScriptVersion> kept =
        readScriptVersions(*h.globals().gSession, greeter, h.storeId());
    // Exactly one version, with empty text: the script from the file is the current one, read by
    // storedScript, and is not listed as a version as well.
    QCOMPARE(kept.size(), size_t(1));
    QCOMPARE(kept.front().text, QString());
    QCOMPARE(kept.front().user, StoreFixture::kDefaultUser);
    QVERIFY(kept.front().when >= before);
    QCOMPARE(h.storedScript(greeter), script);
    // The agent that was there before is untouched, its history empty.
    QCOMPARE(readScriptVersions(*h.globals().gSession, h.agentId(), h.storeId()).size(), size_t(0));
}

// Cancelling a new agent must not leave new mode switched on. If it did, OK on an existing agent
// would add a binding instead of changing the one there, so the count has to stay 1.
void TestAgentProperties::newAgentCancelledThenExistingAgentChanged()
{
    ScriptHarness h;
    START_HARNESS(h);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("New Agent.vbs"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An empty script block has no errors to report, so the properties dialog follows the file
        // dialog without a question between them.
        file.write("<SCRIPT RunAt=Server Language=VBScript>\r\n</SCRIPT>\r\n");
    }
    h.select(h.salesId());
    h.prompts().expectOpenFile(path);
    auto cancelled = ModalDriver::whenModal(
        [](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("cmdCancel")); });
    h.window().menuItem(QStringLiteral("mnuFileNew"))->trigger();
    QVERIFY(cancelled->ran);

    h.select(h.agentId());
    // Starts true, so the later check for false proves that the flag was read from the second
    // dialog.
    bool newMode = true;
    h.prompts().expectMessage(PromptAnswer::Yes);
    auto step = openProperties(h, [&](frmProperties *d) {
        newMode = d->blnNew;
        child<QCheckBox>(d, "chkUpdate")->setChecked(true);
        ModalDriver::clickButton(d, QStringLiteral("cmdOK"));
    });
    QVERIFY(step->ran);
    QVERIFY(!newMode);
    const BindingFacts saved = readBinding(h.salesId(), h.storeId(), h.agentId());
    QCOMPARE(saved.count, 1);
    QCOMPARE(saved.mask, qint16(2 + 4));
    QCOMPARE(saved.name, ScriptHarness::kAgentName);
}

void TestAgentProperties::newAgentFromAScriptWithErrorsAsksFirst_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("Yes opens the dialog") << true;
    QTest::newRow("No stops there") << false;
}

// A script with errors leads to a question before the properties dialog, with No as the default.
// Both rows end without a new agent: Yes opens the dialog, which is then cancelled, and No stops
// before it.
void TestAgentProperties::newAgentFromAScriptWithErrorsAsksFirst()
{
    QFETCH(bool, goOn);
    ScriptHarness h;
    START_HARNESS(h);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("New Agent.vbs"));
    QVERIFY(writeFileBytes(path, "<SCRIPT RunAt=Server Language=VBScript>\r\n"
                                 "Sub Folder_OnTimer\r\n</SCRIPT>\r\n"));
    h.select(h.salesId());
    h.prompts().expectOpenFile(path);
    h.prompts().expectMessage(goOn ? PromptAnswer::Yes : PromptAnswer::No);
    bool opened = false;
    // Registered for both rows, so a dialog that opened in spite of No would be noticed and closed
    // rather than left waiting.
    auto dialog = ModalDriver::whenModal([&opened](QWidget *w) {
        opened = qobject_cast<frmProperties *>(w) != nullptr;
        ModalDriver::clickButton(w, QStringLiteral("cmdCancel"));
    });
    h.window().menuItem(QStringLiteral("mnuFileNew"))->trigger();
    QCOMPARE(h.prompts().messageTexts(),
             QStringList{QStringLiteral("New Agent.vbs has 1 error:\r"
                                        "Line 2: Sub Folder_OnTimer has no End Sub\r"
                                        "Continue?")});
    QCOMPARE(h.prompts().last().defaultButton, PromptAnswer::No);
    QCOMPARE(opened, goOn);
    // After No the step has not run and is still waiting for a window; it is dropped here so that
    // it cannot act on a later one.
    if (!goOn)
        ModalDriver::clear();
    QCOMPARE(readBinding(h.salesId(), h.storeId(), h.agentId()).count, 1);
    // Fails when a queued answer was not asked for, for example if the file dialog or the question
    // had been skipped.
    QVERIFY(h.prompts().verifyAllConsumed());
}

// Supplies main() with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestAgentProperties)
#include "tst_agentproperties.moc"
