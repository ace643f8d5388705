// SPDX-License-Identifier: Apache-2.0
// Folders, message collections and fields on a real store file: 1-based
// items, filters and sorts, field round trips by tag and by name, what the
// store stamps itself, and writes that lose a race or lack the rights.
#include "platform/faults.h"
#include "platform/store/folder.h"
#include "platform/profiles.h"
#include "platform/store/session.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testbackend.h"

#include <QTest>

using namespace quillon;

namespace {

// Checks the message, folder and field objects by writing through them and comparing what a later
// read gives, with this helper listing subjects in walk order. Each test builds its own store with
// StoreFixture, logs m_session on, and adds a second Session where the file rather than an object
// in memory must answer. Changes stay in a Message until Update; lost races, missing rights and
// disk errors surface there or in Delete as a MapiError, which errorOf turns into its number. One
// test object serves all tests, so init clears profiles and cleanup clears faults and logs off.
QStringList subjects(const Messages &messages)
{
    QStringList out;
    for (const Message m : messages)
        out << m.Subject();
    return out;
}

// A fixed local time, from which the tests derive later ones by adding seconds or days, so the
// expected order never depends on the clock.
const QDateTime kNine(QDate(2024, 3, 4), QTime(9, 0));

} // namespace

class TestStoreMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void itemsAreOneBasedAndWalkInOrder();
    void itemOutsideRangeFails_data();
    void itemOutsideRangeFails();
    void filterByClass();
    void sortByDeliveryTime();
    void sortBySubjectAndMissingField();
    void walkReadsEachItemsOwnFields();
    void hiddenAndOrdinaryAreSeparate();
    void subFoldersInOrder();
    void fieldRoundTrip_data();
    void fieldRoundTrip();
    void missingFieldThrowsNotFound();
    void wrongTypeIsRefused_data();
    void wrongTypeIsRefused();
    void changesWaitForUpdate();
    void nulInAScript();
    void removingAField();
    void storeStampsCreatorAndModifier();
    void storeKeptFieldsAreReadOnly();
    void addedMessageIsStoredAtUpdate();
    void updateOfMessageDeletedElsewhereFails();
    void updateOfMessageChangedElsewhereFails();
    void failedUpdateLeavesNothingHalfWritten();
    void deleteRemovesAndSecondDeleteFails();
    void writesNeedTheFolderRights_data();
    void writesNeedTheFolderRights();
    void attachmentsRoundTrip();
    void folderFields();

private:
    // The store must be installed first, because Logon without a name opens the profile that
    // install sets up. A test calls this after its last change through the fixture.
    void logon(StoreFixture &f) { f.install(); m_session.Logon(); }
    Session m_session;
};

void TestStoreMessages::init()
{
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
}

void TestStoreMessages::cleanup()
{
    // Runs even after a failed test, so a planted fault that was not used up cannot hit the next
    // test.
    Faults::clearAll();
    m_session.Logoff();
}

void TestStoreMessages::itemsAreOneBasedAndWalkInOrder()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString inbox = f.folder(s.rootId, "Inbox");
    for (const char *subject : {"first", "second", "third"})
        f.message(inbox, subject);
    logon(f);
    const Messages m = m_session.GetFolder(inbox, s.id).messages();
    // The three subjects were added in this order, and without a Sort the collection keeps it;
    // index 1 is the first item and index Count() the last.
    QCOMPARE(m.Count(), 3);
    QCOMPARE(m.Item(1).Subject(), QStringLiteral("first"));
    QCOMPARE(m.Item(3).Subject(), QStringLiteral("third"));
    QCOMPARE(subjects(m), (QStringList{"first", "second", "third"}));
    QCOMPARE(m.Item(2).FolderID(), inbox);
    QCOMPARE(m.Item(2).StoreID(), s.id);
}

void TestStoreMessages::itemOutsideRangeFails_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -1;
    // Both collections in the test hold two items, so 3 is the first index past the end for each
    // of them, while 0 would be valid if items were counted from zero.
    QTest::newRow("count plus one") << 3;
}

