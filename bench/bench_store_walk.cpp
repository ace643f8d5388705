// SPDX-License-Identifier: Apache-2.0
// The store walk the folder tree makes, against one raw SQL query for the
// same facts, on a generated 100,000-folder, 10,000-agent server. Prints
// both times, their ratio (the goal is 3x or less on the file, 2x on the
// server) and the peak memory, each time and ratio as the median of several
// runs (5 unless told).
//
//   bench_store_walk [--folders N] [--agents M] [--depth D] [--runs N] [--server CONNSTR]
//
// With --server the generated store is copied to a database bench_store_walk
// on that PostgreSQL server and measured there as well, its raw query
// through QPSQL.
//
// The store is generated in a child process, so the peak memory printed for
// the walk is the walk's own and not the generator's.
#include "bench/benchsupport.h"
#include "bench/runfigures.h"
#include "platform/store/events.h"
#include "platform/profiles.h"
#include "platform/store/session.h"
#include "platform/store/db/storedb.h"
#include "tools/quillon-store/syntheticstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;
using bench::argValue;
using bench::peakKb;

namespace {

const QString kProfile = QStringLiteral("Bench");
const QString kUser = QStringLiteral("Administrator");

// What one walk learns; both ways of reading must agree on it.
struct Facts
{
    qint64 folders = 0;
    qint64 fullRights = 0;
    qint64 withAgents = 0;
    qint64 agents = 0;
    qint64 scriptAgents = 0;
    qint64 nameBytes = 0; // folder names and agent subjects, so nothing is skipped
    bool operator==(const Facts &) const = default;
};

struct Walker
{
    const Session &session;
    EventsConfig &events;
    Facts facts;
    std::vector<std::pair<QString, QString>> agentFolders; // (entry ID, store ID)

    // The per-folder part of the tree build: name, IDs, rights, the bound
    // folder, and whether binding messages are there.
    void folder(const Folder &f)
    {
        ++facts.folders;
        facts.nameBytes += f.Name().size();
        const QString id = f.ID();
        const QString storeId = f.StoreID();
        int rights = 0;
        try {
            rights = f.Fields(PR_ACCESS).toInt();
        } catch (const MapiError &) {
            rights = 0;
        }
        if (rights == kAllRights) {
            ++facts.fullRights;
            bool bound = true;
            try {
                events.OpenBoundFolder(f, true);
            } catch (const MapiError &) {
                bound = false;
            }
            if (bound) {
                Messages hidden = f.HiddenMessages();
                if (hidden.Count() > 0) {
                    hidden.Filter(kBindingClass);
                    if (hidden.Count() > 0) {
                        ++facts.withAgents;
                        agentFolders.emplace_back(id, storeId);
                    }
                }
            }
        }
        for (const Folder &child : f.SubFolders())
            folder(child);
    }

    // The agent nodes: each folder with agents is fetched again by its IDs
    // and its binding messages read, as the tree's second pass does.
    void agents()
    {
        for (const auto &[id, storeId] : agentFolders) {
            const Folder f = session.GetFolder(id, storeId);
            Messages hidden = f.HiddenMessages();
            hidden.Filter(kBindingClass);
            for (const Message &m : hidden) {
                ++facts.agents;
                facts.nameBytes += m.Subject().size() + m.ID().size() + m.StoreID().size();
                QString handler;
                try {
                    handler = m.fields().Item(PR_EVENT_HANDLER_CLASS).Value().toString();
                } catch (const MapiError &) {
                    // No handler field: a script agent, as the tree counts it.
                }
                if (handler.isEmpty() || handler == kScriptHandlerHex)
                    ++facts.scriptAgents;
            }
        }
    }

