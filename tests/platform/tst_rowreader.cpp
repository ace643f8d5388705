// The store's row reader gives the same values whether it steps SQLite's
// own statement or goes through QSqlQuery, the route any other database
// takes: NULL against empty text, text beyond ASCII, integers of 64 bits,
// bound values of every kind the folder cache binds.
#include "platform/store/db/rowreader.h"
#include "platform/store/db/storedb.h"

#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

class TestRowReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothRoutesReadAlike_data();
    void bothRoutesReadAlike();
};

void TestRowReader::bothRoutesReadAlike_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("columns");
    // Per row, per column: NULL, or its text and its integer value.
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("null and empty text")
        << "SELECT NULL, '', 'x'" << QVariantList{} << 3 << QStringList{"NULL;|0;x|0"};
    QTest::newRow("text beyond ASCII")
        << "SELECT 'Zoë Ångström ☃ 𝄞', ?" << QVariantList{QString("Bücher ✓")} << 2
        << QStringList{"Zoë Ångström ☃ 𝄞|0;Bücher ✓|0"};
    QTest::newRow("64-bit integers")
        << "SELECT 9007199254740993, -42, ?" << QVariantList{qint64(-9007199254740993LL)} << 3
        << QStringList{"9007199254740993|9007199254740993;-42|-42;-9007199254740993|-9007199254740993"};
    QTest::newRow("int and text bound")
        << "SELECT ? + 1, ? || '!'" << QVariantList{63, QString("Sales")} << 2
        << QStringList{"64|64;Sales!|0"};
    QTest::newRow("several rows")
        << "SELECT column1, column2 FROM (VALUES (1, 'a'), (2, NULL), (3, 'ç')) ORDER BY column1"
        << QVariantList{} << 2 << QStringList{"1|1;a|0", "2|2;NULL", "3|3;ç|0"};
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
    const auto read = [&](RowReader::Route route) {
        QStringList out;
        RowReader reader(*db, select, values, route);
        // A store file is SQLite's: its fast route must not fall back.
        if (reader.native() != (route == RowReader::Route::Fastest))
            return QStringList{QStringLiteral("took the wrong route")};
        while (reader.next()) {
            QStringList row;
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
    QCOMPARE(db->takeDamage(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestRowReader)
#include "tst_rowreader.moc"
