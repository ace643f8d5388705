// SPDX-License-Identifier: Apache-2.0
// Converting the common dialog's filter text. Qt reads a filter's patterns
// from the last parenthesised group of its text, so a description that
// already shows its patterns ("Text Files (*.txt)") has that group replaced
// by the real patterns rather than getting a second one.
#include "platform/dialogfilter.h"

#include <QRegularExpression>

namespace quillon {

namespace {

QString qtPatterns(const QString &patterns)
{
    QStringList out;
    for (const QString &p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = p.trimmed();
        if (pattern.isEmpty())
            continue;
        out << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

QStringList nameFiltersFromDialogFilter(const QString &filter)
{
    static const QRegularExpression trailingGroup(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        description.remove(trailingGroup);
        description = description.trimmed();
        const QString patterns = qtPatterns(parts.at(i + 1));
        if (patterns.isEmpty())
            continue;
        filters << (description.isEmpty() ? patterns
                                          : description + QStringLiteral(" (") + patterns
                                                + QLatin1Char(')'));
    }
    return filters;
}

} // namespace quillon
