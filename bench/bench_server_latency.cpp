// SPDX-License-Identifier: Apache-2.0
// What a network between the program and its PostgreSQL server costs. A
// proxy of the benchmark's own sits between them and holds back every chunk
// by a fixed delay each way, as a link of that latency would; it counts the
// round trips (each time the client sends after the server has answered)
// and the statements the client sends. Measured over that link: the tree
// build (RefreshFolders, both trees, in a new session) at two store sizes,
// selecting an agent (which reads its script), saving a script, and an
// installation into 100 folders, each beside the same rows read or written
// raw through Qt's driver over the same link.
//
//   bench_server_latency --server CONNSTR [--delay-ms D] [--runs N]
//                        [--install-folders N] [folder counts...]
//       default: 0.5 ms each way, 5 runs, trees of 1000 and 10000 folders,
//       an installation into 100 folders
//
// The round trips are counted in the proxy rather than in the program's
// store connection: the proxy sees what the link carries, also the driver's
// own messages (a statement's preparation, BEGIN and COMMIT, the savepoints
// of a commit group) and the raw side's, counted the same way.
//
// The stores are generated, then copied to databases of their own on the
// server without the proxy; the user must be allowed to create databases.
// Figures are wall-clock times, since waiting on the link is the point.
#include "agents/installer.h"
#include "bench/benchsupport.h"
#include "bench/benchview.h"
#include "bench/latencyproxy.h"
#include "bench/rawinstall.h"
#include "bench/runfigures.h"
#include "bench/treeread.h"
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/profiles.h"
#include "platform/store/events.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "scripts/scriptsaver.h"
#include "tools/quillon-store/syntheticstore.h"
#include "ui/appglobals.h"
#include "ui/nodekinds.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using namespace quillon;
using bench::LatencyProxy;

namespace {

const QString kUser = QStringLiteral("Administrator");
const QString kScript = QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\r\n"
                                       "Sub Folder_OnMessageCreated\r\n"
                                       "    Script.Response = \"posted\"\r\n"
                                       "End Sub\r\n</SCRIPT>\r\n");

std::string thousands(qint64 n)
{
    QLocale english(QLocale::English);
    return english.toString(n).toStdString();
}

// One measured step: its time and what crossed the link meanwhile.
struct Crossing
{
    double ms = 0;
    LatencyProxy::Counts counts;
};

Crossing across(const LatencyProxy &proxy, const std::function<void()> &work)
{
    const LatencyProxy::Counts before = proxy.counts();
    QElapsedTimer timer;
    timer.start();
    work();
    return {timer.nsecsElapsed() / 1e6, proxy.counts() - before};
}

// The figures of one side of one step; `per` divides them (an install's
// figures a folder).
void record(bench::RunFigures &f, const std::string &side, const Crossing &c, double per = 1)
{
    const int decimals = per > 1 ? 2 : 1;
    f.add(side + " round trips", double(c.counts.roundTrips) / per, per > 1 ? 2 : 0);
    f.add(side + " statements", double(c.counts.statements) / per, per > 1 ? 2 : 0);
    f.add(side + " ms", c.ms / per, decimals);
}

// A session on `profile` as the program's start-up makes it, with the
// settings that keep every command here from asking.
struct Program
{
    AppGlobals globals;
    bench::BenchView view;
    Browser browser{view, globals};
    ScriptSaver saver{view, globals, browser};

    explicit Program(const QString &profile)
    {
        globals.gSession = std::make_unique<Session>();
        globals.gSession->Logon(profile);
        globals.gEvents = EventsConfig::create();
        globals.gEvents->AttachSession(*globals.gSession);
        globals.options.gSaveChangesMode = SaveChangesMode::Save;
        view.show();
    }

    // Script agents in folders the user may manage, in the tree's order.
    QStringList scriptAgents() const
    {
        QStringList keys;
        KeyedTree *tree = const_cast<bench::BenchView &>(view).tree();
        for (int i = 0; i < tree->count(); ++i) {
            const QString key = tree->keyAt(i);
            if (tree->image(key) == node::ScriptAgent
                && tree->image(tree->parentKey(key)) == node::FolderWithAgents)
                keys << key;
        }
        return keys;
    }

    void select(const QString &key)
    {
        view.tree()->select(key);
        browser.treOutl_NodeClick();
    }

    // Saves `text` as the selected agent's script; false when it was not
    // stored.
    bool save(const QString &text)
    {
        view.selection().document.replace(text);
        saver.Save();
        return !view.selection().blnPreviewDirty();
    }
};