void TestStoreMessages::itemOutsideRangeFails()
{
    QFETCH(int, index);
    StoreFixture f;
    const auto s = f.store("Store");
    const QString inbox = f.folder(s.rootId, "Inbox");
    f.message(inbox, "a");
    f.message(inbox, "b");
    const QString agentFolder = f.folder(s.rootId, "Agents");
    // Two agents give the folder two binding messages, the same count as the ordinary messages, so
    // one set of indexes serves both checks.
    f.agent(agentFolder, {.name = "One"});
    f.agent(agentFolder, {.name = "Two"});
    logon(f);
    const Messages m = m_session.GetFolder(inbox, s.id).messages();
    QCOMPARE(errorOf([&] { m.Item(index); }), err::SubscriptOutOfRange);
    // The same for the cached binding messages of a folder.
    Messages bindings = m_session.GetFolder(agentFolder, s.id).HiddenMessages();
    // The filter leaves just the binding messages; an agent may bring other hidden messages that
    // would raise the count.
    bindings.Filter(kBindingClass);
    QCOMPARE(bindings.Count(), 2);
    QCOMPARE(errorOf([&] { bindings.Item(index); }), err::SubscriptOutOfRange);
}

void TestStoreMessages::filterByClass()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Mixed");
    f.message(folder, "note 1", "IPM.Note");
    f.message(folder, "post", "IPM.Post");
    f.message(folder, "note 2", "IPM.Note");
    // Differs from the others only in case and must not match, so a filter compares the class
    // exactly.
    f.message(folder, "NOTE case", "ipm.note");
    logon(f);
    Messages m = m_session.GetFolder(folder, {}).messages();
    m.Filter("IPM.Note");
    QCOMPARE(subjects(m), (QStringList{"note 1", "note 2"}));
    // A new filter replaces the one before. If they added up, nothing could be both IPM.Note and
    // IPM.Post and the count would be 0 instead of 1.
    m.Filter("IPM.Post");
    QCOMPARE(m.Count(), 1);
    m.Filter("IPM.Nothing");
    QCOMPARE(m.Count(), 0);
    // A null string lifts the filter, and all four messages are back, including the one in lower
    // case.
    m.Filter(QString());
    QCOMPARE(m.Count(), 4);
}

void TestStoreMessages::sortByDeliveryTime()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Work Items");
    // Stored as ten, nine, eleven, so neither the order of storing nor its reverse passes for a
    // sorted result in either direction.
    f.message(folder, "ten", "IPM.Note", false, "B", kNine.addSecs(3600));
    f.message(folder, "nine", "IPM.Note", false, "A", kNine);
    f.message(folder, "eleven", "IPM.Note", false, "C", kNine.addSecs(7200));
    logon(f);
    Messages m = m_session.GetFolder(folder, {}).messages();
    // The second argument asks for descending order: 11:00, 10:00, 9:00.
    m.Sort(PR_MESSAGE_DELIVERY_TIME, true);
    QCOMPARE(subjects(m), (QStringList{"eleven", "ten", "nine"}));
    // Item counts in the sorted order, so index 1 is now the message stored last, and its sender
    // and time must belong to that same message.
    QCOMPARE(m.Item(1).fields().Item(PR_SENDER_NAME).Value().toString(), QStringLiteral("C"));
    QCOMPARE(m.Item(1).TimeReceived(), kNine.addSecs(7200));
    m.Sort(PR_MESSAGE_DELIVERY_TIME, false);
    QCOMPARE(subjects(m), (QStringList{"nine", "ten", "eleven"}));
}

