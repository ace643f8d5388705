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
    const QStringList &fields = model.fields(row);
    QStringList cells = fields;
    // A short row has its empty cells written out, one tab each.
    for (int c = int(fields.size()); c < model.columnCount(); ++c)
        cells.append(QString());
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
