// SPDX-License-Identifier: Apache-2.0
// The event-binding library on a real store file: the life cycle of a
// binding and its binding message, rights checked on every write, bindings
// changed by a second session, and the fault switches.
#include "platform/store/events.h"
#include "platform/faults.h"
#include "platform/profiles.h"
#include "platform/store/session.h"
#include "platform/store/db/storedb.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testbackend.h"

#include <QTest>

using namespace quillon;

namespace {

// The first binding whose EntryID matches, as the program finds agents.
Binding findBinding(const Bindings &bindings, const QString &entryId)
{
    // Item() counts from 1 and Count() is asked again on each pass, so the loop runs from 1 up to
    // and including Count(). With two bindings it reads Item(1) and Item(2), and an empty
    // collection skips the body.
    for (qint16 i = 1; i <= bindings.Count(); ++i) {
        const Binding b = bindings.Item(i);
        if (b.EntryID() == entryId)
            return b;
    }
    // No match gives a null Binding rather than an error, so callers have to test isNull() before
    // they rely on the result.
    return {};
}

// Built before main() runs. The tests compare stored scripts with this exact text to show that a
// refused or unrelated write left the script alone.
const QString kScript = StoreFixture::script("Sub Folder_OnMessageCreated\r\nEnd Sub");

} // namespace

// Each test keeps its StoreFixture as a local and shares only the session, the events library and
// the ids in m_setup through the object. The fixture is therefore already destroyed when cleanup()
// logs the session off. Qt Test calls the private slots in order of declaration and runs a _data
// slot first to fill the table of the test it is named after.
class TestStoreEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function and, in data-driven tests,
    // around each row, so one row cannot pass state to the next through profiles, faults or the
    // session.
    void init();
    void cleanup();

    void installLifeCycle();
    void savedBindingMessage_data();
    void savedBindingMessage();
    void saveCustomChangesWritesTheScript();
    void saveCustomChangesWithTheBindingChangedToo();
    void saveCustomChangesRefusesAnotherMessage();
    void renameReachesTheSubject();
    void changeKeepsWhatWasNotSet();
    void removeBindingLeavesTheMessages();
    void deletionLeavesTheStoreConsistent_data();
    void deletionLeavesTheStoreConsistent();
    void bindingsFromTheBuilder();
    void openBoundFolderNeedsAllRights_data();
    void openBoundFolderNeedsAllRights();
    void directWritesNeedAllRights();
    void rightsAreRecheckedOnSave();
    void removedBySecondSessionIsNotFound();
    void findReadsOneBindingByItsKey();
    void commitGroupKeepsEveryCallWhole();
    void commitGroupWhoseFirstCallFails();
    void commitGroupIsSeenByOthersOnlyWhenCommitted();
    void transactionIsAllOrNothing_data();
    void transactionIsAllOrNothing();
    void transactionOnAReadOnlyStoreFailsWithTheReason();
    void changedBySecondSessionLosesTheRace();
    void ownWritesAreSeenAtOnce();
    void outsideWritesAreSeenAtTheNextWalk();
    void outsideChangesReachTheNextWalk_data();
    void outsideChangesReachTheNextWalk();
    void changesDuringAWalkAreSeenOnceItEnds_data();
    void changesDuringAWalkAreSeenOnceItEnds();
    void badHandlerClassIsRefused();
    void eventHostsAndHostName();
    void faultSwitches_data();
    void faultSwitches();

private:
    // The ids that outlive build(): tests fetch folders, messages and bindings by them again,
    // through m_session or through a session of their own.
    struct Setup
    {
        QString storeId;
        QString sales;
        QString agentId;
    };
    // Fills a store with one folder and one agent, then logs m_session on. A value other than the
    // default for salesRights limits what the user may do in Sales from the start.
    Setup build(StoreFixture &f, int salesRights = kAllRights);
    // Looks the folder up again on each call, so a caller asks the session for its present state
    // and not for a Folder kept from earlier. It needs the ids that build() stores in m_setup.
    Folder sales() const { return m_session.GetFolder(m_setup.sales, m_setup.storeId); }

    Session m_session;
    // Declared after m_session, so it is destroyed first. cleanup() keeps the same order, because
    // the library is attached to that session.
    std::unique_ptr<EventsConfig> m_events;
    Setup m_setup;
};

void TestStoreEvents::init()
{
    // Removes the profiles an earlier test or row left behind, so that the Logon() calls, which
    // name no profile, depend only on what the fixture sets up next.
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
}

void TestStoreEvents::cleanup()
{
    // A failed QCOMPARE returns from the test at once and skips the test's own clearing of faults.
    // Clearing them here keeps a switch from staying on into the next row.
    Faults::clearAll();
    m_events.reset();
    m_session.Logoff();
}

// The order matters: the store's content is described first, install() puts it in place, and only
// then does the session log on and the events library attach to it. m_setup is set at the end, so
// sales() is of use only after this returns.
TestStoreEvents::Setup TestStoreEvents::build(StoreFixture &f, int salesRights)
{
    Setup s;
    const auto pub = f.store("Public Folders");
    s.storeId = pub.id;
    s.sales = f.folder(pub.rootId, "Sales", salesRights);
    // The log gives the agent a companion message beside its binding message. That is why a fresh
    // Sales folder counts two hidden messages but one binding, a number many tests below rely on.
    s.agentId = f.agent(s.sales, {.name = "Auto Reply", .script = kScript, .log = "ran at 9:00"});
    f.install();
    m_session.Logon();
    m_events = EventsConfig::create();
    m_events->AttachSession(m_session);
    m_setup = s;
    return s;
}

