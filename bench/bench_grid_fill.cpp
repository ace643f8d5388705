// SPDX-License-Identifier: Apache-2.0
// Fills a shown grid of twelve columns (the installed-agents list's) with
// 100,000 rows in one call and prints how long the fill and the view's
// first layout take, against building the same rows alone: the data's own
// cost. Then exports the grid as text and prints that time too.
// Goal: the fill and first layout under one second at 100,000 rows.
//
//   bench_grid_fill [--runs N] [row counts...]     default: 5 runs, 10000 100000
//
// Every figure is the median of the runs, the ratio the median of the runs'
// own ratios.
#include "bench/runfigures.h"
#include "grids/grid.h"
#include "grids/gridtext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace quillon;

namespace {

constexpr double kGoalSeconds = 1.0;

QList<GridColumn> agentListColumns()
{
    QList<GridColumn> columns;
    const QStringList captions = {"Name", "Folder", "Server", "Handler", "Created", "Created By",
                                  "Last Modified", "Last Modified By", "New", "Update", "Delete",
                                  "Scheduled"};
    const QList<int> widths = {-1, 1488, 1000, 1200, 1700, -1, 1700, -1, 900, 900, 900, 900};
    for (int i = 0; i < captions.size(); ++i)
        columns.append({captions.at(i), widths.at(i), false, i >= 8 && i <= 11});
    return columns;
}

QList<GridRow> agentRows(int count)
{
    QList<GridRow> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString minute = QStringLiteral("%1").arg(i % 60, 2, 10, QLatin1Char('0'));
        rows << GridRow{{QStringLiteral("Agent %1").arg(i),
                         QStringLiteral("\\Public Folders\\Sales\\Region %1").arg(i % 97),
                         QStringLiteral("EXCHANGE01"), QStringLiteral("Script Handler"),
                         QStringLiteral("12/18/2026 10:%1:00 AM").arg(minute),
                         QStringLiteral("Ann Admin"),
                         QStringLiteral("12/18/2026 11:%1:00 AM").arg(minute),
                         QStringLiteral("Bob Admin"), true, false, bool(i % 2), false},
                        {QStringLiteral("00000000%1").arg(i, 8, 16, QLatin1Char('0')), {}}};
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const int runs = bench::runsOption(argc, argv);
    QList<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            ++i;
        else if (const int n = std::atoi(argv[i]); n > 0)
            counts << n;
    }
    if (counts.isEmpty())
        counts = {10000, 100000};

    bench::printRunsNote(runs);
    for (const int count : counts) {
        bench::RunFigures f;
        qsizetype bytes = 0, fields = 0;
        // Each run builds the rows alone, then fills a new grid with them
        // and exports it.
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            const QList<GridRow> rows = agentRows(count);
            fields = 0;
            for (const GridRow &row : rows)
                fields += row.cells.size();
            const double splitMs = timer.nsecsElapsed() / 1e6;

            Grid grid;
            grid.setObjectName(QStringLiteral("SSDBGrid1"));
            grid.setColumns(agentListColumns());
            grid.resize(1000, 700);
            grid.show();
            QCoreApplication::processEvents();

            timer.restart();
            grid.rows()->addRows(rows);
            QCoreApplication::processEvents();
            grid.repaint();
            const double fillMs = timer.nsecsElapsed() / 1e6;

            timer.restart();
            const QByteArray text = gridText(*grid.rows());
            const double exportMs = timer.nsecsElapsed() / 1e6;
            bytes = text.size();

            f.add("fill and first layout ms", fillMs);
            f.add("rows alone ms", splitMs);
            f.addRatio("fill/rows", fillMs, splitMs);
            f.add("text export ms", exportMs);
        }
        std::printf("-- %d rows: %lld bytes exported, %lld cells\n", count, qlonglong(bytes),
                    qlonglong(fields));
        f.print();
        bench::printGoal(QLocale(QLocale::English).toString(count).toStdString() + " rows filled and laid out",
                         f.at("fill and first layout ms"), kGoalSeconds * 1000, " ms", 0);
    }
    return 0;
}