// The raw side of selecting an agent and saving its script: the script
// read by the binding message's entry ID; the save's rows (the rights
// check with the old script, the new script, the message's change, the
// version that keeps the old script with its five fields) in one
// transaction. Prepared before they are measured, as the store's
// connection keeps its statements prepared.
class RawScripts
{
public:
    explicit RawScripts(const QString &location)
        : m_db(bench::openRaw(location, QStringLiteral("raw-scripts"), false))
    {
        m_open = m_db.open();
        m_read = QSqlQuery(m_db);
        m_read.prepare(QStringLiteral(
            "SELECT s.value FROM messages m JOIN fields s ON s.message = m.id AND s.tag = ? "
            "AND s.name = '' WHERE m.entry_id = ?"));
        m_check = QSqlQuery(m_db);
        m_check.prepare(QStringLiteral(
            "SELECT m.id, m.folder, m.subject, s.value, coalesce(a.rights, d.rights, "
            "CASE WHEN f.creator = ? THEN 63 ELSE 0 END) FROM messages m "
            "JOIN folders f ON f.id = m.folder "
            "JOIN fields s ON s.message = m.id AND s.tag = ? AND s.name = '' "
            "LEFT JOIN access a ON a.folder = f.id AND a.\"user\" = ? "
            "LEFT JOIN access d ON d.folder = f.id AND d.\"user\" = '' WHERE m.entry_id = ?"));
        m_script = QSqlQuery(m_db);
        m_script.prepare(QStringLiteral(
            "UPDATE fields SET value = ? WHERE message = ? AND tag = ? AND name = ''"));
        m_changed = QSqlQuery(m_db);
        m_changed.prepare(QStringLiteral(
            "UPDATE messages SET modified = ?, modifier = ?, version = version + 1 WHERE id = ?"));
        m_version = QSqlQuery(m_db);
        m_version.prepare(QStringLiteral(
            "INSERT INTO messages (entry_id, folder, hidden, class, subject, created, modified, "
            "creator, modifier) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?) RETURNING id"));
        m_field = QSqlQuery(m_db);
        m_field.prepare(QStringLiteral(
            "INSERT INTO fields (message, tag, name, type, value) VALUES (?, ?, '', ?, ?)"));
    }
    ~RawScripts()
    {
        for (QSqlQuery *q : {&m_read, &m_check, &m_script, &m_changed, &m_version, &m_field})
            *q = QSqlQuery();
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw-scripts"));
    }

    bool read(const QString &entryId, QString &script)
    {
        m_read.addBindValue(qint64(PR_EVENT_SCRIPT));
        m_read.addBindValue(entryId);
        const bool ok = m_open && m_read.exec() && m_read.next();
        if (ok)
            script = m_read.value(0).toString();
        m_read.finish();
        return ok;
    }

    bool save(const QString &entryId, const QString &text, const QString &versionId)
    {
        if (!m_open || !m_db.transaction())
            return false;
        for (const QVariant &v : {QVariant(kUser), QVariant(qint64(PR_EVENT_SCRIPT)),
                                  QVariant(kUser), QVariant(entryId)})
            m_check.addBindValue(v);
        if (!m_check.exec() || !m_check.next() || m_check.value(4).toInt() != kAllRights) {
            m_db.rollback();
            return false;
        }
        const qint64 message = m_check.value(0).toLongLong();
        const qint64 folder = m_check.value(1).toLongLong();
        const QString subject = m_check.value(2).toString();
        const QString old = m_check.value(3).toString();
        m_check.finish();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const QVariant &v : {QVariant(text), QVariant(message), QVariant(qint64(PR_EVENT_SCRIPT))})
            m_script.addBindValue(v);
        for (const QVariant &v : {QVariant(now), QVariant(kUser), QVariant(message)})
            m_changed.addBindValue(v);
        bool ok = m_script.exec() && m_changed.exec();
        for (const QVariant &v : {QVariant(versionId), QVariant(folder), QVariant(kScriptVersionClass),
                                  QVariant(subject), QVariant(now), QVariant(now), QVariant(kUser),
                                  QVariant(kUser)})
            m_version.addBindValue(v);
        ok = ok && m_version.exec() && m_version.next();
        const qint64 version = ok ? m_version.value(0).toLongLong() : 0;
        m_version.finish();
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(old.toUtf8(), QCryptographicHash::Sha256).toHex());
        const std::pair<PropTag, QVariant> fields[] = {
            {PR_EVENT_SCRIPT, old},
            {PR_VERSION_AGENT, entryId},
            {PR_VERSION_HASH, hash},
            {PR_VERSION_SIZE, qint32(old.toUtf8().size())},
            {PR_VERSION_NUMBER, 1}};
        for (const auto &[tag, value] : fields) {
            m_field.addBindValue(version);
            m_field.addBindValue(qint64(tag));
            m_field.addBindValue(value.typeId() == QMetaType::Int ? 3 : 30);
            m_field.addBindValue(value.toString());
            ok = ok && m_field.exec();
        }
        if (!ok || !m_db.commit()) {
            std::fprintf(stderr, "raw save: %s\n", qPrintable(m_db.lastError().text()));
            m_db.rollback();
            return false;
        }
        return true;
    }

