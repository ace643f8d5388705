// SPDX-License-Identifier: Apache-2.0
#include "reports/csvcell.h"

namespace quillon {

namespace {

// Builds one quoted CSV cell; only the first character decides whether the guard is needed, and an
// empty text never needs it.
bool startsFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

} // namespace

QString csvTextCell(const QString &text, bool guardFormulas)
{
    QString cell = guardFormulas && startsFormula(text) ? QLatin1Char('\'') + text : text;
    // Doubling comes before the outer quotes are added, or they would be doubled too: a"b becomes
    // "a""b".
    cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

} // namespace quillon
