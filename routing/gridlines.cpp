// SPDX-License-Identifier: Apache-2.0
// Grid lines of the routing windows.
#include "routing/gridlines.h"

namespace quillon {

QString gridLine(const QStringList &fields)
{
    QStringList clean;
    clean.reserve(fields.size());
    for (const QString &f : fields) {
        // Only a field with a tab is copied and changed: "a\tb" and "c" become "a b\tc", still two
        // cells.
        if (f.contains(kFieldSeparator)) {
            QString blanked = f;
            blanked.replace(kFieldSeparator, QLatin1Char(' '));
            clean << blanked;
        } else {
            clean << f;
        }
    }
    return clean.join(kFieldSeparator);
}

QStringList lineCells(const QString &line)
{
    // Empty fields keep their place: "a\t\tb" gives three cells.
    return line.split(kFieldSeparator);
}

} // namespace quillon
