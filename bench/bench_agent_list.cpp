// SPDX-License-Identifier: Apache-2.0
// The installed-agents list and the agent-list export on a generated
// 100,000-folder, 10,000-agent server, against one raw SQL query for the
// same thirteen facts per agent. Prints the three times, the two ratios
// (goal: 3x or less each), the peak memory and the time to print the list
// to PDF as the Print button does (median of R runs; goal 5 s or less)
// with its page count. Then lists a folder of 1,000 agents and 1,000 folders of one
// agent each and prints the time per agent of both and their ratio (goal:
// 1.5x or less).
//
//   bench_agent_list [--folders N] [--agents M] [--crowd K] [--runs N] [--print-runs R]
//
// The list, the export and the raw query run once in each run (5 unless
// told); each figure is the median of the runs, each ratio the median of
// the runs' own ratios. The printout, which takes longer, runs R times (3
// unless told).
//
// The big store is generated in a child process, so the peak memory printed
// is the list's own and not the generator's.
#include "bench/benchsupport.h"
#include "bench/runfigures.h"
#include "grids/gridmodel.h"
#include "grids/gridprint.h"
#include "platform/outlook/outlook.h"
#include "platform/profiles.h"
#include "platform/os/safefile.h"
#include "platform/store/events.h"
#include "platform/store/proptags.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "reports/agentfacts.h"
#include "reports/frmscripts.h"
#include "tools/quillon-store/syntheticstore.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QPrinter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;
using bench::argValue;
using bench::peakKb;

namespace {

// One name serves as the generated stores' user or creator and as the user of both profiles, so
// the benchmark logs on as the person the stores were built for.
const QString kUser = QStringLiteral("Administrator");

// The agent nodes as the tree would hold them: binding messages by folder.
struct NodeRow
{
    AgentNode node;
    // Entry ID of the folder holding the agent, from the query's fourth column; justNodes drops it
    // again.
    QString folder;
};

// Reads the nodes straight from the database, so finding them is not part of the timed walks. The
// order by folder row and then message row keeps the agents of one folder next to each other. A
// failed open or query gives an empty list.
QList<NodeRow> nodesOf(const QString &path)
{
    QList<NodeRow> rows;
    {
        QSqlDatabase db = bench::openRaw(path, QStringLiteral("nodes"));
        if (!db.open())
            return rows;
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "SELECT m.entry_id, s.entry_id, m.subject, f.entry_id FROM messages m "
            "JOIN folders f ON f.id = m.folder JOIN stores s ON s.id = f.store "
            "WHERE m.hidden = 1 AND m.class = :class ORDER BY f.id, m.id"));
        q.bindValue(QStringLiteral(":class"), kBindingClass);
        if (q.exec()) {
            while (q.next())
                rows.append({{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()},
                             q.value(3).toString()});
        }
        db.close();
    }
    // Qt requires that no QSqlDatabase or QSqlQuery still uses a connection when it is removed;
    // the inner block has destroyed both by now.
    QSqlDatabase::removeDatabase(QStringLiteral("nodes"));
    return rows;
}