void TestStoreMessages::walkReadsEachItemsOwnFields()
{
    // A walk reads a field for all items at once: each item must still get
    // its own value, a missing field stays missing, and changes made
    // through an item or elsewhere before the walk show.
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Work Items");
    const QString first = f.message(folder, "first", "IPM.Note", false, "Ann", kNine);
    f.message(folder, "second", "IPM.Note", false, {}, kNine.addSecs(60));
    const QString third = f.message(folder, "third", "IPM.Note", false, "Cid", kNine.addSecs(120));
    f.builder().setNamedField(third, "Status", QStringLiteral("Running"));
    // The hidden message has a sender too. If the read for the whole walk took it in, "Hid" could
    // turn up among the senders or shift them by one.
    f.message(folder, "hidden", "IPM.Note", true, "Hid", kNine);
    logon(f);

    // Written through a separate Message before the collection exists, so the walk has to find
    // "Waiting" in the store.
    Message changed = m_session.GetMessage(first, s.id);
    changed.fields().Item("Status").SetValue(QStringLiteral("Waiting"));
    changed.Update();

    Messages m = m_session.GetFolder(folder, {}).messages();
    QCOMPARE(m.Count(), 3); // counted before anything is read
    QStringList senders, states;
    for (const Message item : m) {
        const Field sender = item.fields().Item(PR_SENDER_NAME);
        // Asking exists() first matters because Value() on a missing field throws; the dash marks
        // the gap so that the lists keep one entry per message.
        senders << (sender.exists() ? sender.Value().toString() : QStringLiteral("-"));
        states << (item.fields().Item("Status").exists()
                       ? item.fields().Item("Status").Value().toString()
                       : QStringLiteral("-"));
    }
    QCOMPARE(senders, (QStringList{"Ann", "-", "Cid"}));
    QCOMPARE(states, (QStringList{"Waiting", "-", "Running"}));
    // Still NotFound after the walk: having read the field for all items must not turn the gap
    // into an empty value.
    QCOMPARE(errorOf([&] { m.Item(2).fields().Item(PR_SENDER_NAME).Value(); }), err::NotFound);
    QCOMPARE(m.Item(3).fields().Count(), 3); // sender, delivery time, status

    // A change through one item of the walk is what that item reads next.
    Message second = m.Item(2);
    second.fields().Item("Status").SetValue(QStringLiteral("Started"));
    // Once this is stored, the same collection must hand out the new value, so whatever the walk
    // has read may not hide a later Update.
    second.Update();
    QCOMPARE(m.Item(2).fields().Item("Status").Value().toString(), QStringLiteral("Started"));
}

void TestStoreMessages::sortBySubjectAndMissingField()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Folder");
    f.message(folder, "b", "IPM.Note", false, {}, kNine);
    f.message(folder, "c");
    // Expected by subject, descending: c, b, a. By time, descending: a from the next day, then b,
    // then c, which has no delivery time at all.
    f.message(folder, "a", "IPM.Note", false, {}, kNine.addDays(1));
    logon(f);
    Messages m = m_session.GetFolder(folder, {}).messages();
    m.Sort(PR_SUBJECT, true);
    QCOMPARE(subjects(m), (QStringList{"c", "b", "a"}));
    // A message without the field comes last when sorting newest first.
    m.Sort(PR_MESSAGE_DELIVERY_TIME, true);
    QCOMPARE(subjects(m), (QStringList{"a", "b", "c"}));
}

void TestStoreMessages::hiddenAndOrdinaryAreSeparate()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Sales");
    f.message(folder, "visible");
    f.message(folder, "Routing Map Message", "IPM.Note", true);
    // An agent is kept as hidden messages, a binding and, here with a log, its companion. With the
    // map that makes the three counted below, none of which shows among the ordinary messages.
    f.agent(folder, {.name = "Auto Reply", .log = "log text"});
    logon(f);
    const Folder sales = m_session.GetFolder(folder, {});
    QCOMPARE(subjects(sales.messages()), QStringList{"visible"});
    Messages hidden = sales.HiddenMessages();
    QCOMPARE(hidden.Count(), 3); // map, binding and companion message
    hidden.Filter(kBindingClass);
    QCOMPARE(subjects(hidden), QStringList{"Auto Reply"});
    // This replaces the binding filter. The log text sits in the companion message, not in the
    // binding message that carries the agent's name.
    hidden.Filter(kCompanionClass);
    QCOMPARE(hidden.Count(), 1);
    QCOMPARE(hidden.Item(1).fields().Item(PR_EVENT_LOG).Value().toString(),
             QStringLiteral("log text"));
}

void TestStoreMessages::subFoldersInOrder()
{
    StoreFixture f;
    const auto s = f.store("Store");
    // Zeta is created before Alpha, so the expected order is that of creation; a list sorted by
    // name would put Alpha first.
    const QString a = f.folder(s.rootId, "Zeta");
    f.folder(s.rootId, "Alpha");
    f.folder(a, "Inner");
    logon(f);
    const Folders top = m_session.InfoStores().first().RootFolder().SubFolders();
    // Two and not three: SubFolders gives direct children only, and Inner is reached through Zeta.
    QCOMPARE(top.Count(), 2);
    QCOMPARE(top.Item(1).Name(), QStringLiteral("Zeta"));
    QCOMPARE(top.Item(2).Name(), QStringLiteral("Alpha"));
    QCOMPARE(top.Item(1).SubFolders().Item(1).Name(), QStringLiteral("Inner"));
    QCOMPARE(top.Item(1).SubFolders().Item(1).ParentID(), a);
    QCOMPARE(top.Item(2).SubFolders().Count(), 0);
    QCOMPARE(errorOf([&] { top.Item(3); }), err::SubscriptOutOfRange);
}

