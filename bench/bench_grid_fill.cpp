// SPDX-License-Identifier: Apache-2.0
// Fills a shown grid of twelve columns (the installed-agents list's) with
// 100,000 rows in one call and prints how long the fill and the view's first
// layout take, against building the same rows alone: the data's own cost.
// Then exports the grid as text and prints that time too.
// Goal: the fill and first layout under one second at 100,000 rows.
//
//   bench_grid_fill [row counts...]     default: 10000 100000
#include "grids/grid.h"
#include "grids/gridtext.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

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

    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {10000, 100000};

    bool met = true;
    for (const int count : counts) {
        QElapsedTimer timer;
        timer.start();
        const QList<GridRow> rows = agentRows(count);
        qsizetype fields = 0;
        for (const GridRow &row : rows)
            fields += row.cells.size();
        const double splitOnly = timer.nsecsElapsed() / 1e9;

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
        const double fill = timer.nsecsElapsed() / 1e9;

        timer.restart();
        const QByteArray text = gridText(*grid.rows());
        const double exportTime = timer.nsecsElapsed() / 1e9;

        std::printf("%7d rows: fill and first layout %.3f s (rows alone %.3f s, ratio %.1fx), "
                    "text export %.3f s (%lld bytes, %lld fields)  %s\n",
                    count, fill, splitOnly, splitOnly > 0 ? fill / splitOnly : 0.0, exportTime,
                    qlonglong(text.size()), qlonglong(fields),
                    fill < kGoalSeconds ? "goal met" : "GOAL MISSED");
        met = met && fill < kGoalSeconds;
    }
    return met ? 0 : 1;
}