private:
    QSqlDatabase m_db;
    bool m_open = false;
    QSqlQuery m_read, m_check, m_script, m_changed, m_version, m_field;
};

// The Unix socket or TCP address the proxy forwards to, for the server
// that `server` names.
std::unique_ptr<LatencyProxy> proxyFor(const ServerLocation &server,
                                       std::chrono::microseconds delay)
{
    const int port = server.port > 0 ? server.port : 5432;
    if (server.host.isEmpty() || server.host.startsWith(QLatin1Char('/'))) {
        const QString directory =
            server.host.isEmpty() ? QStringLiteral("/var/run/postgresql") : server.host;
        return LatencyProxy::toUnixSocket(
            QStringLiteral("%1/.s.PGSQL.%2").arg(directory).arg(port).toStdString(), delay);
    }
    return LatencyProxy::toTcp(server.host.toStdString(), port, delay);
}

// The same database reached through the proxy.
QString throughProxy(const QString &location, const LatencyProxy &proxy)
{
    ServerLocation linked = ServerLocation::parse(location);
    linked.host = QStringLiteral("127.0.0.1");
    linked.port = proxy.port();
    return linked.toUri();
}

// Generates a store of `shape` and copies it into the database `name` on
// the server, straight, without the proxy; its location, or empty.
QString makeStore(int argc, char **argv, const QString &server, const QString &name,
                  const SyntheticShape &shape, const QString &file)
{
    const QString location = bench::serverDatabase(server, name);
    const bool made = bench::buildInChild(argc, argv, [&] {
        generateSyntheticStore(file, shape);
        bench::makeServerDatabase(server, name);
        bench::copyToServer(file, location);
    });
    return made ? location : QString();
}

