// SPDX-License-Identifier: Apache-2.0
// The store's row reader gives the same values whether it steps SQLite's
// own statement or goes through QSqlQuery, the route any other database
// takes: NULL against empty text, text beyond ASCII, integers of 64 bits,
// bound values of every kind the folder cache binds. The store's writes on
// SQLite's own statements store what Qt's driver would, report failures as
// it does, and keep their cached statements usable after a failure and
// while the same reading is still open.
#include "platform/mapierror.h"
#include "platform/store/db/rowreader.h"
#include "platform/store/db/storedb.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

// Each test makes its own store file in a temporary directory, so no rows or cached statements
// pass from one test to another. Readings are turned into plain text and compared with fixed
// expectations, while writes are compared with what QSqlQuery stores in a second table of the same
// file. The last two tests repeat one SQL text on purpose, because that is how a statement kept
// from an earlier use comes into play again.
class TestRowReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothRoutesReadAlike_data();
    void bothRoutesReadAlike();
    void writesStoreWhatQtsDriverStores_data();
    void writesStoreWhatQtsDriverStores();
    void aFailedWriteIsReportedAndLeavesTheStatementUsable();
    void theSameReadingTwiceAtOnce();
};

void TestRowReader::bothRoutesReadAlike_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("columns");
    // Per row, per column: NULL, or its text and its integer value.
    QTest::addColumn<QStringList>("rows");
    // Columns are parted by semicolons. NULL stands alone, while the empty text shows as "|0": no
    // characters, then the 0 that text without a number gives as an integer.
    QTest::newRow("null and empty text")
        << "SELECT NULL, '', 'x'" << QVariantList{} << 3 << QStringList{"NULL;|0;x|0"};
    // The last character of the literal lies beyond the 16-bit range, so it takes two QChars and
    // four bytes of UTF-8.
    QTest::newRow("text beyond ASCII")
        << "SELECT 'Zoë Ångström ☃ 𝄞', ?" << QVariantList{QString("Bücher ✓")} << 2
        << QStringList{"Zoë Ångström ☃ 𝄞|0;Bücher ✓|0"};
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. A route that passed through one
    // would give 9007199254740992.
    QTest::newRow("64-bit integers")
        << "SELECT 9007199254740993, -42, ?" << QVariantList{qint64(-9007199254740993LL)} << 3
        << QStringList{"9007199254740993|9007199254740993;-42|-42;-9007199254740993|-9007199254740993"};
    QTest::newRow("int and text bound")
        << "SELECT ? + 1, ? || '!'" << QVariantList{63, QString("Sales")} << 2
        << QStringList{"64|64;Sales!|0"};
    QTest::newRow("several rows")
        << "SELECT column1, column2 FROM (VALUES (1, 'a'), (2, NULL), (3, 'ç')) ORDER BY column1"
        << QVariantList{} << 2 << QStringList{"1|1;a|0", "2|2;NULL", "3|3;ç|0"};
    // The first next must already answer false, leaving an empty list.
    QTest::newRow("no rows") << "SELECT 1 WHERE 0" << QVariantList{} << 1 << QStringList{};
}

void TestRowReader::bothRoutesReadAlike()
{
    QFETCH(QString, select);
    QFETCH(QVariantList, values);
    QFETCH(int, columns);
    QFETCH(QStringList, rows);
    QTemporaryDir dir;
    const auto db = StoreDb::create(dir.filePath("rows.qdb"), QStringLiteral("host"));
    // Reads the whole result over one route as a line of text per row. A reader that took the
    // other route yields a marker line instead, which matches none of the expected rows.
    const auto read = [&](RowReader::Route route) {
        QStringList out;
        RowReader reader(*db, select, values, route);
        // A store file is SQLite's: its fast route must not fall back.
        if (reader.native() != (route == RowReader::Route::Fastest))
            return QStringList{QStringLiteral("took the wrong route")};
        while (reader.next()) {
            QStringList row;
            // The column count comes from the test data. isNull is asked first, since NULL and
            // empty text are told apart only there.
            for (int column = 0; column < columns; ++column)
                row << (reader.isNull(column) ? QStringLiteral("NULL")
                                              : QStringLiteral("%1|%2")
                                                    .arg(reader.text(column))
                                                    .arg(reader.integer(column)));
            out << row.join(QLatin1Char(';'));
        }
        return out;
    };
    QCOMPARE(read(RowReader::Route::Plain), rows);
    QCOMPARE(read(RowReader::Route::Fastest), rows);
    // next only says whether there is a row, so the store is asked as well whether it noted any
    // damage while reading.
    QCOMPARE(db->takeDamage(), std::nullopt);
}

