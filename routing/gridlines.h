// Building the text lines the routing windows add to their grids: fields
// separated by a tab, which the grid splits into its columns from the left.
// A value that itself holds a tab would push every later field one column
// to the right, so a tab inside a value is shown as a blank.
#pragma once

#include <QString>
#include <QStringList>

namespace quillon {

inline const QChar kFieldSeparator = QLatin1Char('\t');

// `fields` joined by tabs, tabs inside a field blanked.
QString gridLine(const QStringList &fields);
// The cells a line fills, left to right.
QStringList lineCells(const QString &line);

// A column of a grid: its caption and width in twips.
struct GridColumn
{
    QString caption;
    int width = 0;
    bool operator==(const GridColumn &) const = default;
};

} // namespace quillon