void TestStoreEvents::installLifeCycle()
{
    StoreFixture f;
    build(f);
    // The call order of an installation.
    BoundFolder bf = m_events->OpenBoundFolder(sales(), true);
    Bindings bindings = bf.bindings();
    QCOMPARE(bindings.Count(), 1);
    Binding b = bindings.Add();
    QCOMPARE(bindings.Count(), 2); // added, not yet saved
    // A new binding has no EntryID until SaveChanges() has written it, so its message cannot be
    // fetched before that.
    QVERIFY(b.EntryID().isEmpty());
    Schedule sch = b.schedule();
    sch.Clear();
    // 30 December 1899 is day zero of OLE Automation dates, so a value on that day stands for a
    // time of day alone.
    const QDateTime at(QDate(1899, 12, 30), QTime(7, 30));
    sch.SetAt(at);
    // Days is a bit mask: 1 + 4 + 16 makes the 21 that is read back at the end.
    sch.SetDays(1 | 4 | 16);
    sch.SetEndTime(QDateTime(QDate(1899, 12, 30), QTime(18, 0)));
    sch.SetStartTime(QDateTime(QDate(1899, 12, 30), QTime(8, 0)));
    sch.Setinterval(15);
    sch.SetType(1);
    b.SetName("Hourly Check");
    b.SetActive(true);
    b.SetEventMask(1 | 2);
    b.SetHandlerClassID(kScriptHandlerClassId);
    // Has to come before the GetMessage() below: this save creates the binding message and gives
    // the binding the id it is fetched by.
    b.SaveChanges();
    QVERIFY(!b.EntryID().isEmpty());
    // A binding added through the library starts without a companion message, unlike the fixture's
    // agent, which was given a log.
    QVERIFY(b.CompanionMessageID().isEmpty());

    Message m = m_session.GetMessage(b.EntryID());
    m.fields().Item(PR_EVENT_SCRIPT).SetValue(kScript);
    // The script and the subject go out in two updates of the same Message object, so the second
    // one also shows that a message stays writable after its own Update().
    m.Update();
    m.SetSubject("Hourly Check");
    m.Update();
    // The message was already updated, so here SaveCustomChanges() is given one with nothing
    // pending and must accept it all the same.
    b.SaveCustomChanges(m);
    bf.SaveChanges();

    // Everything is in the file: read it back through a new session.
    Session other;
    // A second session shares no objects with m_session, so what it returns has gone through the
    // store and not through state the first session still holds.
    other.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(other);
    const Bindings again = events->OpenBoundFolder(other.GetFolder(m_setup.sales, {}), true).bindings();
    // The two are the fixture's Auto Reply and the new Hourly Check. The new one is then looked up
    // by id, so the test does not depend on their order.
    QCOMPARE(again.Count(), 2);
    const Binding back = findBinding(again, b.EntryID());
    QVERIFY(!back.isNull());
    QCOMPARE(back.Name(), QStringLiteral("Hourly Check"));
    QCOMPARE(back.Active(), true);
    QCOMPARE(back.EventMask(), qint16(3));
    QCOMPARE(back.HandlerClassID(), kScriptHandlerClassId);
    const Schedule s = back.schedule();
    QCOMPARE(s.Type(), qint16(1));
    QCOMPARE(s.interval(), qint16(15));
    QCOMPARE(s.Days(), qint16(21));
    QCOMPARE(s.At(), at);
    // For the start and end only the time of day is compared, while At is compared with its date
    // as well.
    QCOMPARE(s.StartTime().time(), QTime(8, 0));
    QCOMPARE(s.EndTime().time(), QTime(18, 0));
    const Message stored = other.GetMessage(b.EntryID());
    QCOMPARE(stored.fields().Item(PR_EVENT_SCRIPT).Value().toString(), kScript);
    // An empty list means the integrity check found nothing to report after the whole installation
    // sequence.
    QCOMPARE(stored.Subject(), QStringLiteral("Hourly Check"));
    // What `quillon-store check` runs.
    QCOMPARE(other.handle()->integrityReport(), QStringList());
}

void TestStoreEvents::savedBindingMessage_data()
{
    QTest::addColumn<QString>("classId");
    QTest::addColumn<QString>("hex");
    QTest::newRow("script") << kScriptHandlerClassId << "5141E56971B3D011BCD900AA00C1AB1C";
    QTest::newRow("routing") << kRoutingHandlerClassId << "5141E66971B3D011BCD900AA00C1AB1C";
    // This row makes the byte order visible. The first three groups are stored with their bytes
    // reversed, so 00112233 becomes 33221100, 4455 becomes 5544 and 6677 becomes 7766; the last
    // two groups, 8899 and AABBCCDDEEFF, keep their order.
    QTest::newRow("other") << "{00112233-4455-6677-8899-AABBCCDDEEFF}"
                           << "33221100554477668899AABBCCDDEEFF";
}

void TestStoreEvents::savedBindingMessage()
{
    QFETCH(QString, classId);
    QFETCH(QString, hex);
    StoreFixture f;
    build(f);
    // The bound folder and its collection are temporaries that end with this statement. The
    // binding has to remain usable, and savable, without them.
    Binding b = m_events->OpenBoundFolder(sales(), true).bindings().Add();
    b.SetName("New Agent");
    b.SetHandlerClassID(classId);
    b.SaveChanges();
    const Message m = m_session.GetMessage(b.EntryID(), QString());
    // The binding message and the binding share one id. Tests use this to go from a Binding
    // straight to its message with GetMessage().
    QCOMPARE(m.ID(), b.EntryID());
    QCOMPARE(m.Type(), kBindingClass);
    QCOMPARE(m.FolderID(), m_setup.sales);
    QCOMPARE(m.StoreID(), m_setup.storeId);
    QCOMPARE(m.Subject(), QStringLiteral("New Agent"));
    QCOMPARE(m.fields().Item(PR_EVENT_HANDLER_CLASS).Value().toString(), hex);
    // A binding saved without a script has an empty one; the script is written through the
    // message, not through the Binding.
    QCOMPARE(m.fields().Item(PR_EVENT_SCRIPT).Value().toString(), QString());
    QCOMPARE(m.fields().Item(PR_CREATOR_NAME).Value().toString(), f.userName());
    // Hidden: among the folder's binding messages, not its contents.
    Messages hidden = sales().HiddenMessages();
    hidden.Filter(kBindingClass);
    // Filtering by class leaves out the companion message. What remains is the fixture's agent as
    // item 1 and the new binding as item 2.
    QCOMPARE(hidden.Count(), 2);
    QCOMPARE(hidden.Item(2).ID(), b.EntryID());
    QCOMPARE(hidden.Item(2).fields().Item(PR_EVENT_HANDLER_CLASS).Value().toString(), hex);
    QCOMPARE(sales().messages().Count(), 0);
}

void TestStoreEvents::saveCustomChangesWritesTheScript()
{
    StoreFixture f;
    build(f);
    Binding b = findBinding(m_events->OpenBoundFolder(sales(), true).bindings(), m_setup.agentId);
    QVERIFY(!b.isNull());
    // PrepareSave() comes before the script is edited. On a binding that has since been removed it
    // throws ObjectChanged, so a caller learns of that before changing the message.
    b.PrepareSave();
    Message m = m_session.GetMessage(m_setup.agentId);
    const QString edited = StoreFixture::script("Sub Folder_OnMessageCreated\r\n' edited\r\nEnd Sub");
    m.fields().Item(PR_EVENT_SCRIPT).SetValue(edited);
    // Not updated by the caller: SaveCustomChanges commits it.
    b.SaveCustomChanges(m);
    // SaveCustomChanges() leaves the caller's Message in step with the store: same id, new script.
    // The second edit further down depends on this, as it writes through the same object without
    // fetching it again.
    QCOMPARE(m.ID(), m_setup.agentId);
    QCOMPARE(m.fields().Item(PR_EVENT_SCRIPT).Value().toString(), edited);
    Session other;
    other.Logon();
    QCOMPARE(other.GetMessage(m_setup.agentId).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             edited);
    // The message handed back is current: it can be written again.
    m.fields().Item(PR_EVENT_SCRIPT).SetValue(kScript);
    m.Update();
    // The other session logged on before this last write and still reads it, without logging on
    // again.
    QCOMPARE(other.GetMessage(m_setup.agentId).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             kScript);
}