void TestRowReader::writesStoreWhatQtsDriverStores_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("no value") << QVariant();
    // A null QString and the empty one below are separate cases, because a driver may store the
    // first as NULL and the second as text.
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("empty text") << QVariant(QString(""));
    QTest::newRow("text beyond ASCII") << QVariant(QString("Zoë ☃ 𝄞"));
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("int") << QVariant(-63);
    QTest::newRow("64-bit") << QVariant(qint64(9007199254740993LL));
    // The largest unsigned 32-bit number would turn into -1 if it were bound as a signed int.
    QTest::newRow("unsigned") << QVariant(4294967295U);
    QTest::newRow("double") << QVariant(0.5);
    // The length is given because a conversion from the bare literal would stop at the NUL.
    QTest::newRow("bytes with NUL") << QVariant(QByteArray("a\0b", 3));
    QTest::newRow("null bytes") << QVariant(QByteArray());
    // This value has the type int but no content, unlike the first row, which has no type either.
    QTest::newRow("null int") << QVariant(QMetaType::fromType<int>());
    // Left to Qt's driver.
    QTest::newRow("time") << QVariant(QDateTime(QDate(2026, 12, 18), QTime(9, 30), Qt::UTC));
}

void TestRowReader::writesStoreWhatQtsDriverStores()
{
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const auto db = StoreDb::create(dir.filePath("rows.qdb"), QStringLiteral("host"));
    QVERIFY(db->native());
    // The columns have no declared type, so SQLite keeps each value in the kind it was bound as. A
    // typed column could convert both values and hide a difference.
    db->exec(QStringLiteral("CREATE TABLE ours (v)"));
    db->exec(QStringLiteral("CREATE TABLE qts (v)"));
    QCOMPARE(db->write(QStringLiteral("INSERT INTO ours (v) VALUES (?)"), {value}), 1);
    QSqlQuery plain(db->connection());
    QVERIFY(plain.prepare(QStringLiteral("INSERT INTO qts (v) VALUES (?)")));
    plain.addBindValue(value);
    QVERIFY(plain.exec());
    // typeof gives the storage class and quote the value as an SQL literal, so the number 1 and
    // the text '1' come out differently.
    const auto stored = [&](const QString &table) {
        QSqlQuery q(db->connection());
        if (!q.exec(QStringLiteral("SELECT typeof(v), quote(v) FROM ") + table) || !q.next())
            return QStringLiteral("unreadable");
        return q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    };
    QCOMPARE(stored(QStringLiteral("ours")), stored(QStringLiteral("qts")));
}

void TestRowReader::aFailedWriteIsReportedAndLeavesTheStatementUsable()
{
    QTemporaryDir dir;
    const auto db = StoreDb::create(dir.filePath("rows.qdb"), QStringLiteral("host"));
    const QString insert = QStringLiteral("INSERT INTO handlers (name, class_id) VALUES (?, ?)");
    const QString classId = QStringLiteral("{00000000-0000-0000-0000-00000000000A}");
    const qint64 first = db->insert(insert, {QStringLiteral("One"), classId});
    try {
        // The class ID is already taken by "One", so this must throw. If it does not, QFAIL ends
        // the test.
        db->insert(insert, {QStringLiteral("Two"), classId});
        QFAIL("a second handler of one class ID was stored");
    } catch (const MapiError &e) {
        QCOMPARE(e.number(), err::DiskError);
        QVERIFY2(e.description().contains(QStringLiteral("UNIQUE constraint failed")),
                 qPrintable(e.description()));
        QVERIFY2(e.description().contains(dir.filePath("rows.qdb")), qPrintable(e.description()));
    }
    // The refused row did not hand out an ID, and the statement takes the next.
    const qint64 next = db->insert(insert, {QStringLiteral("Three"), classId + QLatin1Char(' ')});
    QVERIFY(next > first);
    // Starting at the first ID leaves out handlers the new store may already hold. "Two" missing
    // from the result shows that the refused row was not kept.
    RowReader q(*db, QStringLiteral("SELECT group_concat(name, ',') FROM handlers WHERE id >= ?"),
                {first});
    QVERIFY(q.nextOrThrow());
    QCOMPARE(q.text(0), QStringLiteral("One,Three"));
}

void TestRowReader::theSameReadingTwiceAtOnce()
{
    QTemporaryDir dir;
    const auto db = StoreDb::create(dir.filePath("rows.qdb"), QStringLiteral("host"));
    const QString select = QStringLiteral(
        "SELECT column1 FROM (VALUES (1), (2), (3)) WHERE column1 >= ? ORDER BY column1");
    QStringList seen;
    // The second round runs the same text again after the readings of the first have closed.
    for (int round = 0; round < 2; ++round) {
        RowReader outer(*db, select, {1});
        while (outer.nextOrThrow()) {
            // A nested reading of the same text while the outer one is open.
            RowReader inner(*db, select, {outer.integer(0)});
            QStringList row;
            while (inner.nextOrThrow())
                row << inner.text(0);
            seen << outer.text(0) + QLatin1Char(':') + row.join(QLatin1Char(','));
        }
    }
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE(seen, (QStringList{"1:1,2,3", "2:2,3", "3:3", "1:1,2,3", "2:2,3", "3:3"}));
}

QTEST_GUILESS_MAIN(TestRowReader)
#include "tst_rowreader.moc"