void TestStoreMessages::fieldRoundTrip_data()
{
    QTest::addColumn<PropTag>("tag");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    const QString script = StoreFixture::script("Sub Folder_OnMessageCreated\r\n' äöü € 日本\r\nEnd Sub");
    QTest::newRow("script by tag, UTF-8") << PR_EVENT_SCRIPT << QString() << QVariant(script);
    // Empty text is a value and has to come back as one; only an invalid QVariant removes a field.
    QTest::newRow("empty text") << PR_EVENT_SCRIPT << QString() << QVariant(QString(""));
    QTest::newRow("sender") << PR_SENDER_NAME << QString() << QVariant("Zoë O'Brien");
    QTest::newRow("integer by tag") << PropTag(0x10800003) << QString() << QVariant(qint32(-7));
    // The 250 milliseconds show that times are kept finer than whole seconds, and the date sits
    // just before a change of year.
    QTest::newRow("time by tag") << PR_MESSAGE_DELIVERY_TIME << QString()
                                 << QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 250)));
    QTest::newRow("named text") << PropTag(0) << QStringLiteral("RouteType")
                                << QVariant("Parallel; 'quoted'");
    // Spelled qint32 because the test also compares the type of the value that comes back, not
    // just the number.
    QTest::newRow("named integer") << PropTag(0) << QStringLiteral("RUI") << QVariant(qint32(42));
    QTest::newRow("named time") << PropTag(0) << QStringLiteral("Due")
                                << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
}

void TestStoreMessages::fieldRoundTrip()
{
    QFETCH(PropTag, tag);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Folder");
    const QString id = f.message(folder, "carrier");
    logon(f);
    {
        Message m = m_session.GetMessage(id);
        // A tag of 0 marks the rows that go by name. The Field writes into the message it came
        // from, so the Update on m stores the value.
        Field field = tag ? m.fields().Item(tag) : m.fields().Item(name);
        field.SetValue(value);
        m.Update();
    }
    // Read back through a session of its own: from the file, not memory.
    Session other;
    other.Logon();
    const Message m = other.GetMessage(id);
    const QVariant back = (tag ? m.fields().Item(tag) : m.fields().Item(name)).Value();
    // The type is compared separately because QVariant treats numbers of different types as equal:
    // a 42 that came back as 64 bits would pass the next line alone.
    QCOMPARE(back.metaType(), value.metaType());
    QCOMPARE(back, value);
    // A named field and a tagged field never meet.
    if (tag)
        QVERIFY(!m.fields().Item(QStringLiteral("0x%1").arg(tag, 0, 16)).exists());
    else
        QVERIFY(!m.fields().Item(PR_EVENT_SCRIPT).exists());
}

void TestStoreMessages::missingFieldThrowsNotFound()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString id = f.message(f.folder(s.rootId, "Folder"), "plain");
    logon(f);
    const Message m = m_session.GetMessage(id);
    QCOMPARE(errorOf([&] { m.fields().Item(PR_EVENT_SCRIPT).Value(); }), err::NotFound);
    // Reading a missing field fails in the same way by tag and by name, while exists() answers
    // without throwing.
    QCOMPARE(errorOf([&] { m.fields().Item("RouteType").Value(); }), err::NotFound);
    QVERIFY(!m.fields().Item("RouteType").exists());
    // The message has a subject, yet the count is 0: the subject is not counted among the fields.
    QCOMPARE(m.fields().Count(), 0);
}

void TestStoreMessages::wrongTypeIsRefused_data()
{
    QTest::addColumn<PropTag>("tag");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("text into integer") << PropTag(0x10800003) << QVariant("twelve");
    // 2 to the power of 40 is 1099511627776, far above the 32-bit limit of 2147483647; it has to
    // be refused, not cut down to its low bits.
    QTest::newRow("too big for 32 bits") << PropTag(0x10800003) << QVariant(qint64(1) << 40);
    QTest::newRow("text into time") << PR_MESSAGE_DELIVERY_TIME << QVariant("yesterday");
}

