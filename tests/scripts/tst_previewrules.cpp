// SPDX-License-Identifier: Apache-2.0
// The preview's rules that need no window of the program: the menu font-size
// steps of F6 and F7 (the key rule is the grids' and tested there), the validity marker, the general date form and the
// caret line display.
#include "platform/generaldate.h"
#include "scripts/linestatus.h"
#include "scripts/menufontsteps.h"
#include "scripts/scriptvalidity.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

using namespace quillon;

// -1 stands for "the size stays".
static double orStays(std::optional<double> size)
{
    // No real font size is negative, so one expected column of doubles can hold both a new size
    // and a refused step.
    return size.value_or(-1);
}

// Qt Test runs each test once per row of the function named like it with _data added; the QFETCH
// names and types must match the columns declared there.
class TestPreviewRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows pin the lower end of the step: 10 - 2 = 8 is allowed, while 9, which would give 7,
    // is left alone and not cut to 8.
    void menuDecrease_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("previewShown");
        QTest::addColumn<double>("expected");
        QTest::newRow("12 gives 10") << 12.0 << true << 10.0;
        QTest::newRow("11 gives 9") << 11.0 << true << 9.0;
        QTest::newRow("10 gives 8") << 10.0 << true << 8.0;
        QTest::newRow("9 stays") << 9.0 << true << -1.0;
        QTest::newRow("8.25 stays") << 8.25 << true << -1.0;
        // 12 steps down to 10 in the first row, so only the flag can explain this result.
        QTest::newRow("preview hidden, 12 stays") << 12.0 << false << -1.0;
    }

    void menuDecrease()
    {
        QFETCH(double, size);
        QFETCH(bool, previewShown);
        QFETCH(double, expected);
        QCOMPARE(orStays(menuDecreasedSize(size, previewShown)), expected);
    }

    void menuIncrease_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        QTest::newRow("8 gives 10") << 8.0 << 10.0;
        // The fraction survives the step: the size is not rounded to a whole number first.
        QTest::newRow("8.25 gives 10.25") << 8.25 << 10.25;
        QTest::newRow("22 gives 24") << 22.0 << 24.0;
        // 23 + 2 = 25 is refused outright, not capped at the 24 that the row above still reaches.
        QTest::newRow("23 stays") << 23.0 << -1.0;
        QTest::newRow("24 stays") << 24.0 << -1.0;
    }

    void menuIncrease()
    {
        QFETCH(double, size);
        QFETCH(double, expected);
        QCOMPARE(orStays(menuIncreasedSize(size)), expected);
    }

    void validityMarker_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("as written") << QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\r\n</SCRIPT>") << true;
        QTest::newRow("all lower case") << QStringLiteral("<script runat=server language=vbscript></script>") << true;
        // The marker may follow other text, and the language named in it need not be VBScript.
        QTest::newRow("mixed case, mid text") << QStringLiteral("' x\r\n<Script RUNAT=server LANGUAGE=JScript>") << true;
        QTest::newRow("marker cut short") << QStringLiteral("<SCRIPT RunAt=Server>") << false;
        QTest::newRow("two blanks inside") << QStringLiteral("<SCRIPT  RunAt=Server Language=") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void validityMarker()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(containsValidityMarker(text), valid);
    }

    void generalDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("United States") << QStringLiteral("en_US") << QStringLiteral("7/24/98 10:14:22 PM");
        QTest::newRow("Germany") << QStringLiteral("de_DE") << QStringLiteral("24.07.98 22:14:22");
    }

    void generalDate()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // Day 24 cannot be read as a month and hour 22 tells a 12-hour clock from a 24-hour one,
        // so a wrong order or clock shows in the text.
        const QDateTime when(QDate(1998, 7, 24), QTime(22, 14, 22));
        QCOMPARE(generalDateText(when, QLocale(locale)), expected);
    }

    void caretLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("expected");
        // An empty document still holds one block, hence 1/1 and not 0/0.
        QTest::newRow("empty pane") << QString() << 0 << 0 << QStringLiteral("Line: 1/1");
        QTest::newRow("start of text") << QStringLiteral("a\nb\nc") << 0 << 0 << QStringLiteral("Line: 1/3");
        QTest::newRow("second line") << QStringLiteral("a\nbb\nc") << 3 << 3 << QStringLiteral("Line: 2/3");
        QTest::newRow("end of text") << QStringLiteral("a\nb\nc") << 5 << 5 << QStringLiteral("Line: 3/3");
        QTest::newRow("selection upwards counts its start")
            << QStringLiteral("a\nb\nc") << 5 << 0 << QStringLiteral("Line: 1/3");
        // Position 4 lies behind the last line end, in an empty third block.
        QTest::newRow("trailing line end opens a line")
            << QStringLiteral("a\nb\n") << 4 << 4 << QStringLiteral("Line: 3/3");
    }

    void caretLine()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, position);
        QFETCH(QString, expected);
        QPlainTextEdit pane;
        pane.setPlainText(text);
        QTextCursor cursor = pane.textCursor();
        // The anchor must be set first: this call moves both ends, and the next one with
        // KeepAnchor moves only the position, which keeps an upward selection upward.
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        pane.setTextCursor(cursor);
        // Inside this class the plain name means the test method, so the function needs its
        // namespace.
        QCOMPARE(lineStatusText(quillon::caretLine(pane)), expected);
    }

    // The display counts lines as the pane shows them: a long line that
    // wraps counts once per displayed line.
    void caretLineCountsWrappedLines()
    {
        QPlainTextEdit pane;
        pane.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        pane.resize(120, 200);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        pane.setPlainText(QStringLiteral("word ").repeated(60) + QStringLiteral("\nlast"));
        pane.moveCursor(QTextCursor::End);
        const CaretLine caret = quillon::caretLine(pane);
        // The wrap count depends on the font, so the expected value is taken from the pane's own
        // layout.
        const int firstBlockLines = pane.document()->firstBlock().layout()->lineCount();
        // Without a real wrap, counting blocks would also give 2 and the test would prove nothing.
        QVERIFY(firstBlockLines > 1);
        // The one added is the short second block: 12 wrapped lines would give 13.
        QCOMPARE(caret.count, firstBlockLines + 1);
        QCOMPARE(caret.line, caret.count);
    }
};

// Supplies main() with the application object that QPlainTextEdit needs.
QTEST_MAIN(TestPreviewRules)
#include "tst_previewrules.moc"
