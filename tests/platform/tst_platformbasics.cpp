// SPDX-License-Identifier: Apache-2.0
// Small platform pieces: the version query and its test switch, the class-ID
// conversion, the fault switches and the file dialog's filter conversion.
#include "platform/dialogfilter.h"
#include "platform/faults.h"
#include "platform/generaldate.h"
#include "platform/os/osversion.h"
#include "platform/store/proptags.h"

#include <QTest>

using namespace quillon;

// Checks the version query, class-ID conversion, fault switches, filter conversion and date texts
// against fixed expected values. A slot ending in _data declares columns and rows, and Qt Test
// then runs the slot of the same name once per row, where QFETCH reads the columns by name and
// type. The platform family and the armed faults live outside the test object and outlast a call,
// so the slots that change them put them back at their end.
class TestPlatformBasics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowsNtByDefault();
    void classIdToMemoryHex_data();
    void classIdToMemoryHex();
    void faultsFireAsArmed_data();
    void faultsFireAsArmed();
    void dialogFilter_data();
    void dialogFilter();
    void dateTexts_data();
    void dateTexts();
};

// The first check reads the family before anything overrides it, so no code run earlier may leave
// an override behind.
void TestPlatformBasics::windowsNtByDefault()
{
    QVERIFY(IsWindowsNT());
    setPlatformFamilyForTest(PlatformFamily::Windows9x);
    QVERIFY(!IsWindowsNT());
    setPlatformFamilyForTest(PlatformFamily::WindowsNT);
    QVERIFY(IsWindowsNT());
    // Sets the other family once more so that the reset has something to undo. Straight after the
    // WindowsNT override, a reset that did nothing would pass too.
    setPlatformFamilyForTest(PlatformFamily::Windows9x);
    resetPlatformFamily();
    QVERIFY(IsWindowsNT());
}

// The expected hex is the ID as it lies in memory on a little-endian machine: the first three
// groups have their bytes reversed and the last two keep their order. So 69E54151 becomes
// 5141E569, B371 becomes 71B3, 11D0 becomes D011, and BCD9 and 00AA00C1AB1C stay as they are.
void TestPlatformBasics::classIdToMemoryHex_data()
{
    QTest::addColumn<QString>("classId");
    QTest::addColumn<QString>("hex");

    QTest::newRow("script handler") << kScriptHandlerClassId << kScriptHandlerHex;
    QTest::newRow("routing handler") << kRoutingHandlerClassId << kRoutingHandlerHex;
    QTest::newRow("literal script handler")
        << "{69E54151-B371-11D0-BCD9-00AA00C1AB1C}" << "5141E56971B3D011BCD900AA00C1AB1C";
    QTest::newRow("lower case in, upper case out")
        << "{01234567-89ab-cdef-0123-456789abcdef}" << "67452301AB89EFCD0123456789ABCDEF";
    // From here on the input is malformed, and the answer is an empty string, not partial hex.
    QTest::newRow("no braces") << "69E54151-B371-11D0-BCD9-00AA00C1AB1C" << "";
    QTest::newRow("short group") << "{69E5415-B371-11D0-BCD9-00AA00C1AB1C}" << "";
    QTest::newRow("not hex") << "{69E5415G-B371-11D0-BCD9-00AA00C1AB1C}" << "";
    QTest::newRow("empty") << "" << "";
    // Has the same length, digits and number of dashes as a good ID, so only a check of the dash
    // positions rejects it.
    QTest::newRow("dash misplaced") << "{69E54151B-371-11D0-BCD9-00AA00C1AB1C}" << "";
    QTest::newRow("not hex in the last group") << "{69E54151-B371-11D0-BCD9-00AA00C1AB1Z}" << "";
    // A regular expression that ends in a plain $ would accept this row, because $ also matches
    // before a final line end.
    QTest::newRow("a line end after") << "{69E54151-B371-11D0-BCD9-00AA00C1AB1C}\n" << "";
}

void TestPlatformBasics::classIdToMemoryHex()
{
    QFETCH(QString, classId);
    QFETCH(QString, hex);
    // The qualified name is needed: inside the class, the slot of the same name hides the free
    // function.
    QCOMPARE(quillon::classIdToMemoryHex(classId), hex);
}

