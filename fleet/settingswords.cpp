// SPDX-License-Identifier: Apache-2.0
// Agent settings in words, both ways.
#include "fleet/settingswords.h"

#include "platform/store/events.h"

#include <QRegularExpression>

namespace quillon::words {

// Turns agent settings into words and back: masks to lists of names, times to a time of day or a
// UTC instant, and a schedule to one line of text. bitNames and timeWord supply the pieces that
// eventsText and scheduleText join; maskOfNames and timeFromWord go the other way. The converters
// that return an optional give nullopt for input they cannot express, while the two text functions
// fall back to the raw number.
std::optional<QStringList> bitNames(qint16 mask, const QStringList &names)
{
    // Taken as unsigned, a negative mask shows its sign as bit 15. The shift leaves only bits
    // beyond the names: with four names, 16 >> 4 is 1, so the mask is refused.
    const quint16 bits = quint16(mask);
    if (bits >> names.size())
        return std::nullopt;
    QStringList out;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (bits & (1u << i))
            out << names.at(i);
    }
    return out;
}

// Names must match exactly, case included; order and repeats make no difference. With the event
// names, "delete", "new", "new" gives 8 | 2 = 10, and an empty list gives 0.
std::optional<qint16> maskOfNames(const QStringList &given, const QStringList &names)
{
    quint16 mask = 0;
    for (const QString &name : given) {
        const qsizetype bit = names.indexOf(name);
        if (bit < 0)
            return std::nullopt;
        mask |= quint16(1u << bit);
    }
    return qint16(mask);
}

QString timeWord(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    const QDateTime local = time.toLocalTime();
    if (local.date() == kScheduleDayZero) {
        const QTime t = local.time();
        // Milliseconds are tested first, because 06:00:00.250 needs the longest form although its
        // seconds are zero.
        const QString format = t.msec() != 0   ? QStringLiteral("HH:mm:ss.zzz")
                               : t.second() != 0 ? QStringLiteral("HH:mm:ss")
                                                 : QStringLiteral("HH:mm");
        // Only where the time of day names this very instant again.
        if (QDateTime(kScheduleDayZero, t) == time)
            return t.toString(format);
    }
    return time.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> timeFromWord(const QString &word)
{
    static const QRegularExpression timeOfDay(
        QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d(:[0-5]\\d(\\.\\d{3})?)?$"));
    if (timeOfDay.match(word).hasMatch()) {
        // The three forms are 5, 8 and 12 characters long, so the length picks the format.
        const QString format = word.size() > 8   ? QStringLiteral("HH:mm:ss.zzz")
                               : word.size() > 5 ? QStringLiteral("HH:mm:ss")
                                                 : QStringLiteral("HH:mm");
        return QDateTime(kScheduleDayZero, QTime::fromString(word, format));
    }
    // A date and time must say which zone it is in: the same words read in
    // another zone would name another instant.
    static const QRegularExpression zoned(QStringLiteral("(Z|[+-]\\d{2}:\\d{2})$"));
    if (!word.contains(QLatin1Char('T')) || !zoned.match(word).hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(word, Qt::ISODateWithMs);
    // The pattern looks only at the ending, so a month 13 is first refused here.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString eventsText(qint16 mask)
{
    const std::optional<QStringList> names = bitNames(mask, kEventNames);
    if (!names)
        return QStringLiteral("mask %1").arg(mask);
    return names->isEmpty() ? QStringLiteral("none") : names->join(QStringLiteral(", "));
}

QString scheduleText(const ScheduleValues &schedule)
{
    if (schedule.isEmpty())
        return QStringLiteral("none");
    QStringList parts;
    parts << (schedule.type >= 0 && schedule.type < kScheduleTypeNames.size()
                  ? kScheduleTypeNames.at(schedule.type)
                  : QStringLiteral("type %1").arg(schedule.type));
    if (schedule.interval != 0)
        parts << QStringLiteral("every %1 min").arg(schedule.interval);
    // An open end prints as a dash, "from 06:00 to -", where timeWord would give an empty text.
    if (schedule.start.isValid() || schedule.end.isValid())
        parts << QStringLiteral("from %1 to %2")
                     .arg(schedule.start.isValid() ? timeWord(schedule.start) : QStringLiteral("-"),
                          schedule.end.isValid() ? timeWord(schedule.end) : QStringLiteral("-"));
    if (schedule.at.isValid())
        parts << QStringLiteral("at %1").arg(timeWord(schedule.at));
    if (schedule.days != 0) {
        // Seven names reach up to bit 64, so a mask of 128 prints as "on 128".
        const std::optional<QStringList> days = bitNames(schedule.days, kDayNames);
        parts << QStringLiteral("on %1")
                     .arg(days ? days->join(QLatin1Char(' ')) : QString::number(schedule.days));
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace quillon::words