void TestStoreEvents::saveCustomChangesWithTheBindingChangedToo()
{
    StoreFixture f;
    build(f);
    Binding b = findBinding(m_events->OpenBoundFolder(sales(), true).bindings(), m_setup.agentId);
    QVERIFY(!b.isNull());
    // Fetched before the rename, so m starts out with the old subject and a pending script, while
    // the binding holds a pending name. One SaveCustomChanges() call has to write both.
    Message m = m_session.GetMessage(m_setup.agentId);
    const QString edited = StoreFixture::script("Sub Folder_OnMessageCreated\r\n' both\r\nEnd Sub");
    m.fields().Item(PR_EVENT_SCRIPT).SetValue(edited);
    // The binding's own change writes its message a second time.
    b.SetName(QStringLiteral("Renamed Agent"));
    b.SaveCustomChanges(m);
    // m must have taken on the new name although only the binding was renamed. Otherwise the
    // Update() that follows could be refused, or could bring the old subject back.
    QCOMPARE(m.Subject(), QStringLiteral("Renamed Agent"));
    QCOMPARE(m.fields().Item(PR_EVENT_SCRIPT).Value().toString(), edited);
    m.fields().Item(PR_EVENT_SCRIPT).SetValue(kScript);
    m.Update();
    Session other;
    other.Logon();
    const Message stored = other.GetMessage(m_setup.agentId);
    QCOMPARE(stored.Subject(), QStringLiteral("Renamed Agent"));
    QCOMPARE(stored.fields().Item(PR_EVENT_SCRIPT).Value().toString(), kScript);
}

void TestStoreEvents::saveCustomChangesRefusesAnotherMessage()
{
    StoreFixture f;
    build(f);
    Binding b = findBinding(m_events->OpenBoundFolder(sales(), true).bindings(), m_setup.agentId);
    Message companion = m_session.GetMessage(b.CompanionMessageID());
    // errorOf() gives the number of the MapiError thrown, or 0 if the call went through. The
    // companion lies in the same folder and belongs to the same agent, yet only the binding's own
    // message is accepted.
    QCOMPARE(errorOf([&] { b.SaveCustomChanges(companion); }), err::InvalidParameter);
    Binding unsaved = m_events->OpenBoundFolder(sales(), true).bindings().Add();
    Message m = m_session.GetMessage(m_setup.agentId);
    // An unsaved binding has an empty EntryID, so no message can be its own, not even a valid
    // binding message from the same folder.
    QCOMPARE(errorOf([&] { unsaved.SaveCustomChanges(m); }), err::InvalidParameter);
}

void TestStoreEvents::renameReachesTheSubject()
{
    StoreFixture f;
    build(f);
    Binding b = findBinding(m_events->OpenBoundFolder(sales(), true).bindings(), m_setup.agentId);
    b.SetName("Auto Responder");
    b.SaveChanges();
    // SaveChanges() on the binding also writes the name as the subject of the binding message. The
    // caller does not update the message itself.
    QCOMPARE(m_session.GetMessage(m_setup.agentId).Subject(), QStringLiteral("Auto Responder"));
    // And the tree, walking the folder's binding messages, shows it.
    Messages hidden = sales().HiddenMessages();
    hidden.Filter(kBindingClass);
    QCOMPARE(hidden.Item(1).Subject(), QStringLiteral("Auto Responder"));
    // The script was not touched.
    QCOMPARE(m_session.GetMessage(m_setup.agentId).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             kScript);
}

// Sets up its own store instead of calling build(), because it needs an agent whose mask and
// schedule are given explicitly. m_setup is not filled here and may still hold ids from an earlier
// test, so sales() must not be used.
void TestStoreEvents::changeKeepsWhatWasNotSet()
{
    StoreFixture f;
    const auto pub = f.store("Public Folders");
    const QString folder = f.folder(pub.rootId, "Support");
    const QString id = f.agent(folder, {.name = "Monitor", .eventMask = 9, .scheduleType = 2,
                                        .days = 31, .at = QDateTime(QDate(2024, 1, 1), QTime(6, 0))});
    f.install();
    m_session.Logon();
    m_events = EventsConfig::create();
    m_events->AttachSession(m_session);
    const Folder support = m_session.GetFolder(folder, {});
    Binding b = findBinding(m_events->OpenBoundFolder(support, true).bindings(), id);
    QCOMPARE(b.EventMask(), qint16(9));
    // Only this one property is set. The mask, name and schedule, which the code never assigns,
    // have to come out of the save as the builder wrote them.
    b.SetActive(false);
    b.SaveChanges();
    const Binding back = findBinding(m_events->OpenBoundFolder(support, true).bindings(), id);
    QCOMPARE(back.Active(), false);
    QCOMPARE(back.EventMask(), qint16(9));
    QCOMPARE(back.Name(), QStringLiteral("Monitor"));
    QCOMPARE(back.schedule().Type(), qint16(2));
    QCOMPARE(back.schedule().Days(), qint16(31));
    QCOMPARE(back.schedule().At().time(), QTime(6, 0));
}

void TestStoreEvents::removeBindingLeavesTheMessages()
{
    StoreFixture f;
    build(f);
    Bindings bindings = m_events->OpenBoundFolder(sales(), true).bindings();
    const Binding b = findBinding(bindings, m_setup.agentId);
    // Read before the removal, since the caller needs this id afterwards to delete the companion
    // itself.
    const QString companionId = b.CompanionMessageID();
    QVERIFY(!companionId.isEmpty());
    bindings.RemoveBinding(b);
    // RemoveBinding() takes effect at once, in this collection and in a freshly opened one, with
    // no SaveChanges() on the bound folder.
    QCOMPARE(bindings.Count(), 0);
    QCOMPARE(m_events->OpenBoundFolder(sales(), true).bindings().Count(), 0);
    // The caller deletes the messages, as the delete command does.
    Message binding = m_session.GetMessage(m_setup.agentId);
    Message companion = m_session.GetMessage(companionId);
    binding.Delete();
    companion.Delete();
    QCOMPARE(sales().HiddenMessages().Count(), 0);
    // With the binding message gone as well, a second removal reports ObjectChanged. When another
    // session has removed the binding but its message still exists, the answer is NotFound, as
    // removedBySecondSessionIsNotFound() shows.
    QCOMPARE(errorOf([&] { bindings.RemoveBinding(b); }), err::ObjectChanged);
}