void TestStoreMessages::wrongTypeIsRefused()
{
    QFETCH(PropTag, tag);
    QFETCH(QVariant, value);
    StoreFixture f;
    const auto s = f.store("Store");
    const QString id = f.message(f.folder(s.rootId, "Folder"), "plain");
    logon(f);
    Message m = m_session.GetMessage(id);
    // The error comes from SetValue itself, without an Update, so a value of the wrong type never
    // becomes a pending change.
    QCOMPARE(errorOf([&] { m.fields().Item(tag).SetValue(value); }), err::InvalidParameter);
}

// A script with a character 0 in it: the file keeps it as it is; the
// server cannot hold one and says so in the store's words, keeping the
// script that was there.
void TestStoreMessages::nulInAScript()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Folder");
    const QString id = f.message(folder, "carrier");
    logon(f);
    // Stored first, so that a refused update later has an earlier script to leave in place.
    const QString before = StoreFixture::script("Sub A\r\nEnd Sub");
    {
        Message m = m_session.GetMessage(id);
        m.fields().Item(PR_EVENT_SCRIPT).SetValue(before);
        m.Update();
    }
    // The character is joined in as a QChar between two pieces of text, and the text goes on after
    // it, so a value cut off at the NUL would differ from the original.
    const QString withNul = StoreFixture::script(QStringLiteral("Sub A\r\n' a") + QChar(0)
                                                 + QStringLiteral("b\r\nEnd Sub"));
    Message m = m_session.GetMessage(id);
    m.fields().Item(PR_EVENT_SCRIPT).SetValue(withNul);
    // Stays null if the update goes through; the branches below use that to tell the two outcomes
    // apart.
    QString refused;
    try {
        m.Update();
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::InvalidParameter);
        refused = e.description();
    }
    // A session of its own is needed here, as m still holds the new script whether or not it was
    // stored.
    Session other;
    other.Logon();
    const QString stored = other.GetMessage(id).fields().Item(PR_EVENT_SCRIPT).Value().toString();
    // What counts as correct depends on where the tests run: a refusal with the old script kept on
    // a server, no error and the full text with its NUL in a file.
    if (testOnServer()) {
        QVERIFY2(refused.startsWith("The store server \"") && refused.contains("cannot hold text "
                                                                             "with a NUL character"),
                 qPrintable(refused));
        QCOMPARE(stored, before);
    } else {
        QCOMPARE(refused, QString());
        QCOMPARE(stored, withNul);
    }
}

void TestStoreMessages::changesWaitForUpdate()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString id = f.message(f.folder(s.rootId, "Folder"), "before");
    logon(f);
    Session other;
    // Logged on before the change is made, so it also shows that an open session sees the new
    // state once the update is done, without logging on again.
    other.Logon();

    Message m = m_session.GetMessage(id);
    m.fields().Item(PR_EVENT_SCRIPT).SetValue("new text");
    m.SetSubject("after");
    // The object shows its own changes; the store does not have them yet.
    QCOMPARE(m.fields().Item(PR_EVENT_SCRIPT).Value().toString(), QStringLiteral("new text"));
    // Each check fetches the message afresh, so the answer is what the store holds at that moment.
    QCOMPARE(other.GetMessage(id).Subject(), QStringLiteral("before"));
    QVERIFY(!other.GetMessage(id).fields().Item(PR_EVENT_SCRIPT).exists());

    m.Update();
    const Message seen = other.GetMessage(id);
    QCOMPARE(seen.Subject(), QStringLiteral("after"));
    QCOMPARE(seen.fields().Item(PR_EVENT_SCRIPT).Value().toString(), QStringLiteral("new text"));
}

void TestStoreMessages::removingAField()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString id = f.message(f.folder(s.rootId, "Folder"), "m", "IPM.Note", false, "Sender");
    logon(f);
    Message m = m_session.GetMessage(id);
    // An invalid QVariant stands for no value and takes the field away at Update. Afterwards
    // exists() is false, unlike for a field set to empty text.
    m.fields().Item(PR_SENDER_NAME).SetValue(QVariant());
    m.Update();
    QVERIFY(!m_session.GetMessage(id).fields().Item(PR_SENDER_NAME).exists());
}

