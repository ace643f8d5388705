// SPDX-License-Identifier: Apache-2.0
// The grid layer's rules that need no window: the font-size keys, the
// header and footer split, the grid windows' resize rule and the overwrite
// question.
#include "grids/fontsteps.h"
#include "grids/gridprint.h"
#include "grids/gridwindowlayout.h"
#include "grids/saveas.h"

#include <QTest>

using namespace quillon;

// Holds the grid code's plain functions to fixed answers, without opening a dialog. Most tests
// come in pairs: a function ending in _data fills a table, and its namesake runs once for each
// row, fetches the columns by name and compares one call's result with the expected column. The
// key walk and the overwrite question have no table and state their values in the test itself. The
// metatype declaration lets a whole GridWindowLayout travel through such a table as one column.
Q_DECLARE_METATYPE(quillon::GridWindowLayout)

namespace {

// -1 stands for "the size stays".
double orStays(std::optional<double> size)
{
    // No real size in the tables is negative, so -1 lets one double column hold both a new size
    // and "no step".
    return size.value_or(-1);
}

} // namespace

namespace QTest {
// QCOMPARE picks this specialization up to print both layouts when they differ; without it a
// failure would not show the numbers.
template<>
char *toString(const GridWindowLayout &l)
{
    // The Latin-1 bytes are a temporary that dies with this statement, so the text is copied with
    // qstrdup. Qt Test frees the copy with delete[].
    return qstrdup(QStringLiteral("snap %1, grid %2 x %3, buttons at %4: %5 %6 %7 %8")
                       .arg(l.snapWidth)
                       .arg(l.gridWidth)
                       .arg(l.gridHeight)
                       .arg(l.buttonTop)
                       .arg(l.buttonLeft[0])
                       .arg(l.buttonLeft[1])
                       .arg(l.buttonLeft[2])
                       .arg(l.buttonLeft[3])
                       .toLatin1()
                       .constData());
}
} // namespace QTest

