// SPDX-License-Identifier: Apache-2.0
// Writing and strictly reading the routing fields' text format.
#include "platform/routing/routingformat.h"

#include <limits>

namespace quillon::routing {

namespace {

// Turns route maps, process instances and vote tables into line-based text and back. Writing
// escapes each value, joins the values of a record with tabs and ends every line in CR LF. Reading
// goes through one strict function, records(), which checks line ends, header, version and record
// count before it splits the lines; the decoders then pick values by position. One flaw anywhere
// discards the whole text, so a decoder returns all the records or none.
const QString kMapHeader = QStringLiteral("ROUTEMAP");
const QString kInstanceHeader = QStringLiteral("PROCINST");
const QString kVotesHeader = QStringLiteral("VOTES");
const QString kLineEnd = QStringLiteral("\r\n");

// The backslash is escaped along with the separators; otherwise a value holding a backslash
// followed by the letter t would read back as a tab.
QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString record(const QStringList &values)
{
    QStringList parts;
    parts.reserve(values.size());
    for (const QString &v : values)
        parts << escaped(v);
    return parts.join(QLatin1Char('\t'));
}

// An empty list gives the header line alone, such as "VOTES 1 0" and CR LF, which reads back as a
// valid table without entries.
QString withRecords(const QString &header, const QList<QStringList> &records)
{
    QString out = header + kLineEnd;
    for (const QStringList &r : records)
        out += record(r) + kLineEnd;
    return out;
}

// One line's values, or nullopt for a bad escape or a raw CR.
std::optional<QStringList> splitRecord(QStringView line)
{
    QStringList values;
    QString current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\t')) {
            values << current;
            current.clear();
        } else if (c == QLatin1Char('\r')) {
            return std::nullopt;
        } else if (c == QLatin1Char('\\')) {
            // Steps onto the escaped character. A backslash that ends the line has none, so the
            // line is refused before at(i) could run past its end.
            if (++i == line.size())
                return std::nullopt;
            switch (line.at(i).unicode()) {
            case '\\': current += QLatin1Char('\\'); break;
            case 't': current += QLatin1Char('\t'); break;
            case 'r': current += QLatin1Char('\r'); break;
            case 'n': current += QLatin1Char('\n'); break;
            default: return std::nullopt;
            }
        } else {
            current += c;
        }
    }
    // The last value has no tab after it and is added here. An empty line therefore gives one
    // empty value, not zero values, and a record of three values holds exactly two tabs.
    values << current;
    return values;
}

// A decimal number of at most `maxDigits` digits, no sign, no blanks.
std::optional<qint64> digits(QStringView text, int maxDigits)
{
    // The length limit also keeps the sum below from overflowing: the longest text the callers
    // allow is 10 digits, and 9999999999 fits easily in 64 bits.
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Reads an optional minus sign and up to 10 digits. A plus sign or a blank is refused, while
// leading zeros pass.
std::optional<qint32> int32Text(const QString &text)
{
    QStringView v(text);
    const bool negative = v.startsWith(QLatin1Char('-'));
    if (negative)
        v = v.mid(1);
    const auto magnitude = digits(v, 10);
    if (!magnitude)
        return std::nullopt;
    // The sign is applied in 64 bits before the range check, so -2147483648 is accepted while
    // 2147483648 is refused.
    const qint64 value = negative ? -*magnitude : *magnitude;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

// The records under a header "<word> 1" (no count) or "<word> 1 <n>" (with
// one), each with `minValues` to `maxValues` values (maxValues < 0: no
// limit); nullopt when anything about the text is off.
std::optional<QList<QStringList>> records(const QString &text, const QString &word, bool counted,
                                          int minValues, int maxValues)
{
    // Every line ends in a line end, so a field cut short anywhere, even
    // inside its last value, is told from a complete one.
    if (!text.endsWith(QLatin1Char('\n')))
        return std::nullopt;
    QList<QStringView> lines;
    // The final LF is cut off first, since split() would otherwise add an empty line after it and
    // upset the record count. "VOTES 1 0" with its line end thus gives one line, the header.
    for (QStringView line : QStringView(text).chopped(1).split(QLatin1Char('\n'))) {
        // Just one CR is removed. A second one stays in the line and makes the header comparison
        // or splitRecord fail.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
    }

    // split() gives at least one element, so first() exists even when the text is a lone line end.
    // Two blanks in a row produce an empty part and so a wrong header size.
    const QList<QStringView> header = lines.first().split(QLatin1Char(' '));
    if (header.size() != (counted ? 3 : 2) || header.at(0) != word
        || header.at(1) != QString::number(kFormatVersion))
        return std::nullopt;
    qint64 expected = 1;
    if (counted) {
        // Seven digits are just enough for kMaxRecords, 1000000; larger seven-digit counts are
        // refused by the next check.
        const auto n = digits(header.at(2), 7);
        if (!n || *n > kMaxRecords)
            return std::nullopt;
        expected = *n;
    }
    // This comes before reserve(), so a header that claims a million records allocates nothing
    // unless that many lines are really there.
    if (lines.size() - 1 != expected)
        return std::nullopt;

    QList<QStringList> out;
    out.reserve(expected);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        auto values = splitRecord(lines.at(i));
        if (!values || values->size() < minValues || (maxValues >= 0 && values->size() > maxValues))
            return std::nullopt;
        out << *values;
    }
    return out;
}

QString countedHeader(const QString &word, qsizetype count)
{
    return word + QLatin1Char(' ') + QString::number(kFormatVersion) + QLatin1Char(' ')
        + QString::number(count);
}

} // namespace