// The thirteen facts of every agent in one query, the folder paths by a
// recursive walk of the folder table.
qint64 rawQuery(const QString &path)
{
    // Counts the rows read. The function returns -1 when the database can't be opened or queried,
    // which no node count can equal, so main then reports a disagreement.
    qint64 rows = 0;
    {
        QSqlDatabase db = bench::openRaw(path, QStringLiteral("raw"));
        if (!db.open())
            return -1;
        QSqlQuery q(db);
        // Rows are read once from first to last, so the query need not keep earlier ones in
        // memory.
        q.setForwardOnly(true);
        // The walk starts at each store's root folder with a backslash and the store's name, then
        // adds a backslash and the folder's name per level, as in \Public Folders\Sales. The left
        // joins keep an agent that has no binding or handler row; inner joins would drop it and
        // break the row count main compares.
        q.prepare(QStringLiteral(
            "WITH RECURSIVE paths(id, path) AS ("
            "  SELECT f.id, '\\' || s.name FROM folders f JOIN stores s ON s.root_folder = f.id "
            "  UNION ALL SELECT f.id, p.path || '\\' || f.name FROM folders f "
            "  JOIN paths p ON f.parent = p.id) "
            "SELECT m.subject, p.path, (SELECT value FROM meta WHERE key = 'host_name'), h.name, "
            "  m.created, m.creator, m.modified, m.modifier, b.event_mask, m.entry_id "
            "FROM messages m JOIN paths p ON p.id = m.folder "
            "LEFT JOIN bindings b ON b.entry_id = m.entry_id "
            "LEFT JOIN handlers h ON h.class_id = b.handler_class "
            "WHERE m.hidden = 1 AND m.class = :class"));
        q.bindValue(QStringLiteral(":class"), kBindingClass);
        if (!q.exec()) {
            std::fprintf(stderr, "raw: %s\n", qPrintable(q.lastError().text()));
            return -1;
        }
        qint64 bytes = 0;
        while (q.next()) {
            ++rows;
            // Converting each value to text makes the query pay for fetching and decoding its
            // data, not just for stepping over rows. Nine of the ten columns are facts as they
            // stand; the mask in column 8 is split into four more, which makes thirteen.
            for (int c = 0; c < 10; ++c)
                bytes += q.value(c).toString().size();
            const int mask = q.value(8).toInt();
            // Picks the four flags out of the mask one by one: a mask of 10 adds 2 + 0 + 8 + 0.
            bytes += (mask & 2) + (mask & 4) + (mask & 8) + (mask & 1);
        }
        (void)bytes;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return rows;
}

// A logged-on set of the objects walkAgents needs. Members are destroyed in reverse order, so
// events, which is attached to session, goes before it; keep session declared first.
struct Logged
{
    Session session;
    std::unique_ptr<OutlookApplication> app;
    // Obtained from app and not deleted here, so app must stay alive as long as this pointer is
    // used.
    OutlookNamespace *ns = nullptr;
    std::unique_ptr<EventsConfig> events;

    // Logs on twice with the same profile, once for the session and once for the Outlook
    // namespace, and attaches the events configuration last, when the session is logged on.
    explicit Logged(const QString &profile)
    {
        session.Logon(profile);
        app = OutlookApplication::create();
        ns = app->GetNamespace(QStringLiteral("MAPI"));
        ns->Logon(profile, QString(), false, false);
        events = EventsConfig::create();
        events->AttachSession(session);
    }
    // The result points into this object and must not outlive it. EventHosts is asked again at
    // each call, and the callers below call this inside their timed stretch, so its cost counts
    // towards the walk.
    AgentSources sources() const
    {
        return {&session, ns, events.get(), events->EventHosts()};
    }
};

// Strips the folder IDs and keeps the order, giving walkAgents the list type it takes.
QList<AgentNode> justNodes(const QList<NodeRow> &rows)
{
    QList<AgentNode> nodes;
    for (const NodeRow &row : rows)
        nodes << row.node;
    return nodes;
}

struct PdfFacts
{
    int pages = 0;
    bool landscape = false;
};

// What pdfinfo says of a printout.
PdfFacts pdfFacts(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {path});
    tool.waitForFinished(30000);
    PdfFacts facts;
    const QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("Pages:")))
            facts.pages = line.section(QLatin1Char(':'), 1).trimmed().toInt();
        if (line.startsWith(QStringLiteral("Page size:"))) {
            const QStringList size = line.section(QLatin1Char(':'), 1).simplified().split(QLatin1Char(' '));
            facts.landscape = size.size() >= 3 && size.at(0).toDouble() > size.at(2).toDouble();
        }
    }
    return facts;
}