void TestStoreEvents::deletionLeavesTheStoreConsistent_data()
{
    QTest::addColumn<bool>("removeRefused");
    QTest::addColumn<bool>("deleteBindingMessage");
    QTest::newRow("remove, then both messages") << false << true;
    // The delete command deletes the messages even when RemoveBinding failed.
    QTest::newRow("remove refused, both messages") << true << true;
    // The one row in which the binding survives: its removal is refused and its own message is
    // kept, so only the reference to the companion has to go.
    QTest::newRow("companion message only") << true << false;
}

void TestStoreEvents::deletionLeavesTheStoreConsistent()
{
    QFETCH(bool, removeRefused);
    QFETCH(bool, deleteBindingMessage);
    StoreFixture f;
    build(f);
    // A second agent with its own log in the same folder, to show that the deletions stay with the
    // one agent they are meant for. It is added after build(), so it needs the commit() that
    // follows.
    const QString other = f.agent(m_setup.sales, {.name = "Other", .log = "other log"});
    f.commit();
    Bindings bindings = m_events->OpenBoundFolder(sales(), true).bindings();
    const Binding b = findBinding(bindings, m_setup.agentId);
    const QString companionId = b.CompanionMessageID();
    if (removeRefused)
        Faults::set("Bindings.RemoveBinding", MapiError(err::CallFailed, "Test", "refused"));
    const qint32 removed = errorOf([&] { bindings.RemoveBinding(b); });
    // Checks that the row really took its path: a refusal when the fault was set, and 0, meaning
    // no error, when it was not.
    QCOMPARE(removed, removeRefused ? err::CallFailed : 0);
    if (deleteBindingMessage)
        m_session.GetMessage(m_setup.agentId).Delete();
    m_session.GetMessage(companionId).Delete();

    QCOMPARE(m_session.handle()->integrityReport(), QStringList());
    const Bindings now = m_events->OpenBoundFolder(sales(), true).bindings();
    const Binding kept = findBinding(now, m_setup.agentId);
    // Deleting the binding message takes the binding with it, even in the row where
    // RemoveBinding() was refused. The binding is therefore missing exactly when its message was
    // deleted.
    QCOMPARE(kept.isNull(), deleteBindingMessage);
    if (!kept.isNull())
        QCOMPARE(kept.CompanionMessageID(), QString());
    // The other agent and its log are untouched.
    const Binding untouched = findBinding(now, other);
    QVERIFY(!untouched.isNull());
    QCOMPARE(m_session.GetMessage(untouched.CompanionMessageID()).fields().Item(PR_EVENT_LOG).Value(),
             QVariant("other log"));
}

void TestStoreEvents::bindingsFromTheBuilder()
{
    StoreFixture f;
    build(f);
    const Binding b = findBinding(m_events->OpenBoundFolder(sales(), true).bindings(), m_setup.agentId);
    QCOMPARE(b.Name(), QStringLiteral("Auto Reply"));
    QCOMPARE(b.Active(), true);
    // The builder was given no event mask in build(), so 2 is what it writes by default; an
    // explicit mask is tried in changeKeepsWhatWasNotSet().
    QCOMPARE(b.EventMask(), qint16(2));
    const Message companion = m_session.GetMessage(b.CompanionMessageID());
    QCOMPARE(companion.Type(), kCompanionClass);
    QCOMPARE(companion.FolderID(), m_setup.sales);
    QCOMPARE(companion.fields().Item(PR_EVENT_LOG).Value().toString(), QStringLiteral("ran at 9:00"));
}

void TestStoreEvents::openBoundFolderNeedsAllRights_data()
{
    QTest::addColumn<int>("rights");
    QTest::newRow("none") << 0;
    QTest::newRow("read") << 2;
    // Full rights are 63, the six lowest bits. 62 lacks the bit 1 and the row below, 31, lacks the
    // bit 32, so a check for most of the bits or for the highest value alone would let one of them
    // through.
    QTest::newRow("all but one") << 62;
    QTest::newRow("all but create associated") << 31;
}

void TestStoreEvents::openBoundFolderNeedsAllRights()
{
    QFETCH(int, rights);
    StoreFixture f;
    build(f, rights);
    // Makes sure the fixture's rights reached the session; without this a refusal below could have
    // some other cause.
    QCOMPARE(sales().Fields(PR_ACCESS).toInt(), rights);
    try {
        m_events->OpenBoundFolder(sales(), true);
        QFAIL("opened a bound folder without all rights");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), 70);
        // The message has to name the folder, so that a user who opens several can tell which one
        // was refused.
        QVERIFY(e.description().contains("Sales"));
        QVERIFY(!e.source().isEmpty());
    }
}

void TestStoreEvents::directWritesNeedAllRights()
{
    StoreFixture f;
    build(f, 31); // may edit and delete items, but not manage agents
    Message m = m_session.GetMessage(m_setup.agentId);
    m.fields().Item(PR_EVENT_SCRIPT).SetValue("MsgBox \"owned\"");
    // Goes round the events library and writes the binding message directly. The store itself must
    // refuse this, with the same number 70 that OpenBoundFolder() gives for missing rights.
    QCOMPARE(errorOf([&] { m.Update(); }), 70);
    QCOMPARE(errorOf([&] { m_session.GetMessage(m_setup.agentId).Delete(); }), 70);
    Messages hidden = sales().HiddenMessages();
    // Add() only prepares the message in memory. The rights are checked when Update() tries to
    // write it.
    Message forged = hidden.Add("Forged Agent", kBindingClass);
    QCOMPARE(errorOf([&] { forged.Update(); }), 70);
    QCOMPARE(m_session.GetMessage(m_setup.agentId).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             kScript);
    // Still the binding message and its companion: the refused delete removed nothing and the
    // refused add left nothing behind.
    QCOMPARE(sales().HiddenMessages().Count(), 2);
    // An ordinary message in the same folder is the user's to change.
    Message note = sales().messages().Add("note");
    note.Update();
}