void TestStoreMessages::storeStampsCreatorAndModifier()
{
    StoreFixture f;
    f.user("Ann Admin");
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Folder");
    // Bob changes the message later, and an update needs the right to modify items in the folder.
    f.builder().setAccess(folder, "Bob Builder", kAllRights);
    f.commit();
    Profile bob;
    bob.name = "Bob";
    // Both profiles lead to the same store file and differ in the user name, which is what the
    // store stamps on messages.
    bob.storeFile = f.storePath();
    bob.userName = "Bob Builder";
    QVERIFY(Profiles::save(bob, false));
    // Logon without a name opens this profile, so m_session acts as Ann while the other session
    // asks for "Bob" by name.
    f.install("Ann"); // default

    m_session.Logon();
    Message created = m_session.GetFolder(folder, {}).messages().Add("made by Ann");
    created.Update();
    const QString id = created.ID();
    QVERIFY(!id.isEmpty());
    // Read back after the update, because the names and times are set by the store and not by the
    // caller.
    const Message asCreated = m_session.GetMessage(id);
    QCOMPARE(asCreated.fields().Item(PR_CREATOR_NAME).Value().toString(), QStringLiteral("Ann Admin"));
    QCOMPARE(asCreated.fields().Item(PR_LAST_MODIFIER_NAME).Value().toString(),
             QStringLiteral("Ann Admin"));
    const QDateTime createdAt = asCreated.TimeCreated();
    // The store sets the time itself, so the test allows a minute either way instead of expecting
    // an exact value.
    QVERIFY(qAbs(createdAt.secsTo(QDateTime::currentDateTime())) < 60);
    QCOMPARE(asCreated.TimeLastModified(), createdAt);

    // Puts some milliseconds between the two writes; without the pause both could carry the same
    // time, and the strict comparison at the end would fail.
    QTest::qWait(20);
    Session asBob;
    asBob.Logon("Bob");
    Message changed = asBob.GetMessage(id);
    changed.SetSubject("changed by Bob");
    changed.Update();

    const Message after = m_session.GetMessage(id);
    QCOMPARE(after.fields().Item(PR_CREATOR_NAME).Value().toString(), QStringLiteral("Ann Admin"));
    QCOMPARE(after.fields().Item(PR_LAST_MODIFIER_NAME).Value().toString(),
             QStringLiteral("Bob Builder"));
    // A later change by someone else touches only the modifier and its time; the creator and the
    // creation time stay as they were.
    QCOMPARE(after.TimeCreated(), createdAt);
    QVERIFY(after.TimeLastModified() > createdAt);
}

void TestStoreMessages::storeKeptFieldsAreReadOnly()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString id = f.message(f.folder(s.rootId, "Folder"), "m");
    logon(f);
    Message m = m_session.GetMessage(id);
    for (PropTag tag : {PR_CREATOR_NAME, PR_LAST_MODIFIER_NAME})
        QCOMPARE(errorOf([&] { m.fields().Item(tag).SetValue("Mallory"); }), err::Computed);
    // The refused values have left nothing pending, so this update succeeds and the creator is
    // still the fixture's user.
    m.Update();
    QCOMPARE(m_session.GetMessage(id).fields().Item(PR_CREATOR_NAME).Value().toString(),
             f.userName());
}

void TestStoreMessages::addedMessageIsStoredAtUpdate()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Folder");
    logon(f);
    Messages hidden = m_session.GetFolder(folder, {}).HiddenMessages();
    QCOMPARE(hidden.Count(), 0);
    // Add only makes an object in memory. Its class is an ordinary one; the message becomes hidden
    // because it was added through HiddenMessages.
    Message m = hidden.Add("Routing Map Message", "IPM.Note");
    m.fields().Item("RouteType").SetValue("Approval");
    // The store gives out the ID at the first Update, so an empty ID is the sign of a message not
    // yet stored.
    QVERIFY(m.ID().isEmpty());
    QCOMPARE(m_session.GetFolder(folder, {}).HiddenMessages().Count(), 0);
    m.Update();
    QVERIFY(!m.ID().isEmpty());
    // This collection answered 0 before and must now answer 1, so it may not hold on to its
    // earlier count after an Update of its own message.
    QCOMPARE(hidden.Count(), 1);
    QCOMPARE(m_session.GetFolder(folder, {}).HiddenMessages().Count(), 1);
    const Message back = m_session.GetMessage(m.ID());
    QCOMPARE(back.Type(), QStringLiteral("IPM.Note"));
    QCOMPARE(back.fields().Item("RouteType").Value().toString(), QStringLiteral("Approval"));
    QCOMPARE(m_session.GetFolder(folder, {}).messages().Count(), 0);
}