// Microseconds per agent for listing `nodes` into a grid model.
double perAgentUs(const Logged &logged, const QList<AgentNode> &nodes)
{
    QElapsedTimer timer;
    timer.start();
    QList<GridRow> rows;
    walkAgents(logged.sources(), nodes, [&rows](const AgentFacts &f) { rows << agentGridRow(f); });
    return double(timer.nsecsElapsed()) / 1000.0 / qMax<qsizetype>(nodes.size(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    SyntheticShape shape;
    shape.folders = argValue(argc, argv, "--folders", 100000);
    shape.agents = argValue(argc, argv, "--agents", 10000);
    shape.user = kUser;
    const int crowd = argValue(argc, argv, "--crowd", 1000);
    const int runs = bench::runsOption(argc, argv);
    const int printRuns = qMax(1, argValue(argc, argv, "--print-runs", 3));

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    bench::useHome(home);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString storePath = home.filePath(QStringLiteral("bench.qdb"));
    const QString crowdPath = home.filePath(QStringLiteral("crowd.qdb"));

    QElapsedTimer timer;
    timer.start();
    const bool built = bench::buildInChild(argc, argv, [&] {
        generateSyntheticStore(storePath, shape);
        // One folder of `crowd` agents, and `crowd` folders of one.
        StoreBuilder b(crowdPath);
        b.setCreator(kUser);
        QString root;
        b.addStore(QStringLiteral("Public Folders"), kExchangeProvider, &root);
        const QString crowded = b.addFolder(root, QStringLiteral("Crowded"));
        for (int i = 0; i < crowd; ++i) {
            b.addBinding(crowded, {.name = QStringLiteral("Crowd %1").arg(i)});
            b.addBinding(b.addFolder(root, QStringLiteral("Single %1").arg(i)),
                         {.name = QStringLiteral("Single %1").arg(i)});
        }
        b.commit();
    });
    if (!built) {
        std::fprintf(stderr, "the stores could not be generated\n");
        return 1;
    }
    std::printf("generated %d folders, %d agents, and %d crowded agents in %lld ms\n", shape.folders,
                shape.agents, crowd, (long long)timer.elapsed());

    QApplication app(argc, argv);
    if (!bench::saveProfile(QStringLiteral("Bench"), storePath, kUser)
        || !bench::saveProfile(QStringLiteral("Crowd"), crowdPath, kUser)) {
        std::fprintf(stderr, "the profiles could not be saved\n");
        return 1;
    }

    try {
        const QList<AgentNode> nodes = justNodes(nodesOf(storePath));
        const long before = peakKb();
        Logged logged(QStringLiteral("Bench"));

        // Each run lists, exports and reads raw once, in that order.
        bench::RunFigures f;
        GridModel model;
        model.setColumns(installedAgentsColumns());
        std::optional<MapiError> walkError;
        bool writeError = false;
        QByteArray csv;
        qint64 rawRows = 0;
        long listPeak = 0;
        for (int run = 0; run < runs; ++run) {
            timer.restart();
            model.clear();
            QList<GridRow> rows;
            walkError = walkAgents(logged.sources(), nodes,
                                   [&rows](const AgentFacts &a) { rows << agentGridRow(a); });
            model.addRows(rows);
            const double listMs = timer.nsecsElapsed() / 1e6;

            timer.restart();
            csv = agentCsvHeader();
            walkAgents(logged.sources(), nodes, [&csv](const AgentFacts &a) { csv += agentCsvLine(a); });
            writeError = saveFileSafely(home.filePath(QStringLiteral("agents.csv")), csv).has_value();
            const double exportMs = timer.nsecsElapsed() / 1e6;

            timer.restart();
            rawRows = rawQuery(storePath);
            const double rawMs = timer.nsecsElapsed() / 1e6;
            if (run == 0)
                listPeak = peakKb();
            f.add("installed agents list ms", listMs);
            f.add("agent list export ms", exportMs);
            f.add("raw SQL query ms", rawMs);
            f.addRatio("list/raw", listMs, rawMs);
            f.addRatio("export/raw", exportMs, rawMs);
            f.add("list us per agent", 1000.0 * listMs / qMax<qsizetype>(nodes.size(), 1));
        }

        // The printout as the window's Print button makes it, in the
        // window's own font: the side the columns need, the PDF drawn in a
        // scratch file and written into place.
        const QString pdfPath = home.filePath(QStringLiteral("list.pdf"));
        QFont listFont;
        {
            frmScripts window(nullptr, nullptr);
            listFont = window.grid()->cellFont();
        }
        GridPrintJob job{installedAgentsPageSetup(QStringLiteral("Installed Agents - Bench"),
                                                  QDateTime::currentDateTime()),
                         [](int, QStringList &cells) { rewritePrintedAgentRow(cells); }, listFont};
        PrintButtonSetup button;
        button.printer = [pdfPath] {
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdfPath);
            return printer;
        };
        bench::RunFigures printFigures;
        for (int run = 0; run < printRuns; ++run) {
            timer.restart();
            printGridButton(model, job, button);
            printFigures.add("print to PDF ms", double(timer.elapsed()), 0);
        }
        const PdfFacts printed = pdfFacts(pdfPath);

        if (walkError || writeError || rawRows != nodes.size() || model.rowCount() != nodes.size()) {
            std::fprintf(stderr, "the list, the export and the raw query disagree (%lld, %d, %lld)%s\n",
                         (long long)nodes.size(), model.rowCount(), (long long)rawRows,
                         walkError ? qPrintable(QStringLiteral(": ") + walkError->description()) : "");
            return 1;
        }
        std::printf("-- %lld agents, %lld bytes of CSV\n", (long long)nodes.size(),
                    (long long)csv.size());
        bench::printRunsNote(runs);
        f.print();
        std::printf("-- the printout of %lld rows (%d runs): %d pages%s, %.1f rows a page\n",
                    (long long)nodes.size(), printRuns, printed.pages,
                    printed.landscape ? " on their side" : "",
                    double(nodes.size()) / qMax(printed.pages, 1));
        printFigures.print();
        std::printf("peak memory: %ld MB before, %ld MB after the list and export\n", before / 1024,
                    listPeak / 1024);

        const QList<NodeRow> crowdRows = nodesOf(crowdPath);
        QList<AgentNode> crowded, singles;
        for (const NodeRow &row : crowdRows)
            (row.node.name.startsWith(QStringLiteral("Crowd")) ? crowded : singles) << row.node;
        Logged crowdLogged(QStringLiteral("Crowd"));
        bench::RunFigures crowdRuns;
        for (int run = 0; run < runs; ++run) {
            const double crowdedUs = perAgentUs(crowdLogged, crowded);
            const double singleUs = perAgentUs(crowdLogged, singles);
            crowdRuns.add("crowded folder, us per agent", crowdedUs);
            crowdRuns.add("single folders, us per agent", singleUs);
            crowdRuns.addRatio("crowded/single", crowdedUs, singleUs);
        }
        std::printf("-- one folder of %lld agents against %lld folders of one\n",
                    (long long)crowded.size(), (long long)singles.size());
        crowdRuns.print();
        bench::printGoal("list/raw", f.at("list/raw"), 3);
        bench::printGoal("export/raw", f.at("export/raw"), 3);
        bench::printGoal("the printout", printFigures.at("print to PDF ms"), 5000, " ms", 0);
        bench::printGoal("agents of one folder against one agent a folder", crowdRuns.at("crowded/single"),
                         1.5);
#ifndef __OPTIMIZE__
        std::printf("note: built without optimisation; `make bench` builds RelWithDebInfo\n");
#endif
    } catch (const MapiError &e) {
        std::fprintf(stderr, "list: %s (%d)\n", qPrintable(e.description()), e.number());
        return 1;
    }
    return 0;
}
