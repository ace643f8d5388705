// SPDX-License-Identifier: Apache-2.0
// The text export of a grid.
#include "grids/gridtext.h"

#include "grids/gridmodel.h"

#include <algorithm>

namespace quillon {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

} // namespace

QString gridRowLine(const GridModel &model, int row)
{
    // A short row has its empty cells written out, one tab each; a cell
    // holds no tab of its own (gridCellText), so each stays in its column.
    QStringList cells;
    const int count = std::max(model.columnCount(), model.cellCount(row));
    for (int c = 0; c < count; ++c)
        cells << model.cell(row, c);
    return cells.join(kGridFieldSeparator);
}

QByteArray gridText(const GridModel &model)
{
    QString text;
    for (int row = 0; row < model.rowCount(); ++row)
        text += gridRowLine(model, row) + kLineEnd;
    return text.toLocal8Bit();
}

} // namespace quillon
