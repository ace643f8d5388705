// SPDX-License-Identifier: Apache-2.0
// The process-instance listing of a routing folder of 10,000 work items as
// DisplayProcInst walks it (sort by delivery time, attach and open each work
// item, read RUI, status and current row, build the line, put it into a grid
// model), against one raw SQL query for the same eight facts in the same
// order. Prints both times, their ratio (the goal is 1.8x or less) and the
// peak memory; then the time to fill the map grid from a 1,000-row map.
//
//   bench_process_instances [--work-items N] [--map-rows R] [--runs N]
//
// Every figure is the median of several runs (5 unless told), the ratio the
// median of the runs' own ratios.
//
// The store is generated in a child process, so the peak memory printed is
// the listing's own and not the generator's.
#include "bench/benchsupport.h"
#include "bench/runfigures.h"
#include "platform/generaldate.h"
#include "platform/profiles.h"
#include "platform/routing/routingformat.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "platform/store/db/storedb.h"
#include "routing/processinstancesview.h"
#include "routing/routemapview.h"
#include "tools/quillon-store/syntheticstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillon;
using bench::argValue;
using bench::peakKb;

namespace {

// Builds two stores in a child process, then times three jobs in the parent: the listing, the raw
// query and the map grid. Everything passes between the two processes through the store files,
// which are reached by path for raw SQL and by a saved profile for a Session. The listing and the
// query must produce identical text, since their ratio means something only when both did the same
// work. One grid model serves the listing first and the map afterwards.
const QString kUser = QStringLiteral("Administrator");

// The grid's model filled with each row's cell texts, column by column.
void fillModel(QStandardItemModel &model, const QList<GridColumn> &columns,
               const QList<GridRow> &rows)
{
    model.clear();
    model.setColumnCount(int(columns.size()));
    for (const GridRow &row : rows) {
        QList<QStandardItem *> items;
        for (int c = 0; c < columns.size(); ++c)
            items << new QStandardItem(c < row.cells.size() ? gridCellText(row.cells.at(c))
                                                            : QString());
        model.appendRow(items);
    }
}

// A row as the comparison reads it: its cell texts and its object.
QStringList rowTexts(const QList<GridRow> &rows)
{
    QStringList texts;
    for (const GridRow &row : rows) {
        QStringList cells;
        for (const QVariant &cell : row.cells)
            cells << gridCellText(cell);
        texts << cells.join(u'|') + u'|' + row.object.entryId + u'|' + row.object.storeId;
    }
    return texts;
}

struct RoutingFolder
{
    // Filled by position from the query's three result columns, so this order must match the
    // SELECT in firstRoutingFolder. Both IDs are entry IDs, not row numbers.
    QString entryId, storeId, name;
};

// Takes the bound folder with the lowest row number, so the choice is repeatable. A file that
// won't open and a store with no routing binding both give an empty entryId, which main tests for.
RoutingFolder firstRoutingFolder(const QString &path)
{
    RoutingFolder out;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("find"));
    db.setDatabaseName(path);
    if (db.open()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "SELECT f.entry_id, s.entry_id, f.name FROM bindings b JOIN folders f ON f.id = b.folder "
            "JOIN stores s ON s.id = f.store WHERE b.handler_class = ? ORDER BY f.id LIMIT 1"));
        q.addBindValue(kRoutingHandlerClassId);
        if (q.exec() && q.next())
            out = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        q.finish();
        db.close();
    }
    // Qt wants no handle left on a connection when it is removed by name, so this one is dropped
    // first. The query has already gone with its block.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("find"));
    return out;
}