void TestStoreMessages::updateOfMessageDeletedElsewhereFails()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString id = f.message(f.folder(s.rootId, "Folder"), "doomed");
    logon(f);
    Session other;
    other.Logon();
    // Fetched before the other session deletes the message, so this object still looks valid and
    // only its Update can find out.
    Message mine = m_session.GetMessage(id);
    other.GetMessage(id).Delete();
    mine.SetSubject("too late");
    // An update reports a deleted message as ObjectChanged, the same number as for a changed one,
    // while fetching it by ID gives NotFound. Code that retries after ObjectChanged meets NotFound
    // when it fetches again.
    QCOMPARE(errorOf([&] { mine.Update(); }), err::ObjectChanged);
    QCOMPARE(errorOf([&] { m_session.GetMessage(id); }), err::NotFound);
}

void TestStoreMessages::updateOfMessageChangedElsewhereFails()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString id = f.message(f.folder(s.rootId, "Folder"), "shared");
    logon(f);
    Session other;
    other.Logon();
    // Both copies come from the same stored state. Whichever is updated first wins, and the other
    // is then out of date.
    Message mine = m_session.GetMessage(id);
    Message theirs = other.GetMessage(id);
    theirs.fields().Item(PR_EVENT_SCRIPT).SetValue("their text");
    theirs.Update();
    mine.fields().Item(PR_EVENT_SCRIPT).SetValue("my text");
    // The loser is refused outright, even though both wrote the same field; its text is neither
    // merged nor put over the winner's.
    QCOMPARE(errorOf([&] { mine.Update(); }), err::ObjectChanged);
    QCOMPARE(m_session.GetMessage(id).fields().Item(PR_EVENT_SCRIPT).Value().toString(),
             QStringLiteral("their text"));
    // The winner may go on writing with the copy it holds.
    theirs.SetSubject("still mine");
    // Works because a successful Update brings the object level with what it has just stored;
    // otherwise its own earlier write would look like someone else's change.
    theirs.Update();
}

void TestStoreMessages::failedUpdateLeavesNothingHalfWritten()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString id = f.message(f.folder(s.rootId, "Folder"), "original");
    logon(f);
    Message m = m_session.GetMessage(id);
    m.SetSubject("changed");
    m.fields().Item(PR_EVENT_SCRIPT).SetValue("changed script");
    // The last argument limits the fault to one use, so the first Update fails and the second one
    // runs normally.
    Faults::set("Message.Update", MapiError(err::DiskError, "Test", "disk full"), 1);
    QCOMPARE(errorOf([&] { m.Update(); }), err::DiskError);
    const Message stored = m_session.GetMessage(id);
    // Subject and script were changed together, and neither may have reached the store: an update
    // is stored as a whole or not at all.
    QCOMPARE(stored.Subject(), QStringLiteral("original"));
    QVERIFY(!stored.fields().Item(PR_EVENT_SCRIPT).exists());
    // The changes are still pending and go through on the next try.
    m.Update();
    QCOMPARE(m_session.GetMessage(id).Subject(), QStringLiteral("changed"));
}

void TestStoreMessages::deleteRemovesAndSecondDeleteFails()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Folder");
    const QString id = f.message(folder, "bye");
    f.message(folder, "stays");
    logon(f);
    Message m = m_session.GetMessage(id);
    // A second copy, fetched while the message still exists, so that its Delete gets as far as the
    // store and fails there.
    Message again = m_session.GetMessage(id);
    m.Delete();
    QCOMPARE(subjects(m_session.GetFolder(folder, {}).messages()), QStringList{"stays"});
    QCOMPARE(errorOf([&] { again.Delete(); }), err::NotFound);
    // The deleted object remembers its message, but updating it does not bring the message back;
    // the error is the one for a message deleted elsewhere.
    QCOMPARE(errorOf([&] { m.Update(); }), err::ObjectChanged);
}

