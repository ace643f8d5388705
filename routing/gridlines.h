// SPDX-License-Identifier: Apache-2.0
// Building the text lines the routing windows add to their grids: fields
// separated by a tab, which the grid splits into its columns from the left.
// A value that itself holds a tab would push every later field one column
// to the right, so a tab inside a value is shown as a blank.
#pragma once

#include "grids/gridmodel.h"

#include <QString>
#include <QStringList>

namespace quillon {

inline constexpr QChar kFieldSeparator = kGridFieldSeparator;

// `fields` joined by tabs, tabs inside a field blanked.
QString gridLine(const QStringList &fields);
// The cells a line fills, left to right.
QStringList lineCells(const QString &line);

} // namespace quillon