class tst_GridRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fontKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        // The key travels through the table as an int, which needs no metatype, and is cast back
        // in fontKeys().
        const int f6 = int(FontKey::Decrease);
        const int f7 = int(FontKey::Increase);
        QTest::newRow("F6 at 12 gives 10") << f6 << 12.0 << 10.0;
        QTest::newRow("F6 at 11 gives 9") << f6 << 11.0 << 9.0;
        // Above 10 a step down takes 2 points (12 to 10, 11 to 9), but from 10 it takes 1, so 9 is
        // expected here and not 8.
        QTest::newRow("F6 at 10 gives 9") << f6 << 10.0 << 9.0;
        QTest::newRow("F6 at 9 gives 8") << f6 << 9.0 << 8.0;
        QTest::newRow("F6 at 8 stays") << f6 << 8.0 << -1.0;
        // A size between 8 and 9 is not pulled down to 8 either; F6 has nothing to do there.
        QTest::newRow("F6 at 8.25 stays") << f6 << 8.25 << -1.0;
        // Below 8 a step up adds 2 (7 to 9), at 8 and 9 it adds 1, and from 10 on it adds 2 again.
        QTest::newRow("F7 at 7 gives 9") << f7 << 7.0 << 9.0;
        QTest::newRow("F7 at 8 gives 9") << f7 << 8.0 << 9.0;
        QTest::newRow("F7 at 9 gives 10") << f7 << 9.0 << 10.0;
        QTest::newRow("F7 at 10 gives 12") << f7 << 10.0 << 12.0;
        QTest::newRow("F7 at 24 gives 26") << f7 << 24.0 << 26.0;
        QTest::newRow("F7 at 26 stays") << f7 << 26.0 << -1.0;
    }

    void fontKeys()
    {
        QFETCH(int, key);
        QFETCH(double, size);
        QFETCH(double, expected);
        QCOMPARE(orStays(steppedFontSize(FontKey(key), size)), expected);
    }

    void fontKeysWalkTheWholeRange()
    {
        // From 8 up to the top and back down, as the grids' keys go.
        QList<double> up{8};
        // The loop tests whether a step exists, not its value, and ends at the first size that
        // stays. Each result is the next call's input, so the upper end must answer with no step
        // or the loop would never end.
        while (const auto next = steppedFontSize(FontKey::Increase, up.last()))
            up << *next;
        QCOMPARE(up, (QList<double>{8, 9, 10, 12, 14, 16, 18, 20, 22, 24, 26}));
        QList<double> down{26};
        while (const auto next = steppedFontSize(FontKey::Decrease, down.last()))
            down << *next;
        // The way down is the way up reversed, so that F7 followed by F6 returns to the same size
        // all along this range.
        QCOMPARE(down, (QList<double>{26, 24, 22, 20, 18, 16, 14, 12, 10, 9, 8}));
        // The design size lies below 9: F6 waits until F7 has been used.
        QCOMPARE(orStays(steppedFontSize(FontKey::Decrease, 7.8)), -1.0);
        // 7.8 + 2 = 9.8: the step is added to the odd size, which is not rounded to a whole one.
        // QCOMPARE compares doubles with a tolerance, so the sum need not be exact to the last
        // bit.
        QCOMPARE(orStays(steppedFontSize(FontKey::Increase, 7.8)), 9.8);
    }

    void headerParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("centred");
        QTest::newRow("grid caption, then a tab") << "\\Public Folders\\Sales\t" << "\\Public Folders\\Sales" << "";
        QTest::newRow("tab, then the caption") << "\tInstalled Agents - Ann" << "" << "Installed Agents - Ann";
        QTest::newRow("both parts") << "left\tcentre" << "left" << "centre";
        // The first tab alone divides the text; a later one is ordinary text of the centred part.
        QTest::newRow("a second tab stays in the centre")
            << "a\tb\tc" << "a" << "b\tc";
        QTest::newRow("no tab: all at the left") << "plain" << "plain" << "";
        QTest::newRow("empty") << "" << "" << "";
    }

    void headerParts()
    {
        QFETCH(QString, text);
        QFETCH(QString, left);
        QFETCH(QString, centred);
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(splitHeaderText(text), (HeaderParts{left, centred}));
    }

    void gridWindowLayout_data()
    {
        QTest::addColumn<int>("innerWidth");
        QTest::addColumn<int>("innerHeight");
        // The height the grid has before the resize. 3400 differs from each height worked out
        // below (3424, 7500, 0), so a row shows whether it was kept or computed.
        QTest::addColumn<int>("gridHeight");
        QTest::addColumn<GridWindowLayout>("expected");
        // frmScripts as designed: 7212 x 4344 outer, about 7092 x 3924 inside.
        QTest::newRow("designed size")
            << 7092 << 3924 << 3400
            << GridWindowLayout{false, 7092, 3424, 3508, {1764, 3096, 4428, 5760}};
        QTest::newRow("wider and taller")
            << 12000 << 8000 << 3400
            << GridWindowLayout{false, 12000, 7500, 7584, {6672, 8004, 9336, 10668}};
        // The numbers come from the inner size. Grid height is 3924 - 500 = 3424 and the buttons
        // stand 84 below it, at 3508. The four buttons lie 1332 apart, counted from the right
        // edge: the first is at 6900 - 4 * 1332 = 1572, the last at 6900 - 1332 = 5568.
        QTest::newRow("exactly the minimum width: no snap")
            << 6900 << 3924 << 3400
            << GridWindowLayout{false, 6900, 3424, 3508, {1572, 2904, 4236, 5568}};
        QTest::newRow("narrower than the minimum: snap, grid still as wide as inside")
            << 6899 << 3924 << 3400
            << GridWindowLayout{true, 6899, 3424, 3508, {1571, 2903, 4235, 5567}};
        QTest::newRow("exactly the button room: grid 0 high")
            << 7092 << 500 << 3400
            << GridWindowLayout{false, 7092, 0, 84, {1764, 3096, 4428, 5760}};
        // 499 - 500 would be negative, so the grid keeps its 3400 and the buttons go to 3400 + 84
        // = 3484. One unit more, in the row above, still gives a computed height of 0.
        QTest::newRow("lower than the button room: grid height kept")
            << 7092 << 499 << 3400
            << GridWindowLayout{false, 7092, 3400, 3484, {1764, 3096, 4428, 5760}};
    }

    void gridWindowLayout()
    {
        QFETCH(int, innerWidth);
        QFETCH(int, innerHeight);
        QFETCH(int, gridHeight);
        QFETCH(GridWindowLayout, expected);
        QCOMPARE(computeGridWindowLayout(innerWidth, innerHeight, gridHeight), expected);
    }

    void overwriteQuestionText()
    {
        // The line break in the question is a carriage return alone, and the path stands in it
        // unquoted, spaces included.
        QCOMPARE(overwriteQuestion(QStringLiteral("/home/ann/Routing Map.txt")),
                 QStringLiteral("/home/ann/Routing Map.txt\ralready exists. Overwrite?"));
    }
};

QTEST_MAIN(tst_GridRules)
#include "tst_gridrules.moc"