void TestStoreEvents::rightsAreRecheckedOnSave()
{
    StoreFixture f;
    build(f);
    BoundFolder bf = m_events->OpenBoundFolder(sales(), true);
    Bindings bindings = bf.bindings();
    Binding b = findBinding(bindings, m_setup.agentId);
    // The message, like the bound folder, the collection and the binding, is obtained while the
    // user still has full rights. The writes below therefore cannot rely on the check made at
    // opening.
    Message m = m_session.GetMessage(m_setup.agentId);
    // The rights are taken away after the bound folder was opened.
    f.builder().setAccess(m_setup.sales, f.userName(), 2);
    f.commit();
    b.SetName("Renamed");
    QCOMPARE(errorOf([&] { b.SaveChanges(); }), 70);
    m.fields().Item(PR_EVENT_SCRIPT).SetValue("x");
    QCOMPARE(errorOf([&] { b.SaveCustomChanges(m); }), 70);
    QCOMPARE(errorOf([&] { bindings.RemoveBinding(b); }), 70);
    // Adding is still allowed because it writes nothing; the refusal comes with SaveChanges().
    Binding added = bindings.Add();
    added.SetName("New");
    added.SetHandlerClassID(kScriptHandlerClassId);
    QCOMPARE(errorOf([&] { added.SaveChanges(); }), 70);
    // With rights of 2 the session can still read the folder's messages, which lets the test
    // confirm that none of the refused calls changed them.
    QCOMPARE(m_session.GetMessage(m_setup.agentId).Subject(), QStringLiteral("Auto Reply"));
    QCOMPARE(m_session.GetMessage(m_setup.agentId).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             kScript);
}

void TestStoreEvents::removedBySecondSessionIsNotFound()
{
    StoreFixture f;
    build(f);
    // The first session has found the agent...
    Bindings first = m_events->OpenBoundFolder(sales(), true).bindings();
    QCOMPARE(first.Count(), 1);
    Binding stale = first.Item(1);
    // ...when a second one deletes it.
    Session second;
    second.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(second);
    Bindings theirs = events->OpenBoundFolder(second.GetFolder(m_setup.sales, {}), true).bindings();
    // Removes the binding but not its message. That is why m_session can still fetch the message
    // further down and hand it to SaveCustomChanges().
    theirs.RemoveBinding(findBinding(theirs, m_setup.agentId));

    // The collection opened before the removal follows the change without being opened again.
    QCOMPARE(first.Count(), 0);
    QVERIFY(findBinding(m_events->OpenBoundFolder(sales(), true).bindings(), m_setup.agentId).isNull());
    stale.SetName("Too late");
    // Each way of saving the removed binding ends in ObjectChanged, so a late save cannot bring it
    // back. Removing it again gives NotFound instead.
    QCOMPARE(errorOf([&] { stale.SaveChanges(); }), err::ObjectChanged);
    QCOMPARE(errorOf([&] { stale.PrepareSave(); }), err::ObjectChanged);
    Message m = m_session.GetMessage(m_setup.agentId);
    QCOMPARE(errorOf([&] { stale.SaveCustomChanges(m); }), err::ObjectChanged);
    QCOMPARE(errorOf([&] { first.RemoveBinding(stale); }), err::NotFound);
}

void TestStoreEvents::findReadsOneBindingByItsKey()
{
    StoreFixture f;
    const Setup s = build(f);
    Bindings bindings = m_events->OpenBoundFolder(sales(), true).bindings();
    Binding second = bindings.Add();
    second.SetName("Second");
    second.SetHandlerClassID(kScriptHandlerClassId);
    second.SaveChanges();

    QCOMPARE(bindings.Find(s.agentId, 1).Name(), QStringLiteral("Auto Reply"));
    QCOMPARE(bindings.Find(second.EntryID(), 2).Name(), QStringLiteral("Second"));
    // Only among the first `limit` of the folder, as an index walk would.
    QVERIFY(bindings.Find(second.EntryID(), 1).isNull());
    // An id that matches nothing gives a null binding, not an exception.
    QVERIFY(bindings.Find(QString(48, QLatin1Char('A')), 2).isNull());
    // Another folder's agent is not this folder's.
    const QString support = f.folder(sales().ParentID(), "Support");
    const QString other = f.agent(support, {.name = "Elsewhere"});
    f.commit();
    QVERIFY(bindings.Find(other, 100).isNull());

    // A found binding is saved with its folder, like a counted one.
    BoundFolder bound = m_events->OpenBoundFolder(sales(), true);
    // The binding found here is a temporary and is never saved by itself. The bound folder has to
    // remember the pending mask and write it in its own SaveChanges().
    bound.bindings().Find(s.agentId, 100).SetEventMask(4);
    bound.SaveChanges();
    QCOMPARE(findBinding(m_events->OpenBoundFolder(sales(), true).bindings(), s.agentId).EventMask(),
             qint16(4));

    // A second session's change and removal are seen at the next look-up.
    Session two;
    two.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(two);
    Bindings theirs = events->OpenBoundFolder(two.GetFolder(s.sales, {}), true).bindings();
    Binding changed = theirs.Find(second.EntryID(), 100);
    changed.SetEventMask(8);
    changed.SaveChanges();
    // Find() on the collection opened earlier returns the other session's mask of 8, so its answer
    // is not limited to what was read when the folder was opened.
    QCOMPARE(bindings.Find(second.EntryID(), 100).EventMask(), qint16(8));
    theirs.RemoveBinding(theirs.Find(s.agentId, 100));
    QVERIFY(bindings.Find(s.agentId, 100).isNull());
}

void TestStoreEvents::commitGroupKeepsEveryCallWhole()
{
    StoreFixture f;
    const Setup s = build(f);
    QString added;
    {
        // Lives until the closing brace and is never committed there. Calls that finished inside
        // it are kept even so, and only the failing one is undone; a StoreTransaction differs in
        // that it drops everything.
        StoreCommitGroup group(m_session);
        Binding b = m_events->OpenBoundFolder(sales(), true).bindings().Add();
        b.SetName("Grouped");
        b.SetHandlerClassID(kScriptHandlerClassId);
        b.SaveChanges();
        // Copied out because the binding goes out of scope with the group, and the other session
        // needs the id to look for it.
        added = b.EntryID();
        // The next call fails half-way through its write.
        Faults::set("Message.Update", MapiError(err::CallFailed, "Test", "refused"));
        Message m = m_session.GetMessage(s.agentId);
        m.SetSubject("Half written");
        // Subject and script are changed together, so a write undone only in part would show up in
        // one of the two checks after the group.
        m.fields().Item(PR_EVENT_SCRIPT).SetValue("changed");
        QCOMPARE(errorOf([&] { m.Update(); }), err::CallFailed);
        Faults::clearAll();
        // Ended without commit(), as by an error on its way up.
    }
    Session other;
    other.Logon();
    QCOMPARE(other.GetMessage(added).Subject(), QStringLiteral("Grouped"));
    const Message untouched = other.GetMessage(s.agentId);
    QCOMPARE(untouched.Subject(), QStringLiteral("Auto Reply"));
    QCOMPARE(untouched.fields().Item(PR_EVENT_SCRIPT).Value().toString(), kScript);
    QVERIFY(other.takeStoreDamage() == std::nullopt);
}

