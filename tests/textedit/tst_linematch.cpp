// The shared line matcher on its own: which pairs it keeps under the
// caller's equality, and what its cap on differences leaves matched.
#include "textedit/linematch.h"

#include <QStringList>
#include <QTest>

using namespace quillon;

namespace {

// "0-0 2-1": old line 0 with new line 0, old line 2 with new line 1.
QString pairsText(const std::vector<LinePair> &pairs)
{
    QStringList parts;
    for (const LinePair &pair : pairs)
        parts << QStringLiteral("%1-%2").arg(pair.oldLine).arg(pair.newLine);
    // No pairs join to an empty string, so a row that expects "" says that nothing matched.
    return parts.join(QLatin1Char(' '));
}

} // namespace

// One table-driven test: a row holds two line lists, the equality to use, a cap, the pairs
// expected and the flag the matcher should report about them.
class tst_LineMatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheLongestCommonLines_data()
    {
        QTest::addColumn<QStringList>("oldLines");
        QTest::addColumn<QStringList>("newLines");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<int>("maxDifferences");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("shortest");

        const int unlimited = kUnlimitedDifferences;
        QTest::newRow("both empty") << QStringList() << QStringList() << false << unlimited << ""
                                    << true;
        QTest::newRow("all added") << QStringList() << QStringList{"a", "b"} << false << unlimited
                                   << "" << true;
        QTest::newRow("identical") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"}
                                   << false << unlimited << "0-0 1-1 2-2" << true;
        QTest::newRow("one line changed in the middle")
            << QStringList{"a", "b", "c"} << QStringList{"a", "x", "c"} << false << unlimited
            << "0-0 2-2" << true;
        // Matching "m" with itself would give one pair, and pairs may not cross, so it would cost
        // the other three. The longer run 1, 2, 3 wins.
        QTest::newRow("a line moved from the top to the bottom")
            << QStringList{"m", "1", "2", "3"} << QStringList{"1", "2", "3", "m"} << false
            << unlimited << "1-0 2-1 3-2" << true;
        QTest::newRow("the caller's equality decides")
            << QStringList{"Dim x", "y = 1"} << QStringList{"DIM X", "y = 2"} << true << unlimited
            << "0-0" << true;
        // Between the common "h" and "t", keeping "b" costs four differences: a and c go, x and y
        // come. A cap of 4 just allows that.
        QTest::newRow("a cap the middle fits in still matches it")
            << QStringList{"h", "a", "b", "c", "t"} << QStringList{"h", "x", "b", "y", "t"} << false
            << 4 << "0-0 2-2 4-4" << true;
        // The same lines with the cap one lower: the four differences no longer fit, so the pair
        // 2-2 is lost and the flag turns false.
        QTest::newRow("a middle beyond the cap keeps only the head and tail")
            << QStringList{"h", "a", "b", "c", "t"} << QStringList{"h", "x", "b", "y", "t"} << false
            << 3 << "0-0 4-4" << false;
        // Turning "a" into "b" takes two differences, a removal and an addition, so a cap of 0 is
        // exceeded.
        QTest::newRow("a cap of nothing still matches the common head and tail")
            << QStringList{"h", "a", "t"} << QStringList{"h", "b", "t"} << false << 0 << "0-0 2-2"
            << false;
        QTest::newRow("a cap of nothing on identical lines is met")
            << QStringList{"h", "a", "t"} << QStringList{"h", "a", "t"} << false << 0
            << "0-0 1-1 2-2" << true;
    }

    void keepsTheLongestCommonLines()
    {
        QFETCH(QStringList, oldLines);
        QFETCH(QStringList, newLines);
        QFETCH(bool, ignoreCase);
        QFETCH(int, maxDifferences);
        QFETCH(QString, expected);
        QFETCH(bool, shortest);

        const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // The matcher gets line counts and this callback, not the texts, so what counts as equal
        // is decided here: i indexes the old lines, j the new ones.
        const auto same = [&](int i, int j) {
            return oldLines[i].compare(newLines[j], cs) == 0;
        };
        // Starts as the opposite of the expected value, so a matcher that never sets the flag
        // fails the check below.
        bool found = !shortest;
        QCOMPARE(pairsText(matchLineSequences(int(oldLines.size()), int(newLines.size()), same,
                                              maxDifferences, &found)),
                 expected);
        QCOMPARE(found, shortest);
    }
};

QTEST_GUILESS_MAIN(tst_LineMatch)
#include "tst_linematch.moc"
