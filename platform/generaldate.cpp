// SPDX-License-Identifier: Apache-2.0
// The general date form.
#include "platform/generaldate.h"

namespace quillon {

namespace {

// Qt's long time formats end in the time zone ("h:mm:ss AP t"); the general
// date form has none, so the zone fields go, with the blank before them.
// Quoted literals are kept as they stand.
QString withoutTimeZone(const QString &format)
{
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (ch == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && ch == QLatin1Char('t')) {
            while (result.endsWith(QLatin1Char(' ')))
                result.chop(1);
            continue;
        }
        result.append(ch);
    }
    return result.trimmed();
}

// The date in `dateForm`, a blank and the long time without its zone.
QString dateAndLongTime(const QDateTime &when, const QLocale &locale, QLocale::FormatType dateForm)
{
    const QString format = locale.dateFormat(dateForm) + QLatin1Char(' ')
                           + withoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    return locale.toString(when, format);
}

} // namespace

QString generalDateText(const QDateTime &when, const QLocale &locale)
{
    return dateAndLongTime(when, locale, QLocale::ShortFormat);
}

QString longDateText(const QDateTime &when, const QLocale &locale)
{
    return dateAndLongTime(when, locale, QLocale::LongFormat);
}

} // namespace quillon