void TestStoreEvents::commitGroupWhoseFirstCallFails()
{
    StoreFixture f;
    const Setup s = build(f);
    QString added;
    {
        StoreCommitGroup group(m_session);
        // The first call fails half-way through its write...
        Faults::set("Message.Update", MapiError(err::CallFailed, "Test", "refused"));
        // The group starts with a failure, so undoing this call must leave the group itself open
        // for the calls that follow.
        Message m = m_session.GetMessage(s.agentId);
        m.SetSubject("Half written");
        m.fields().Item(PR_EVENT_SCRIPT).SetValue("changed");
        QCOMPARE(errorOf([&] { m.Update(); }), err::CallFailed);
        Faults::clearAll();
        // ... the next ones succeed and are committed with the group, the
        // last of them as one failing half-way would be, on its own.
        Binding b = m_events->OpenBoundFolder(sales(), true).bindings().Add();
        b.SetName("Grouped");
        b.SetHandlerClassID(kScriptHandlerClassId);
        b.SaveChanges();
        added = b.EntryID();
        Message mine = m_session.GetMessage(added);
        mine.SetSubject("Renamed");
        mine.Update();
        Faults::set("Message.Update", MapiError(err::CallFailed, "Test", "refused"));
        // The same message has just been renamed successfully within the group. Undoing this call
        // has to go back to Renamed, the state before the call, and not to Grouped, the state
        // before the first rename.
        mine.SetSubject("Half written again");
        QCOMPARE(errorOf([&] { mine.Update(); }), err::CallFailed);
        Faults::clearAll();
        group.commit();
    }
    Session other;
    other.Logon();
    QCOMPARE(other.GetMessage(added).Subject(), QStringLiteral("Renamed"));
    const Message agent = other.GetMessage(s.agentId);
    QCOMPARE(agent.Subject(), QStringLiteral("Auto Reply"));
    QCOMPARE(agent.fields().Item(PR_EVENT_SCRIPT).Value().toString(), kScript);
    QVERIFY(other.takeStoreDamage() == std::nullopt);
}

void TestStoreEvents::transactionIsAllOrNothing_data()
{
    QTest::addColumn<bool>("companionFails");
    QTest::newRow("every call goes through and is committed") << false;
    QTest::newRow("the last call fails: nothing of the others stays") << true;
}

// An agent's deletion in one transaction: its binding, its binding message
// and its companion go together, or not at all.
void TestStoreEvents::transactionIsAllOrNothing()
{
    QFETCH(bool, companionFails);
    StoreFixture f;
    const Setup s = build(f);
    Session other;
    other.Logon();
    // Counted by a session that logs on before the transaction begins, so that it can watch from
    // outside while the transaction is open.
    const int hiddenBefore = other.GetFolder(s.sales, {}).HiddenMessages().Count();
    QCOMPARE(hiddenBefore, 2);
    try {
        // Declared inside the try block, so that an exception destroys it, uncommitted, before the
        // handler runs. By the time the catch block is entered, the removal and the first delete
        // are already undone.
        StoreTransaction transaction(m_session);
        Bindings bindings = m_events->OpenBoundFolder(sales(), true).bindings();
        const Binding b = bindings.Find(s.agentId, 100);
        const QString companionId = b.CompanionMessageID();
        bindings.RemoveBinding(b);
        m_session.GetMessage(s.agentId).Delete();
        // Another program sees nothing of it before the commit.
        QCOMPARE(other.GetFolder(s.sales, {}).HiddenMessages().Count(), hiddenBefore);
        // Set only now because the binding message's own Delete() above has to succeed. The
        // failure must strike the last of the three calls, when there is something to undo.
        if (companionFails)
            Faults::set("Message.Delete", MapiError(err::CallFailed, "Test", "refused"));
        m_session.GetMessage(companionId).Delete();
        transaction.commit();
        // Reaching this point in the failing row would mean that the fault did not strike, so the
        // test fails instead of passing unnoticed.
        QVERIFY(!companionFails);
    } catch (const MapiError &e) {
        QVERIFY(companionFails);
        QCOMPARE(e.number(), err::CallFailed);
    }
    Faults::clearAll();
    Session after;
    after.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(after);
    const Folder folder = after.GetFolder(s.sales, {});
    const Bindings bindings = events->OpenBoundFolder(folder, true).bindings();
    // Either the binding and both messages are gone, giving 0 and 0, or all are back, giving 1 and
    // 2. Any other pair would be a deletion done in part.
    QCOMPARE(bindings.Count(), companionFails ? 1 : 0);
    QCOMPARE(folder.HiddenMessages().Count(), companionFails ? 2 : 0);
    if (companionFails)
        QCOMPARE(after.GetMessage(s.agentId).fields().Item(PR_EVENT_SCRIPT).Value().toString(), kScript);
    if (companionFails) {
        // The session goes on writing on its own.
        Message m = m_session.GetMessage(s.agentId);
        m.SetSubject("Kept");
        m.Update();
        QCOMPARE(after.GetMessage(s.agentId).Subject(), QStringLiteral("Kept"));
    }
}

// On a store that cannot be written the first change fails with the
// reason, and the session reads on as before.
void TestStoreEvents::transactionOnAReadOnlyStoreFailsWithTheReason()
{
    if (testOnServer())
        QSKIP("A store opened read-only is a file's; the deletion suite stops a server.");
    StoreFixture f;
    const Setup s = build(f);
    m_events.reset();
    // The session logs on again because the fault has to be in place while the store is being
    // opened. The events library is released first and created anew for the session's second
    // logon.
    m_session.Logoff();
    Faults::set("Store.FolderNotWritable", MapiError(err::DiskError, "Test", "read-only"));
    m_session.Logon();
    m_events = EventsConfig::create();
    m_events->AttachSession(m_session);
    QVERIFY(m_session.readOnly());
    try {
        StoreTransaction transaction(m_session);
        Bindings bindings = m_events->OpenBoundFolder(sales(), true).bindings();
        // Reading the folder and finding the binding work on a read-only store; removing it is the
        // first change.
        bindings.RemoveBinding(bindings.Find(s.agentId, 100));
        transaction.commit();
        QFAIL("a store open read-only took a change");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::DiskError);
        QVERIFY2(e.description().contains("read-only"), qPrintable(e.description()));
    }
    QCOMPARE(sales().HiddenMessages().Count(), 2);
    QCOMPARE(m_events->OpenBoundFolder(sales(), true).bindings().Count(), 1);
}

