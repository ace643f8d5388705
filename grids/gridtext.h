// SPDX-License-Identifier: Apache-2.0
// The text export of a grid: one line per row in grid order, the row's
// cells in column order separated by tabs, no quoting, CR LF after every
// line, in the system's 8-bit code page. Fields kept beyond the last column
// are written too, so that a file read back gives the same rows.
#pragma once

#include <QByteArray>
#include <QString>

namespace quillon {

class GridModel;

QString gridRowLine(const GridModel &model, int row);
QByteArray gridText(const GridModel &model);

} // namespace quillon
