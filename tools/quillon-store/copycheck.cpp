// SPDX-License-Identifier: Apache-2.0
// Row-by-row comparison of a copied store with its source. SQLite is asked
// for each value's storage class and bytes; PostgreSQL's columns have one
// type each, which the driver's value tells.
#include "tools/quillon-store/copycheck.h"

#include "platform/store/db/storedb.h"
#include "tools/quillon-store/storetables.h"

#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringList>

namespace quillon {

namespace {

// A value as its database holds it.
struct Cell
{
    char kind = 'n'; // n null, i integer, r real, t text, b bytes
    // Digits for a number, the raw bytes for text and blobs, empty for null. Equality takes in
    // `kind` as well, so the integer 1 and the text "1" differ although their bytes are the same.
    QByteArray bytes;
    bool operator==(const Cell &) const = default;
};

// Stateless makes a sequence cut off at the end an error, not a start kept for a later call: the
// bytes C3 A9 pass, C3 alone does not.
bool validUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens when the result becomes a string.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Words for the message only; the comparison itself is done on the whole bytes, so cutting a text
// to 40 characters here hides no difference.
QString shown(const Cell &cell)
{
    switch (cell.kind) {
    case 'n':
        return QStringLiteral("NULL");
    case 'b':
        return QStringLiteral("%1 bytes").arg(cell.bytes.size());
    case 't': {
        const QString text = QString::fromUtf8(cell.bytes);
        return QLatin1Char('"') + (text.size() > 40 ? text.left(40) + QStringLiteral("...") : text)
               + QLatin1Char('"');
    }
    default:
        return QString::fromLatin1(cell.bytes);
    }
}

// Walks one table once, in the order the table names, turning each row into cells. Two Readers
// with the same table and columns can be stepped side by side, provided that order sorts the rows
// alike in both databases.
class Reader
{
public:
    // A native handle is taken to mean SQLite; it decides both how the query is written and how
    // its result is read.
    Reader(StoreDb &db, const StoreTable &table, const QStringList &columns)
        : m_db(db), m_q(db.connection()), m_sqlite(db.native() != nullptr), m_count(columns.size())
    {
        QStringList select;
        // SQLite gets two result columns for each table column: "id" becomes typeof(id), CAST(id
        // AS BLOB). The cast hands over a text's bytes undecoded, so the driver cannot hide
        // invalid UTF-8, and turns the integer 12 into the bytes "12".
        for (const QString &c : columns)
            select << (m_sqlite ? QStringLiteral("typeof(%1), CAST(%1 AS BLOB)").arg(c) : c);
        // Has to be set before exec(). The driver then need not keep rows already read, which
        // matters for large tables.
        m_q.setForwardOnly(true);
        if (!m_q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                          .arg(select.join(QStringLiteral(", ")), QString::fromLatin1(table.name),
                               QString::fromLatin1(table.order))))
            m_db.fail(m_q, QStringLiteral("Comparing the copy with its source"));
    }
    // Ends the statement on the early returns too, before the snapshots of firstCopyDifference()
    // are released.
    ~Reader() { m_q.finish(); }

    bool next(QList<Cell> &row)
    {
        // At the end of the rows `row` keeps the cells of the last one, so the caller must look at
        // the result first.
        if (!m_db.next(m_q))
            return false;
        row.clear();
        for (int i = 0; i < m_count; ++i)
            row << (m_sqlite ? sqliteCell(i) : serverCell(i));
        return true;
    }

private:
    Cell sqliteCell(int i) const
    {
        // Column i has its pair at 2i and 2i + 1: column 3 is read from 6 and 7.
        const QString kind = m_q.value(2 * i).toString();
        Cell c;
        c.kind = kind == QLatin1String("integer") ? 'i'
                 : kind == QLatin1String("real")  ? 'r'
                 : kind == QLatin1String("text")  ? 't'
                 : kind == QLatin1String("blob")  ? 'b'
                                                  : 'n';
        if (c.kind != 'n')
            c.bytes = m_q.value(2 * i + 1).toByteArray();
        return c;
    }

    Cell serverCell(int i) const
    {
        const QVariant v = m_q.value(i);
        Cell c;
        // Asked before the type, since a null value can still carry its column's type.
        if (v.isNull())
            return c;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
            c.kind = 'i';
            // Plain digits, the same form SQLite's cast gives, so integers compare equal between a
            // file and a server.
            c.bytes = v.toByteArray();
            break;
        case QMetaType::Double:
            c.kind = 'r';
            // 17 significant digits tell any two different doubles apart; fewer could make a
            // changed value look the same.
            c.bytes = QByteArray::number(v.toDouble(), 'g', 17);
            break;
        case QMetaType::QByteArray:
            c.kind = 'b';
            c.bytes = v.toByteArray();
            break;
        default:
            c.kind = 't';
            c.bytes = v.toString().toUtf8();
        }
        return c;
    }

    StoreDb &m_db;
    QSqlQuery m_q;
    bool m_sqlite;
    int m_count;
};

} // namespace

QString firstCopyDifference(StoreDb &source, StoreDb &copy)
{
    // Both snapshots are held until the function returns, so all tables are read within them.
    StoreConnection::ReadSnapshot fromSnapshot(source);
    StoreConnection::ReadSnapshot toSnapshot(copy);
    for (const StoreTable &table : kStoreTables) {
        const QStringList columns = QString::fromLatin1(table.columns).split(QStringLiteral(", "));
        const QString name = QString::fromLatin1(table.name);
        // A field's value is text on the server and in its type's form in
        // the file: a number there and its digits here are the same value.
        const int asText = name == QLatin1String("fields")
                               ? int(columns.indexOf(QStringLiteral("value")))
                               : -1;
        Reader from(source, table, columns);
        Reader to(copy, table, columns);
        QList<Cell> a;
        QList<Cell> b;
        for (qint64 row = 1;; ++row) {
            // Both sides step once per turn, which keeps them on the same row number. A row
            // missing in the middle shows up as a differing value first: with 1, 2, 3 in the
            // source and 1, 3 in the copy, row 2 compares 2 with 3.
            const bool more = from.next(a);
            if (more != to.next(b))
                return QStringLiteral("the copy has %1 rows in %2 than its source")
                    .arg(more ? QStringLiteral("fewer") : QStringLiteral("more"), name);
            if (!more)
                break;
            for (int i = 0; i < columns.size(); ++i) {
                if (i == asText) {
                    // Both sides are changed, as either may be the file: the integer 12 and the
                    // text "12" then have the same kind and bytes. For the other tables asText is
                    // -1 and matches no column.
                    for (Cell *c : {&a[i], &b[i]}) {
                        if (c->kind == 'i')
                            c->kind = 't';
                    }
                }
                // Comes before the equality test, so invalid text in the source is reported even
                // when the copy holds the same bytes.
                if (a.at(i).kind == 't' && !validUtf8(a.at(i).bytes))
                    return QStringLiteral("%1 row %2, column %3 holds text that is not valid "
                                          "UTF-8, which the copy cannot keep as it is")
                        .arg(name)
                        .arg(row)
                        .arg(columns.at(i));
                if (!(a.at(i) == b.at(i)))
                    return QStringLiteral("%1 row %2, column %3: %4 in the source, %5 in the copy")
                        .arg(name)
                        .arg(row)
                        .arg(columns.at(i), shown(a.at(i)), shown(b.at(i)));
            }
        }
    }
    return {};
}

} // namespace quillon
