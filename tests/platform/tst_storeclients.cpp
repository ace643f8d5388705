// SPDX-License-Identifier: Apache-2.0
// Eight client programs on one store at once, each saving its own agent's
// script again and again and installing new agents into the same folder:
// afterwards every write is there, whole. Each client is this test program
// again, started with QUILLON_STORE_CLIENT set to its number.
#include "platform/profiles.h"
#include "platform/store/events.h"
#include "platform/store/session.h"
#include "tests/testlib/storefixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace quillon;

namespace {

// Plays both parts of a concurrency test in one program. main() looks at the environment: with the
// client variable set it runs runClient(), otherwise the Qt test, which fills a store, starts the
// clients and waits for them. Both sides build names and scripts with the same helper functions,
// so the parent can work out the exact text each client must have left. Errors come back through
// the exit code and the forwarded error output.
constexpr int kClients = 8;
// Rounds count from 0, so the last save of each client is number 4.
constexpr int kRounds = 5;

// A script long enough to span many pages, every line naming its writer, so
// that a write torn or mixed with another's shows in any line.
QString scriptOf(const QString &writer)
{
    QString body;
    for (int line = 0; line < 400; ++line)
        body += QStringLiteral("' %1, line %2 of 400\n").arg(writer).arg(line);
    return StoreFixture::script(body + QStringLiteral("Sub Folder_OnMessageCreated\nEnd Sub"));
}

QString ownAgent(int client)
{
    return QStringLiteral("Own agent of client %1").arg(client);
}

QString installedAgent(int client, int round)
{
    // The order is turned round: client 3 in round 1 gives "Agent 1 of client 3".
    return QStringLiteral("Agent %1 of client %2").arg(round).arg(client);
}

// Items count from 1. Gives the first match, or a null binding when there is none, which callers
// must test with isNull().
Binding findByName(const Bindings &bindings, const QString &name)
{
    for (int i = 1; i <= bindings.Count(); ++i) {
        if (bindings.Item(qint16(i)).Name() == name)
            return bindings.Item(qint16(i));
    }
    return {};
}

QString scriptOfBinding(Session &session, const Binding &b)
{
    return session.GetMessage(b.EntryID()).fields().Item(PR_EVENT_SCRIPT).Value().toString();
}

// Fetches the message behind the binding afresh, so the binding must already have an entry ID,
// then hands the changed message back through the binding.
void saveScript(Session &session, Binding &b, const QString &script)
{
    Message m = session.GetMessage(b.EntryID());
    m.fields().Item(PR_EVENT_SCRIPT).SetValue(script);
    b.SaveCustomChanges(m);
}

// One client's work; the folder is the one "Shared" folder of the store.
int runClient(int client, const QString &folderId)
{
    // A MapiError anywhere in the rounds ends this client with code 1, which the parent's exit
    // code check turns into a test failure.
    try {
        Session session;
        session.Logon();
        auto events = EventsConfig::create();
        events->AttachSession(session);
        for (int round = 0; round < kRounds; ++round) {
            // Opened anew each round, while the other clients are adding bindings to the same
            // folder.
            BoundFolder folder = events->OpenBoundFolder(session.GetFolder(folderId, {}), true);
            Bindings bindings = folder.bindings();
            Binding own = findByName(bindings, ownAgent(client));
            if (own.isNull()) {
                std::fprintf(stderr, "client %d: its own agent is missing\n", client);
                return 1;
            }
            saveScript(session, own,
                       scriptOf(QStringLiteral("client %1 save %2").arg(client).arg(round)));
            Binding added = bindings.Add();
            added.SetName(installedAgent(client, round));
            added.SetActive(true);
            added.SetEventMask(1);
            added.SetHandlerClassID(kScriptHandlerClassId);
            // Saved before its script, because saveScript() looks the message up by the binding's
            // entry ID.
            added.SaveChanges();
            saveScript(session, added,
                       scriptOf(QStringLiteral("client %1 install %2").arg(client).arg(round)));
            folder.SaveChanges();
        }
        session.Logoff();
    } catch (const MapiError &e) {
        std::fprintf(stderr, "client %d: %s (%d)\n", client, qPrintable(e.description()),
                     e.number());
        return 1;
    }
    return 0;
}

} // namespace