void TestStoreMessages::writesNeedTheFolderRights_data()
{
    QTest::addColumn<int>("rights");
    QTest::addColumn<bool>("canCreate");
    QTest::addColumn<bool>("canModify");
    QTest::addColumn<bool>("canDelete");
    // 0x02 is in every row, because the test has to be able to open the existing message. Adding
    // 0x10 allows creating; adding 0x01 and 0x04 together allows changing and deleting.
    QTest::newRow("read only") << 0x02 << false << false << false;
    QTest::newRow("create items") << (0x02 | 0x10) << true << false << false;
    QTest::newRow("edit and delete") << (0x02 | 0x01 | 0x04) << false << true << true;
    QTest::newRow("all") << kAllRights << true << true << true;
}

void TestStoreMessages::writesNeedTheFolderRights()
{
    QFETCH(int, rights);
    QFETCH(bool, canCreate);
    QFETCH(bool, canModify);
    QFETCH(bool, canDelete);
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Folder", rights);
    const QString id = f.message(folder, "existing");
    logon(f);
    // An errorOf result of 0 means that nothing was thrown, so a row expects either success or
    // exactly NoAccess.
    const auto expect = [](bool allowed) { return allowed ? 0 : err::NoAccess; };
    // The right to create is tested at Update, the moment a new message reaches the store.
    QCOMPARE(errorOf([&] { m_session.GetFolder(folder, {}).messages().Add("new").Update(); }),
             expect(canCreate));
    Message m = m_session.GetMessage(id);
    m.SetSubject("edited");
    QCOMPARE(errorOf([&] { m.Update(); }), expect(canModify));
    // Comes last because the edit above needs the message, and uses a fresh copy so that the
    // pending or stored edit in m plays no part.
    QCOMPARE(errorOf([&] { m_session.GetMessage(id).Delete(); }), expect(canDelete));
}

void TestStoreMessages::attachmentsRoundTrip()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString folder = f.folder(s.rootId, "Outbox");
    logon(f);
    Message m = m_session.GetFolder(folder, {}).messages().Add("Script: Auto Reply");
    // The explicit length is needed because the data contains a zero byte: without it the
    // constructor would stop there, after 41 bytes. The zero and the 0xff also show that
    // attachments are kept as bytes, not as text.
    const QByteArray bytes("<SCRIPT RunAt=Server Language=VBScript>\r\n\0\xff</SCRIPT>", 48);
    m.addAttachment("Auto Reply.txt", bytes);
    m.Update();
    // Fetched by ID, so the list is read from the store and not from the object that added the
    // attachment.
    const auto back = m_session.GetMessage(m.ID()).attachments();
    QCOMPARE(back.size(), 1);
    QCOMPARE(back[0].first, QStringLiteral("Auto Reply.txt"));
    QCOMPARE(back[0].second, bytes);
}

void TestStoreMessages::folderFields()
{
    StoreFixture f;
    const auto s = f.store("Store");
    const QString full = f.folder(s.rootId, "Full");
    // The third argument sets the user's rights in the folder; left out, as for "Full", the user
    // has all of them.
    const QString partial = f.folder(s.rootId, "Partial", 31);
    // Added through the builder rather than f.folder, so that the user gets no entry of his own
    // and the entry without a user name decides, giving 3.
    const QString defaulted = f.builder().addFolder(s.rootId, "Default entry");
    f.builder().setAccess(defaulted, QString(), 3);
    const QString other = f.folder(s.rootId, "Someone else's");
    f.builder().setAccess(other, "Ann Admin", kAllRights);
    // The user's own entry of 0 must win. The full rights next to it belong to somebody else and
    // may not show in the result.
    f.builder().setAccess(other, f.userName(), 0);
    logon(f);
    QCOMPARE(m_session.GetFolder(full, {}).Fields(PR_ACCESS).toInt(), kAllRights);
    QCOMPARE(m_session.GetFolder(partial, {}).Fields(PR_ACCESS).toInt(), 31);
    QCOMPARE(m_session.GetFolder(defaulted, {}).Fields(PR_ACCESS).toInt(), 3);
    QCOMPARE(m_session.GetFolder(other, {}).Fields(PR_ACCESS).toInt(), 0);
    // Unlike a message, a folder hands out the value directly, so a tag it does not have throws at
    // once.
    QCOMPARE(errorOf([&] { m_session.GetFolder(full, {}).Fields(0x12340003); }), err::NotFound);
}

// Supplies main with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestStoreMessages)
#include "tst_storemessages.moc"