    void run()
    {
        for (const InfoStore &store : session.InfoStores()) {
            if (store.ProviderName != kExchangeProvider)
                continue;
            const Folder root = store.RootFolder();
            for (const Folder &top : root.SubFolders())
                folder(top);
        }
        agents();
    }
};

// The same facts in one query: every folder below a root of an Exchange
// store with the user's rights, joined to its binding messages and their
// handler field.
Facts rawQuery(const QString &location)
{
    Facts facts;
    {
        QSqlDatabase db = bench::openRaw(location, QStringLiteral("raw"));
        if (!db.open()) {
            std::fprintf(stderr, "raw: %s\n", qPrintable(db.lastError().text()));
            std::exit(1);
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT f.id, f.name, f.entry_id, s.entry_id, "
            "  coalesce((SELECT rights FROM access WHERE folder = f.id AND \"user\" = :user), "
            "           (SELECT rights FROM access WHERE folder = f.id AND \"user\" = ''), "
            "           CASE WHEN f.creator = :user THEN 63 ELSE 0 END) AS rights, "
            "  m.entry_id, m.subject, v.value "
            "FROM folders f JOIN stores s ON s.id = f.store "
            "LEFT JOIN messages m ON m.folder = f.id AND m.hidden = 1 AND m.class = :class "
            "LEFT JOIN fields v ON v.message = m.id AND v.tag = :tag AND v.name = '' "
            "WHERE s.provider = :provider AND f.parent IS NOT NULL "
            "ORDER BY f.id"));
        q.bindValue(QStringLiteral(":user"), kUser);
        q.bindValue(QStringLiteral(":class"), kBindingClass);
        q.bindValue(QStringLiteral(":tag"), qint64(PR_EVENT_HANDLER_CLASS));
        q.bindValue(QStringLiteral(":provider"), kExchangeProvider);
        if (!q.exec()) {
            std::fprintf(stderr, "raw: %s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
        qint64 lastFolder = -1;
        bool lastCounted = false;
        while (q.next()) {
            const qint64 folder = q.value(0).toLongLong();
            const int rights = q.value(4).toInt();
            if (folder != lastFolder) {
                lastFolder = folder;
                lastCounted = false;
                ++facts.folders;
                facts.nameBytes += q.value(1).toString().size();
                (void)q.value(2).toString();
                (void)q.value(3).toString();
                if (rights == kAllRights)
                    ++facts.fullRights;
            }
            if (rights != kAllRights || q.value(5).isNull())
                continue;
            if (!lastCounted) {
                ++facts.withAgents;
                lastCounted = true;
            }
            ++facts.agents;
            // The walk reads each agent's message and store ID as well.
            facts.nameBytes += q.value(6).toString().size() + q.value(5).toString().size()
                + q.value(3).toString().size();
            const QString handler = q.value(7).toString();
            if (handler.isEmpty() || handler == kScriptHandlerHex)
                ++facts.scriptAgents;
        }
        q.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return facts;
}

void describe(const char *what, const Facts &f)
{
    std::printf("  %-20s folders %lld, full rights %lld, with agents %lld, agents %lld (script "
                "%lld)\n",
                what, (long long)f.folders, (long long)f.fullRights, (long long)f.withAgents,
                (long long)f.agents, (long long)f.scriptAgents);
}

// Walks the store at `location` twice and reads it raw once in each of
// `runs` runs, printing the figures; the walk's ratios to the raw read, or
// nothing when they disagree.
std::optional<bench::RunFigures> measure(const char *backend, const QString &location, int runs)
{
    std::printf("-- %s\n", backend);
    if (!bench::saveProfile(kProfile, location, kUser)) {
        std::fprintf(stderr, "the profile could not be saved\n");
        return std::nullopt;
    }
    bench::RunFigures f;
    try {
        const long before = peakKb();
        long walkPeak = 0;
        Facts walked, raw;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            Session session;
            session.Logon(kProfile);
            auto events = EventsConfig::create();
            events->AttachSession(session);

            timer.start();
            Walker first{session, *events, {}, {}};
            first.run();
            const double walkMs = timer.nsecsElapsed() / 1e6;
            if (run == 0)
                walkPeak = peakKb();

            timer.restart();
            Walker again{session, *events, {}, {}};
            again.run();
            const double againMs = timer.nsecsElapsed() / 1e6;

            timer.restart();
            raw = rawQuery(location);
            const double rawMs = timer.nsecsElapsed() / 1e6;
            if (!(first.facts == raw) || !(again.facts == raw)) {
                describe("walk", first.facts);
                describe("raw SQL query", raw);
                std::fprintf(stderr, "the walk and the raw query disagree\n");
                return std::nullopt;
            }
            walked = first.facts;
            f.add("walk (new session) ms", walkMs);
            f.add("walk (same session) ms", againMs);
            f.add("raw SQL query ms", rawMs);
            f.addRatio("walk/raw", walkMs, rawMs);
            f.addRatio("same session/raw", againMs, rawMs);
        }
        describe("walked and read raw", walked);
        f.print();
        std::printf("  peak memory: %ld MB before the walk, %ld MB after the first, %ld MB at the "
                    "end\n",
                    before / 1024, walkPeak / 1024, peakKb() / 1024);
        return f;
    } catch (const MapiError &e) {
        std::fprintf(stderr, "walk: %s (%d)\n", qPrintable(e.description()), e.number());
        return std::nullopt;
    }
}

} // namespace

int main(int argc, char **argv)
{
    SyntheticShape shape;
    shape.folders = argValue(argc, argv, "--folders", 100000);
    shape.agents = argValue(argc, argv, "--agents", 10000);
    shape.depth = argValue(argc, argv, "--depth", 3);
    shape.user = kUser;
    const int runs = bench::runsOption(argc, argv);

    // Profiles and settings go to a home of the benchmark's own.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    bench::useHome(home);
    const QString storePath = home.filePath(QStringLiteral("bench.qdb"));

    QElapsedTimer timer;
    timer.start();
    const bool built = bench::buildInChild(argc, argv, [&] {
        generateSyntheticStore(storePath, shape);
    });
    if (!built) {
        std::fprintf(stderr, "the store could not be generated\n");
        return 1;
    }
    std::printf("generated %d folders, %d agents (depth %d) in %lld ms, peak %ld MB\n",
                shape.folders, shape.agents, shape.depth, (long long)timer.elapsed(),
                peakKb(RUSAGE_CHILDREN) / 1024);

    QString server = bench::serverOption(argc, argv);
    if (!server.isEmpty()) {
        // In a child as well: the copy's memory is none of the walk's.
        const QString database = QStringLiteral("bench_store_walk");
        const QString target = bench::serverDatabase(server, database);
        if (!bench::buildInChild(argc, argv, [&] {
                bench::makeServerDatabase(server, database);
                bench::copyToServer(storePath, target);
            }))
            return 1;
        server = target;
    }
    QCoreApplication app(argc, argv);

    bench::printRunsNote(runs);
    const std::optional<bench::RunFigures> file = measure("file", storePath, runs);
    if (!file)
        return 1;
    std::optional<bench::RunFigures> onServer;
    if (!server.isEmpty()) {
        onServer = measure("server", server, runs);
        if (!onServer)
            return 1;
    }
    bench::printGoal("walk/raw on the file", file->at("walk/raw"), 3);
    if (onServer)
        bench::printGoal("walk/raw on the server", onServer->at("walk/raw"), 2);
#ifndef __OPTIMIZE__
    std::printf("note: built without optimisation; `make bench` builds RelWithDebInfo\n");
#endif
    return 0;
}