void TestPlatformBasics::faultsFireAsArmed_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("skip");
    QTest::addColumn<QString>("calls"); // which of five calls fail
    QTest::newRow("once") << 1 << 0 << "x....";
    QTest::newRow("three times") << 3 << 0 << "xxx..";
    QTest::newRow("always") << -1 << 0 << "xxxxx";
    QTest::newRow("zero times") << 0 << 0 << ".....";
    // The skipped calls pass before the count starts: with count 1 and skip 1, the first call
    // passes, the second fails and the rest pass. A negative count never runs out.
    QTest::newRow("the second call only") << 1 << 1 << ".x...";
    QTest::newRow("always after two") << -1 << 2 << "..xxx";
}

// Builds a picture of five calls, adding a dot for each and turning it into an x when the check
// throws, then compares it with the row's pattern.
void TestPlatformBasics::faultsFireAsArmed()
{
    QFETCH(int, count);
    QFETCH(int, skip);
    QFETCH(QString, calls);
    const QString op = QStringLiteral("Message.Update");
    Faults::set(op, MapiError(err::DiskError, QStringLiteral("Store"),
                              QStringLiteral("The store file cannot be written.")),
                count, skip);
    QString failed;
    for (int i = 0; i < 5; ++i) {
        failed += QLatin1Char('.');
        try {
            Faults::check(op);
            // Reached only when the armed operation passes. Nothing is armed under this name, so a
            // fault that ignored the operation name would add a wrong x.
            Faults::check(QStringLiteral("Message.Other"));
        } catch (const MapiError &e) {
            failed[i] = QLatin1Char('x');
            QCOMPARE(e.number(), err::DiskError);
            QCOMPARE(e.source(), QStringLiteral("Store"));
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("The store file cannot be written."));
        }
    }
    QCOMPARE(failed, calls);
    // Five calls use up each finite count in the table, so only a negative count is still armed
    // here.
    QCOMPARE(Faults::armed(op), count < 0);
    Faults::clearAll();
    QVERIFY(!Faults::armed(op));
}

// The input alternates description and patterns, split by bars. Patterns already in the
// description are not doubled, semicolons become blanks, *.* becomes a lone *, and a last
// description without patterns is dropped.
void TestPlatformBasics::dialogFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("nameFilters");

    QTest::newRow("script file choice")
        << "Text Files (*.txt)|*.txt|VBScript Files (*.vbs)|*.vbs|All Files (*.*)|*.*"
        << QStringList{"Text Files (*.txt)", "VBScript Files (*.vbs)", "All Files (*)"};
    QTest::newRow("description without patterns")
        << "Comma separated|*.csv" << QStringList{"Comma separated (*.csv)"};
    QTest::newRow("several patterns")
        << "Scripts|*.vbs;*.txt" << QStringList{"Scripts (*.vbs *.txt)"};
    QTest::newRow("dangling description ignored")
        << "Text (*.txt)|*.txt|Half" << QStringList{"Text (*.txt)"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestPlatformBasics::dialogFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, nameFilters);
    QCOMPARE(nameFiltersFromDialogFilter(filter), nameFilters);
}

void TestPlatformBasics::dateTexts_data()
{
    // The locale is named in the row and passed on explicitly, so the machine's own settings do
    // not choose the format. The same moment reads 10:14:22 PM in one row and 22:14:22 in the
    // other.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("longForm");
    QTest::newRow("United States") << "en_US" << "7/24/98 10:14:22 PM"
                                   << "Friday, July 24, 1998 10:14:22 PM";
    QTest::newRow("Germany") << "de_DE" << "24.07.98 22:14:22" << "Freitag, 24. Juli 1998 22:14:22";
}

// Both forms end in the long time without its zone.
void TestPlatformBasics::dateTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, general);
    QFETCH(QString, longForm);
    const QDateTime when(QDate(1998, 7, 24), QTime(22, 14, 22));
    QCOMPARE(generalDateText(when, QLocale(locale)), general);
    QCOMPARE(longDateText(when, QLocale(locale)), longForm);
}

// A core application object is enough, so the test needs no display. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestPlatformBasics)
#include "tst_platformbasics.moc"