QString encodeRouteMap(const QList<MapRowData> &rows)
{
    QList<QStringList> out;
    out.reserve(rows.size());
    for (const MapRowData &r : rows)
        out << (QStringList{r.activityId, r.action, r.flags} + r.args);
    return withRecords(countedHeader(kMapHeader, rows.size()), out);
}

QList<MapRowData> decodeRouteMap(const QString &text)
{
    const auto recs = records(text, kMapHeader, true, 3, -1);
    // An unreadable field and a valid map of 0 rows both come back as an empty list; the caller
    // cannot tell them apart.
    if (!recs)
        return {};
    QList<MapRowData> rows;
    rows.reserve(recs->size());
    // records() has made sure of at least three values, so at(0) to at(2) exist. With exactly
    // three, mid(3) is an empty argument list.
    for (const QStringList &r : *recs)
        rows << MapRowData{r.at(0), r.at(1), r.at(2), r.mid(3)};
    return rows;
}

QString encodeProcessInstance(const InstanceData &instance)
{
    return withRecords(kInstanceHeader + QLatin1Char(' ') + QString::number(kFormatVersion),
                       {{QString::number(instance.rui), instance.status,
                         QString::number(instance.currentRow)}});
}

std::optional<InstanceData> decodeProcessInstance(const QString &text)
{
    const auto recs = records(text, kInstanceHeader, false, 3, 3);
    if (!recs)
        return std::nullopt;
    // An uncounted header demands exactly one record, so first() exists here.
    const QStringList &r = recs->first();
    const auto rui = int32Text(r.at(0));
    const auto row = int32Text(r.at(2));
    // The status may be any text, but a number that cannot be read drops the whole instance
    // instead of leaving a 0 that looks real.
    if (!rui || !row)
        return std::nullopt;
    return InstanceData{*rui, r.at(1), *row};
}

QString encodeVoteTable(const QList<VoteData> &votes)
{
    QList<QStringList> out;
    out.reserve(votes.size());
    for (const VoteData &v : votes)
        out << QStringList{v.recipient, v.response, v.time};
    return withRecords(countedHeader(kVotesHeader, votes.size()), out);
}

QList<VoteData> decodeVoteTable(const QString &text)
{
    const auto recs = records(text, kVotesHeader, true, 3, 3);
    if (!recs)
        return {};
    QList<VoteData> votes;
    votes.reserve(recs->size());
    for (const QStringList &r : *recs)
        votes << VoteData{r.at(0), r.at(1), r.at(2)};
    return votes;
}

} // namespace quillon::routing
