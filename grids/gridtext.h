// SPDX-License-Identifier: Apache-2.0
// The text export of a grid: one line per row in grid order, the row's
// cell texts in column order separated by tabs, no quoting (a tab or a line
// break inside a value is written as a blank), CR LF after every line, in
// the system's 8-bit code page. Cells kept beyond the last column are
// written too.
#pragma once

#include <QByteArray>
#include <QString>

namespace quillon {

class GridModel;

QString gridRowLine(const GridModel &model, int row);
QByteArray gridText(const GridModel &model);

} // namespace quillon