void TestStoreEvents::commitGroupIsSeenByOthersOnlyWhenCommitted()
{
    StoreFixture f;
    const Setup s = build(f);
    Session other;
    other.Logon();
    // Declared for the whole function and committed half-way through. The last part of the test
    // therefore also shows that, once committed, the group no longer holds back the session's
    // writes, even though the object still exists.
    StoreCommitGroup group(m_session);
    Message m = m_session.GetMessage(s.agentId);
    m.SetSubject("First");
    m.Update();
    m.SetSubject("Second");
    m.Update();
    // Each call sees its own changes at once; another program none yet.
    QCOMPARE(m_session.GetMessage(s.agentId).Subject(), QStringLiteral("Second"));
    QCOMPARE(other.GetMessage(s.agentId).Subject(), QStringLiteral("Auto Reply"));
    // Both updates become visible together: the other session goes from Auto Reply straight to
    // Second and never sees First.
    group.commit();
    QCOMPARE(other.GetMessage(s.agentId).Subject(), QStringLiteral("Second"));
    // A committed group leaves the session writing on its own again.
    m.SetSubject("Third");
    m.Update();
    QCOMPARE(other.GetMessage(s.agentId).Subject(), QStringLiteral("Third"));
}

void TestStoreEvents::changedBySecondSessionLosesTheRace()
{
    StoreFixture f;
    build(f);
    // Read before the other session saves, so this binding is out of date by the time it is saved
    // itself.
    Binding mine = findBinding(m_events->OpenBoundFolder(sales(), true).bindings(), m_setup.agentId);
    Session second;
    second.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(second);
    Binding theirs = findBinding(
        events->OpenBoundFolder(second.GetFolder(m_setup.sales, {}), true).bindings(), m_setup.agentId);
    theirs.SetEventMask(4);
    theirs.SaveChanges();
    mine.SetEventMask(8);
    // The first save wins. The late one is refused instead of overwriting it, so the stored mask
    // stays at 4 and never becomes 8.
    QCOMPARE(errorOf([&] { mine.SaveChanges(); }), err::ObjectChanged);
    QCOMPARE(findBinding(m_events->OpenBoundFolder(sales(), true).bindings(), m_setup.agentId).EventMask(),
             qint16(4));
}

void TestStoreEvents::ownWritesAreSeenAtOnce()
{
    StoreFixture f;
    build(f);
    // Opens the hidden messages anew on each call and counts those of the binding class. It counts
    // messages, not bindings, so the number falls when the message is deleted and not when the
    // binding is removed.
    const auto agentCount = [this] {
        Messages hidden = sales().HiddenMessages();
        hidden.Filter(kBindingClass);
        return hidden.Count();
    };
    QCOMPARE(agentCount(), 1);
    Bindings bindings = m_events->OpenBoundFolder(sales(), true).bindings();
    Binding b = bindings.Add();
    b.SetName("Second");
    b.SetHandlerClassID(kRoutingHandlerClassId);
    b.SaveChanges();
    QCOMPARE(agentCount(), 2);
    bindings.RemoveBinding(b);
    m_session.GetMessage(b.EntryID()).Delete();
    QCOMPARE(agentCount(), 1);
}

void TestStoreEvents::outsideWritesAreSeenAtTheNextWalk()
{
    StoreFixture f;
    build(f);
    // Starts at the root of the first store and goes down, as a folder tree would. Item(1) is
    // Sales, the only folder build() creates there.
    const auto agentsInWalk = [this] {
        QStringList names;
        const Folders top = m_session.InfoStores().first().RootFolder().SubFolders();
        Messages hidden = top.Item(1).HiddenMessages();
        hidden.Filter(kBindingClass);
        for (const Message m : hidden)
            names << m.Subject();
        return names;
    };
    // Besides checking the start, this first walk lets the session read the folder before the
    // other one writes, so the second walk has something old to get past.
    QCOMPARE(agentsInWalk(), QStringList{"Auto Reply"});
    Session second;
    second.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(second);
    Binding b = events->OpenBoundFolder(second.GetFolder(m_setup.sales, {}), true).bindings().Add();
    b.SetName("Installed Elsewhere");
    b.SetHandlerClassID(kScriptHandlerClassId);
    b.SaveChanges();
    QCOMPARE(agentsInWalk(), (QStringList{"Auto Reply", "Installed Elsewhere"}));
}

void TestStoreEvents::outsideChangesReachTheNextWalk_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("after");
    // Each expected line holds the folder's name, its rights as a number and then its agents'
    // names. A dash takes the place of the agents when the folder could not be opened.
    QTest::newRow("rights taken away") << "rights" << QStringList{"Sales 2 -"};
    QTest::newRow("agent renamed") << "rename" << QStringList{"Sales 63 Renamed Elsewhere"};
    QTest::newRow("agent deleted") << "delete" << QStringList{"Sales 63"};
    QTest::newRow("folder added") << "folder" << QStringList{"Sales 63 Auto Reply", "West 63"};
}

// The walk the folder tree makes, after another program changed the file
// while this session had its cache filled.
void TestStoreEvents::outsideChangesReachTheNextWalk()
{
    QFETCH(QString, change);
    QFETCH(QStringList, after);
    StoreFixture f;
    build(f);
    const auto walk = [this] {
        QStringList lines;
        const Folders top = m_session.InfoStores().first().RootFolder().SubFolders();
        for (int i = 1; i <= top.Count(); ++i) {
            const Folder folder = top.Item(i);
            QString line = folder.Name() + ' ' + QString::number(folder.Fields(PR_ACCESS).toInt());
            // OpenBoundFolder() serves only as a test of rights here and its result is dropped. On
            // any error the hidden messages are not listed.
            if (errorOf([&] { m_events->OpenBoundFolder(folder, true); }) != 0) {
                line += " -";
            } else {
                Messages hidden = folder.HiddenMessages();
                hidden.Filter(kBindingClass);
                for (const Message m : hidden)
                    line += ' ' + m.Subject();
            }
            lines << line;
        }
        return lines;
    };
    QCOMPARE(walk(), QStringList{"Sales 63 Auto Reply"});

    Session second;
    second.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(second);
    Bindings theirs = events->OpenBoundFolder(second.GetFolder(m_setup.sales, {}), true).bindings();
    if (change == "rights") {
        // The rights and the new folder are changed through the fixture, while the rename and the
        // deletion go through the second session. Either way the change comes from outside
        // m_session.
        f.builder().setAccess(m_setup.sales, f.userName(), 2);
        f.commit();
    } else if (change == "rename") {
        Binding b = findBinding(theirs, m_setup.agentId);
        b.SetName("Renamed Elsewhere");
        b.SaveChanges();
    } else if (change == "delete") {
        const Binding b = findBinding(theirs, m_setup.agentId);
        // Taken before RemoveBinding() so that the companion can still be found once the binding
        // is gone.
        const QString companion = b.CompanionMessageID();
        theirs.RemoveBinding(b);
        second.GetMessage(m_setup.agentId).Delete();
        second.GetMessage(companion).Delete();
    } else {
        f.folder(second.InfoStores().first().rootFolderId, "West");
        f.commit();
    }
    QCOMPARE(walk(), after);
}