struct TreeSize
{
    int folders = 0;
    QString profile;  // through the proxy
    QString location; // through the proxy
    qint64 nodes = 0;
    bench::TreeFacts raw;
    bench::RunFigures f;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    bench::useHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const int runs = bench::runsOption(argc, argv);
    const int installFolders = std::max(1, bench::argValue(argc, argv, "--install-folders", 100));
    double delayMs = 0.5;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay-ms") == 0 && i + 1 < argc)
            delayMs = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0 || std::strcmp(argv[i], "--server") == 0
                 || std::strcmp(argv[i], "--install-folders") == 0)
            ++i;
        else if (const int n = std::atoi(argv[i]); n > 0)
            sizes.push_back(n);
    }
    if (sizes.empty())
        sizes = {1000, 10000};
    const QString server = bench::serverOption(argc, argv);
    if (server.isEmpty()) {
        std::fprintf(stderr, "bench_server_latency needs a server: --server CONNSTR (`make "
                             "bench-server` runs it on a cluster of its own)\n");
        return 2;
    }
    if (!(delayMs >= 0)) {
        std::fprintf(stderr, "--delay-ms: not a number of milliseconds\n");
        return 2;
    }

    // The stores, generated and copied before the link is in place.
    std::vector<TreeSize> trees;
    for (const int folders : sizes) {
        SyntheticShape shape;
        shape.folders = folders;
        shape.agents = std::max(2, folders / 10);
        shape.user = kUser;
        TreeSize tree;
        tree.folders = folders;
        tree.location = makeStore(argc, argv, server, QStringLiteral("bench_latency_%1").arg(folders),
                                  shape, home.filePath(QStringLiteral("tree-%1.qdb").arg(folders)));
        if (tree.location.isEmpty()) {
            std::fprintf(stderr, "the store of %d folders could not be made on the server\n",
                         folders);
            return 1;
        }
        trees.push_back(std::move(tree));
    }
    // The commands' store, apart from the trees', since every run installs
    // agents into it.
    SyntheticShape opsShape;
    opsShape.folders = installFolders * 3 / 2 + 50; // some deny the user rights
    opsShape.agents = std::max(4, opsShape.folders / 10);
    opsShape.user = kUser;
    const QString opsDirect = makeStore(argc, argv, server, QStringLiteral("bench_latency_commands"),
                                        opsShape, home.filePath(QStringLiteral("commands.qdb")));
    if (opsDirect.isEmpty()) {
        std::fprintf(stderr, "the commands' store could not be made on the server\n");
        return 1;
    }

    QApplication app(argc, argv);
    const auto delay = std::chrono::microseconds(std::llround(delayMs * 1000));
    const std::unique_ptr<LatencyProxy> proxy = proxyFor(ServerLocation::parse(server), delay);
    std::string why;
    if (!proxy || !proxy->start(&why)) {
        std::fprintf(stderr, "the proxy could not start: %s\n", proxy ? why.c_str() : "bad address");
        return 1;
    }
    for (TreeSize &tree : trees) {
        tree.profile = QStringLiteral("Tree %1").arg(tree.folders);
        tree.location = throughProxy(tree.location, *proxy);
        if (!bench::saveProfile(tree.profile, tree.location, kUser))
            return 1;
    }
    const QString opsLocation = throughProxy(opsDirect, *proxy);
    const QString scriptPath = home.filePath(QStringLiteral("agent.vbs"));
    QList<bench::InstallTarget> targets;
    {
        QFile file(scriptPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(kScript.toUtf8()) != kScript.toUtf8().size())
            return 1;
        // The targets are found straight, not over the link.
        if (!bench::saveProfile(QStringLiteral("Commands direct"), opsDirect, kUser)
            || !bench::saveProfile(QStringLiteral("Commands"), opsLocation, kUser))
            return 1;
        Session session;
        session.Logon(QStringLiteral("Commands direct"));
        targets = bench::installTargets(session, installFolders);
    }
    if (targets.size() < installFolders) {
        std::fprintf(stderr, "only %lld folders to install into\n", (long long)targets.size());
        return 1;
    }

    std::printf("a link of %.2f ms each way: a proxy on 127.0.0.1:%d in front of %s; round trips "
                "(the client sending after an answer) and statements (simple queries and "
                "executions) counted in the proxy; wall-clock times\n",
                delayMs, proxy->port(), qPrintable(ServerLocation::parse(server).displayName()));
    bench::printRunsNote(runs);

    bench::RunFigures link, select, save, install;
    QStringList agents;
    int failures = 0;
    try {
        for (int run = 0; run < runs; ++run) {
            // What one exchange costs on the link, for scale.
            {
                QSqlDatabase db = bench::openRaw(opsLocation, QStringLiteral("ping"));
                if (db.open()) {
                    QSqlQuery q(db);
                    const Crossing ping = across(*proxy, [&] { q.exec(QStringLiteral("SELECT 1")); });
                    link.add("one SELECT 1, ms", ping.ms);
                    link.add("one SELECT 1, round trips", double(ping.counts.roundTrips), 0);
                }
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(QStringLiteral("ping"));
            }

            // The tree build in a new session, then its raw read.
            for (TreeSize &tree : trees) {
                Crossing built;
                {
                    Program program(tree.profile);
                    built = across(*proxy, [&] { program.browser.RefreshFolders(); });
                    tree.nodes = program.view.tree()->count();
                }
                Crossing raw;
                {
                    QSqlDatabase db = bench::openRaw(tree.location, QStringLiteral("raw-tree"));
                    db.open();
                    raw = across(*proxy, [&] { tree.raw = bench::treeRawRead(db, kUser); });
                }
                QSqlDatabase::removeDatabase(QStringLiteral("raw-tree"));
                record(tree.f, "RefreshFolders", built);
                record(tree.f, "raw read", raw);
                tree.f.addRatio("RefreshFolders/raw", built.ms, raw.ms);
            }

            // Selecting an agent and saving its script, after the same on
            // another agent, so that what is measured is what every
            // selection and save costs once the session has run them.
            Program program(QStringLiteral("Commands"));
            program.browser.RefreshFolders();
            // The store's own agents, as the first run found them: later
            // runs also see the agents the runs before installed.
            if (agents.isEmpty())
                agents = program.scriptAgents();
            if (agents.size() < 2) {
                std::fprintf(stderr, "the commands' store shows fewer than two script agents\n");
                return 1;
            }
            const QString stamp = QStringLiteral("' run %1\r\n").arg(run);
            program.select(agents.at(0));
            if (!program.save(kScript + stamp))
                ++failures;
            const Crossing selected = across(*proxy, [&] { program.select(agents.at(1)); });
            if (program.view.preview()->toPlainText().isEmpty())
                ++failures;
            bool saved = false;
            const Crossing savedCrossing = across(*proxy, [&] { saved = program.save(kScript + stamp); });
            failures += saved ? 0 : 1;
            record(select, "selecting an agent", selected);
            record(save, "saving its script", savedCrossing);
            {
                RawScripts raw(opsLocation);
                QString script;
                bool read = false, written = false;
                const Crossing rawRead = across(*proxy, [&] { read = raw.read(agents.at(1), script); });
                const Crossing rawSave = across(*proxy, [&] {
                    written = raw.save(agents.at(1), kScript + stamp + stamp,
                                       QStringLiteral("RAWSAVE%1").arg(run));
                });
                failures += read && written ? 0 : 1;
                record(select, "raw script read", rawRead);
                record(save, "raw rows of the save", rawSave);
                select.addRatio("selecting/raw", selected.ms, rawRead.ms);
                save.addRatio("save/raw", savedCrossing.ms, rawSave.ms);
            }

            // An installation into every target, then the same rows raw,
            // without and with the version it also keeps.
            const QString agentName = QStringLiteral("Latency Agent %1").arg(run);
            ScheduleSpec schedule;
            AgentInstaller installer(*program.globals.gSession, *program.globals.gEvents, schedule);
            InstallChoice choice;
            choice.onNew = true;
            choice.agentNameText = agentName;
            const Crossing installed = across(*proxy, [&] {
                for (const bench::InstallTarget &t : targets) {
                    if (installer.InstallScript(scriptPath, agentName, t.entryId, t.storeId, t.path,
                                                choice)
                        != 0)
                        ++failures;
                }
            });
            Crossing raw[2];
            for (const bool withVersion : {false, true}) {
                QList<qint64> perFolder;
                raw[withVersion] = across(*proxy, [&] {
                    if (!bench::rawInserts(opsLocation, targets,
                                           {agentName, kUser, kScript,
                                            QStringLiteral("RAW%1%2-").arg(run).arg(withVersion),
                                            withVersion},
                                           perFolder))
                        ++failures;
                });
            }
            const double n = double(targets.size());
            record(install, "InstallScript a folder", installed, n);
            record(install, "raw rows a folder", raw[0], n);
            record(install, "raw with the version a folder", raw[1], n);
            install.addRatio("install/raw", installed.ms, raw[0].ms);
            install.addRatio("install/raw with the version", installed.ms, raw[1].ms);
        }
    } catch (const MapiError &e) {
        std::fprintf(stderr, "over the link: %s (%d)\n", qPrintable(e.description()), e.number());
        return 1;
    }

    std::printf("-- the link\n");
    link.print();
    for (const TreeSize &tree : trees) {
        std::printf("-- the tree build (RefreshFolders, both trees, new session) at %s folders: "
                    "%lld nodes; the raw read %lld folders, %lld agents\n",
                    thousands(tree.folders).c_str(), (long long)tree.nodes,
                    (long long)tree.raw.folders, (long long)tree.raw.agents);
        tree.f.print();
    }
    std::printf("-- selecting an agent (its script read into the pane)\n");
    select.print();
    std::printf("-- a script save\n");
    save.print();
    std::printf("-- an installation into %s folders (figures a folder)\n",
                thousands(targets.size()).c_str());
    install.print();
    if (failures)
        std::printf("%d steps failed\n", failures);

    // The goals.
    const TreeSize &small = trees.front();
    const TreeSize &large = trees.back();
    const double smallTrips = small.f.at("RefreshFolders round trips").median();
    const double largeTrips = large.f.at("RefreshFolders round trips").median();
    std::printf("goal: the tree build's round trips the same whatever the folder count: %.0f at "
                "%s folders, %.0f at %s  %s\n",
                smallTrips, thousands(small.folders).c_str(), largeTrips,
                thousands(large.folders).c_str(),
                trees.size() < 2 ? "NOT MEASURED (one size)"
                : largeTrips <= smallTrips ? "met"
                                           : "MISSED");
    bench::printGoal("a script save's round trips", save.at("saving its script round trips"), 4, "",
                     0);
    bench::printGoal("an installation's round trips a folder",
                     install.at("InstallScript a folder round trips"), 6, "", 1);
    bench::printGoal("install/raw with the version over the link",
                     install.at("install/raw with the version"), 2);
    return failures == 0 ? 0 : 1;
}
