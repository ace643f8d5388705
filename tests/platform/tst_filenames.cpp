// SPDX-License-Identifier: Apache-2.0
// File names built from agent names: exactly the six characters become
// blanks, one for one.
#include "platform/os/filenames.h"

#include <QTest>

using namespace quillon;

// Runs CleanFileName and BlankOutChar over rows of input and expected text, in which each replaced
// character leaves exactly one blank and the rest stays as it was.
class TestFileNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanFileName_data();
    void cleanFileName();
    void blankOutChar_data();
    void blankOutChar();
};

void TestFileNames::cleanFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("slash and bar") << "A/B|C" << "A B C";
    QTest::newRow("backslash") << "a\\b" << "a b";
    // The colon becomes a blank and the blank after it stays, so two stand before Daily; runs are
    // not merged.
    QTest::newRow("colon gives two blanks with the one there")
        << "Sales: Daily" << "Sales  Daily";
    QTest::newRow("angle brackets") << "<x>" << " x ";
    // Eight characters in, eight blanks out: neighbours are not merged and the ends are not
    // trimmed.
    QTest::newRow("all six, repeated") << "::/\\><||" << "        ";
    QTest::newRow("wildcards and quote stay") << "*?\"" << "*?\"";
    QTest::newRow("nothing to clean") << "Auto Reply" << "Auto Reply";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("dots and non-ASCII stay") << "..\\Grüße: ü" << ".. Grüße  ü";
}

void TestFileNames::cleanFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, cleaned);
    const QString result = CleanFileName(name);
    QCOMPARE(result, cleaned);
    // Holds the one-for-one rule for every row, whatever its expected text says.
    QCOMPARE(result.size(), name.size());
}

void TestFileNames::blankOutChar_data()
{
    QTest::addColumn<QString>("text");
    // The column's type must match what the rows stream in, hence QChar(':') and not a bare ':'.
    QTest::addColumn<QChar>("ch");
    QTest::addColumn<QString>("result");

    QTest::newRow("every occurrence") << "a:b:c:" << QChar(':') << "a b c ";
    QTest::newRow("only that character") << "a:b/c" << QChar('/') << "a:b c";
    QTest::newRow("absent") << "abc" << QChar('|') << "abc";
    QTest::newRow("case-sensitive") << "aAa" << QChar('A') << "a a";
}

void TestFileNames::blankOutChar()
{
    QFETCH(QString, text);
    QFETCH(QChar, ch);
    QFETCH(QString, result);
    QCOMPARE(BlankOutChar(text, ch), result);
}

QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