class TestStoreClients : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eightClientsLoseNoWrite();
};

void TestStoreClients::eightClientsLoseNoWrite()
{
    // Logon() is called without a profile name here and in the clients, so profiles left from
    // earlier are cleared before the fixture is installed.
    for (const QString &name : Profiles::names())
        Profiles::remove(name);
    StoreFixture f;
    const auto pub = f.store(QStringLiteral("Public Folders"));
    const QString shared = f.folder(pub.rootId, QStringLiteral("Shared"));
    // Each agent starts with a text no client writes, so a save that was lost altogether shows as
    // "the start".
    for (int client = 0; client < kClients; ++client)
        f.agent(shared, {.name = ownAgent(client), .script = scriptOf(QStringLiteral("the start"))});
    f.install();

    // Held by pointer because a QProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<QProcess>> clients;
    for (int client = 0; client < kClients; ++client) {
        auto p = std::make_unique<QProcess>();
        // Starts from the parent's own environment, so a client differs only in the two variables
        // added here.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUILLON_STORE_CLIENT"), QString::number(client));
        env.insert(QStringLiteral("QUILLON_STORE_CLIENT_FOLDER"), shared);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // start() does not wait for the client to finish, so all eight are launched before the
        // loop below waits for the first.
        p->start(QCoreApplication::applicationFilePath(), {});
        clients.push_back(std::move(p));
    }
    for (int client = 0; client < kClients; ++client) {
        QProcess &p = *clients[size_t(client)];
        QVERIFY2(p.waitForFinished(100000), qPrintable(QStringLiteral("client %1").arg(client)));
        // Comes before the exit code, which means nothing after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    // Opened only after every client has ended, so it reads what they left in the store.
    Session session;
    session.Logon();
    auto events = EventsConfig::create();
    events->AttachSession(session);
    const Bindings bindings =
        events->OpenBoundFolder(session.GetFolder(shared, {}), true).bindings();
    // 8 own agents and 8 times 5 installed ones make 48; a lost or doubled binding changes the
    // count.
    QCOMPARE(bindings.Count(), kClients + kClients * kRounds);
    for (int client = 0; client < kClients; ++client) {
        const Binding own = findByName(bindings, ownAgent(client));
        QVERIFY(!own.isNull());
        // Only client N writes to its own agent, so its last save must stand: for client 3 that is
        // "client 3 save 4", all 400 lines of it.
        QCOMPARE(scriptOfBinding(session, own),
                 scriptOf(QStringLiteral("client %1 save %2").arg(client).arg(kRounds - 1)));
        for (int round = 0; round < kRounds; ++round) {
            const Binding added = findByName(bindings, installedAgent(client, round));
            QVERIFY2(!added.isNull(), qPrintable(installedAgent(client, round)));
            QCOMPARE(scriptOfBinding(session, added),
                     scriptOf(QStringLiteral("client %1 install %2").arg(client).arg(round)));
        }
    }
}

int main(int argc, char **argv)
{
    // Tests whether the variable is set, not its value, since the first client has number 0. This
    // comes before the Qt test starts, or each client would run the whole test and start eight
    // more.
    if (qEnvironmentVariableIsSet("QUILLON_STORE_CLIENT")) {
        QCoreApplication app(argc, argv);
        return runClient(qEnvironmentVariableIntValue("QUILLON_STORE_CLIENT"),
                         qEnvironmentVariable("QUILLON_STORE_CLIENT_FOLDER"));
    }
    QCoreApplication app(argc, argv);
    TestStoreClients test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storeclients.moc"