void TestStoreEvents::changesDuringAWalkAreSeenOnceItEnds_data()
{
    QTest::addColumn<bool>("nextWalk");
    QTest::newRow("by a look-up after the walk") << false;
    QTest::newRow("by the next walk") << true;
}

// A walk checks the file for other programs' changes once, at its start;
// what another program commits during it must not be lost afterwards.
void TestStoreEvents::changesDuringAWalkAreSeenOnceItEnds()
{
    QFETCH(bool, nextWalk);
    StoreFixture f;
    build(f);
    // Fetches the folder by its id on each call, so the number comes from the session's current
    // view and not from an old Folder object.
    const auto salesRights = [this] {
        return m_session.GetFolder(m_setup.sales, {}).Fields(PR_ACCESS).toInt();
    };
    {
        // As long as this object lives, the session keeps to the state it found at the start. The
        // block's end finishes the walk, and the checks after it rely on that.
        Session::FolderWalk walk(m_session);
        QCOMPARE(m_session.InfoStores().first().RootFolder().SubFolders().Count(), 1);
        QCOMPARE(salesRights(), 63);
        f.builder().setAccess(m_setup.sales, f.userName(), 2);
        // Two changes are made during the walk, rights on a folder already read and a folder not
        // yet seen, so both an altered entry and a new one have to turn up later.
        f.folder(m_session.InfoStores().first().rootFolderId, "West");
        f.commit();
        // The walk goes on with the one state it started from.
        QCOMPARE(salesRights(), 63);
    }
    if (nextWalk) {
        Session::FolderWalk walk(m_session);
        // The count goes from 1 to 2 because a new walk checks the file again and finds West.
        QCOMPARE(m_session.InfoStores().first().RootFolder().SubFolders().Count(), 2);
    }
    // Holds for both rows: the reduced rights must appear whether the session comes back with a
    // plain look-up or after another walk.
    QCOMPARE(salesRights(), 2);
}

void TestStoreEvents::badHandlerClassIsRefused()
{
    StoreFixture f;
    build(f);
    Bindings bindings = m_events->OpenBoundFolder(sales(), true).bindings();
    Binding b = bindings.Add();
    b.SetName("No Handler");
    QCOMPARE(errorOf([&] { b.SaveChanges(); }), err::InvalidParameter);
    // The same binding is tried again after the refused save, so the test covers a missing class
    // id and a malformed one in turn.
    b.SetHandlerClassID("not a class id");
    QCOMPARE(errorOf([&] { b.SaveChanges(); }), err::InvalidParameter);
    Messages hidden = sales().HiddenMessages();
    hidden.Filter(kBindingClass);
    // Neither attempt left a message behind: the class id is refused without a trace of the new
    // binding in the folder.
    QCOMPARE(hidden.Count(), 1);
}

void TestStoreEvents::eventHostsAndHostName()
{
    StoreFixture f("MAILHOST7");
    // Has to come before build(), which installs the store and logs on.
    f.builder().addEventHandler("Archive Sink", "{D2B5A7F0-4C1E-11D2-9E3A-00C04FB6E7A1}");
    build(f);
    QCOMPARE(m_events->OpenBoundFolder(sales(), true).HostName(), QStringLiteral("MAILHOST7"));
    const QList<EventHost> hosts = m_events->EventHosts();
    QCOMPARE(hosts.size(), 1);
    QCOMPARE(hosts[0].HostName, QStringLiteral("MAILHOST7"));
    // Two handlers are present without being added, script first and then routing; the one
    // registered above follows as the third.
    QCOMPARE(hosts[0].Handlers.size(), 3);
    QCOMPARE(hosts[0].Handlers[0].ClassID, kScriptHandlerClassId);
    QCOMPARE(hosts[0].Handlers[1].ClassID, kRoutingHandlerClassId);
    QCOMPARE(hosts[0].Handlers[2].Name, QStringLiteral("Archive Sink"));
}

void TestStoreEvents::faultSwitches_data()
{
    // Each operation named here is a step in the sequence the test runs, so for each row the calls
    // before that step succeed and the sequence stops there.
    QTest::addColumn<QString>("operation");
    QTest::newRow("create") << "EventsConfig.Create";
    QTest::newRow("open bound folder") << "EventsConfig.OpenBoundFolder";
    QTest::newRow("save changes") << "Binding.SaveChanges";
    QTest::newRow("save custom changes") << "Binding.SaveCustomChanges";
    QTest::newRow("bound folder save") << "BoundFolder.SaveChanges";
    QTest::newRow("remove binding") << "Bindings.RemoveBinding";
}

void TestStoreEvents::faultSwitches()
{
    QFETCH(QString, operation);
    StoreFixture f;
    build(f);
    const MapiError refused(qint32(0x80040102), "Quillon.Events", "refused by the test");
    // Set after build(), which itself creates an EventsConfig; the row for EventsConfig.Create
    // would otherwise fail during the set-up.
    Faults::set(operation, refused);
    // Stays 0 if nothing throws, so a switch that has no effect fails the comparison below.
    qint32 got = 0;
    try {
        auto events = EventsConfig::create();
        events->AttachSession(m_session);
        BoundFolder bf = events->OpenBoundFolder(sales(), true);
        Bindings bindings = bf.bindings();
        Binding b = findBinding(bindings, m_setup.agentId);
        b.SetName("Renamed");
        b.SaveChanges();
        Message m = m_session.GetMessage(m_setup.agentId);
        m.fields().Item(PR_EVENT_SCRIPT).SetValue("changed");
        b.SaveCustomChanges(m);
        bf.SaveChanges();
        bindings.RemoveBinding(b);
    } catch (const MapiError &e) {
        got = e.number();
        QCOMPARE(e.description(), QStringLiteral("refused by the test"));
    }
    // The number has its top bit set and is negative as a qint32, so it is cast back to unsigned
    // before it is compared with the value it was made from.
    QCOMPARE(quint32(got), 0x80040102u);
    Faults::clear(operation);
    // A refused save wrote nothing.
    if (operation == "Binding.SaveChanges")
        QCOMPARE(m_session.GetMessage(m_setup.agentId).Subject(), QStringLiteral("Auto Reply"));
    // In this row the rename has already been saved by the earlier SaveChanges(), so only the
    // script can show that the refused call wrote nothing.
    if (operation == "Binding.SaveCustomChanges")
        QCOMPARE(m_session.GetMessage(m_setup.agentId).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
                 kScript);
}

// Provides a main() with a QCoreApplication only, so the tests run without a display.
QTEST_GUILESS_MAIN(TestStoreEvents)
#include "tst_storeevents.moc"