// The same rows from one query: subject, sender, delivery time and the
// process-instance field, newest first, decoded and formatted alike.
QList<GridRow> rawRows(const QString &path, const RoutingFolder &folder)
{
    QList<GridRow> lines;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    db.setDatabaseName(path);
    if (!db.open()) {
        std::fprintf(stderr, "raw: %s\n", qPrintable(db.lastError().text()));
        return lines;
    }
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "SELECT m.subject, snd.value, dt.value, pi.value, m.entry_id FROM messages m "
            "JOIN folders f ON f.id = m.folder "
            "LEFT JOIN fields snd ON snd.message = m.id AND snd.tag = ? AND snd.name = '' "
            "LEFT JOIN fields dt ON dt.message = m.id AND dt.tag = ? AND dt.name = '' "
            "LEFT JOIN fields pi ON pi.message = m.id AND pi.tag = 0 AND pi.name = ? "
            "WHERE f.entry_id = ? AND m.hidden = 0 ORDER BY dt.value DESC, m.id"));
        q.addBindValue(qint64(PR_SENDER_NAME));
        q.addBindValue(qint64(PR_MESSAGE_DELIVERY_TIME));
        q.addBindValue(routing::kProcessInstanceField);
        q.addBindValue(folder.entryId);
        if (!q.exec()) {
            std::fprintf(stderr, "raw: %s\n", qPrintable(q.lastError().text()));
            return lines;
        }
        const QLocale locale = QLocale::system();
        while (q.next()) {
            const QDateTime received = fromStoreTime(q.value(2));
            const auto instance = routing::decodeProcessInstance(q.value(3).toString());
            QVariantList cells{q.value(0).toString(), q.value(1).toString(),
                               received.isValid() ? generalDateText(received, locale) : QString()};
            if (instance)
                cells << QString::number(instance->rui) << instance->status
                      << QString::number(instance->currentRow);
            else
                cells << QString() << QString() << QString();
            lines << GridRow{cells, {q.value(4).toString(), folder.storeId}};
        }
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    const int workItems = argValue(argc, argv, "--work-items", 10000);
    const int mapRows = argValue(argc, argv, "--map-rows", 1000);
    const int runs = bench::runsOption(argc, argv);

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    bench::useHome(home);
    const QString storePath = home.filePath(QStringLiteral("routing.qdb"));
    const QString mapPath = home.filePath(QStringLiteral("map.qdb"));

    QElapsedTimer timer;
    timer.start();
    const bool built = bench::buildInChild(argc, argv, [&] {
        // With this seed one of the 20 agents routes: one folder gets
        // the work items.
        SyntheticShape shape;
        shape.folders = 40;
        shape.agents = 20;
        shape.depth = 2;
        shape.workItems = workItems;
        shape.user = kUser;
        generateSyntheticStore(storePath, shape);

        QList<routing::MapRowData> rows;
        for (int i = 0; i < mapRows; ++i)
            rows << routing::MapRowData{QString::number(i), QStringLiteral("SendNotice"),
                                        QStringLiteral("0"),
                                        {QStringLiteral("Manager"), QString::number(i), QStringLiteral("x")}};
        StoreBuilder b(mapPath);
        b.setCreator(kUser);
        QString root;
        b.addStore(QStringLiteral("Public Folders"), kExchangeProvider, &root);
        const QString folder = b.addFolder(root, QStringLiteral("Maps"));
        const QString id = b.addMessage(folder, QStringLiteral("IPM.Note"),
                                        QStringLiteral("Long route"), false);
        b.setNamedField(id, routing::kRouteMapField, routing::encodeRouteMap(rows));
        b.commit();
    });
    if (!built) {
        std::fprintf(stderr, "the store could not be generated\n");
        return 1;
    }
    std::printf("generated %d work items per routing folder and a %d-row map in %lld ms\n",
                workItems, mapRows, (long long)timer.elapsed());

    QCoreApplication app(argc, argv);
    const RoutingFolder folder = firstRoutingFolder(storePath);
    if (folder.entryId.isEmpty() || !bench::saveProfile(QStringLiteral("Bench"), storePath, kUser)
        || !bench::saveProfile(QStringLiteral("BenchMap"), mapPath, kUser)) {
        std::fprintf(stderr, "no routing folder, or the profiles could not be saved\n");
        return 1;
    }

    try {
        const long before = peakKb();
        Session session;
        session.Logon(QStringLiteral("Bench"));
        Session maps;
        maps.Logon(QStringLiteral("BenchMap"));
        const Folder mapFolder = maps.InfoStores().first().RootFolder().SubFolders().Item(1);
        const Message mapMessage = mapFolder.messages().Item(1);
        QStandardItemModel model;

        // Each run lists the folder, fills the model, reads raw and fills
        // the map grid once, in that order.
        bench::RunFigures f;
        long listPeak = 0;
        qsizetype lineCount = 0;
        int mapRowsShown = 0;
        for (int run = 0; run < runs; ++run) {
            timer.restart();
            const auto lines = processInstanceRows(session, folder.entryId, folder.storeId);
            const double listMs = timer.nsecsElapsed() / 1e6;
            timer.restart();
            fillModel(model, processInstanceColumns(), lines.value_or(QList<GridRow>()));
            const double modelMs = timer.nsecsElapsed() / 1e6;
            if (run == 0)
                listPeak = peakKb();

            timer.restart();
            const QList<GridRow> raw = rawRows(storePath, folder);
            const double rawMs = timer.nsecsElapsed() / 1e6;

            if (!lines || rowTexts(*lines) != rowTexts(raw)) {
                std::fprintf(stderr, "the listing and the raw query disagree (%lld and %lld lines)\n",
                             (long long)(lines ? lines->size() : 0), (long long)raw.size());
                return 1;
            }
            lineCount = raw.size();

            timer.restart();
            const auto map = readMapRows(mapMessage);
            fillModel(model, mapColumns(map ? map->mostArguments : 0),
                      map ? map->rows : QList<GridRow>());
            const double mapMs = timer.nsecsElapsed() / 1e6;
            mapRowsShown = model.rowCount();

            f.add("DisplayProcInst walk ms", listMs);
            f.add("raw SQL query, same rows ms", rawMs);
            f.add("rows into the grid's model ms", modelMs);
            f.addRatio("walk/raw", listMs, rawMs);
            f.add("walk us per work item", 1000.0 * listMs / double(qMax<qsizetype>(raw.size(), 1)));
            f.add("map grid from a long map ms", mapMs);
        }
        std::printf("-- %lld lines, a map of %d rows\n", (long long)lineCount, mapRowsShown);
        bench::printRunsNote(runs);
        f.print();
        std::printf("peak memory: %ld MB before the listing, %ld MB after it, %ld MB at the end\n",
                    before / 1024, listPeak / 1024, peakKb() / 1024);
        bench::printGoal("walk/raw", f.at("walk/raw"), 1.8);
#ifndef __OPTIMIZE__
        std::printf("note: built without optimisation; `make bench` builds RelWithDebInfo\n");
#endif
    } catch (const MapiError &e) {
        std::fprintf(stderr, "listing: %s (%d)\n", qPrintable(e.description()), e.number());
        return 1;
    }
    return 0;
}
