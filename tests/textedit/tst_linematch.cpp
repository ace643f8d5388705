// SPDX-License-Identifier: Apache-2.0
// The shared line matcher on its own: which pairs it keeps under the
// caller's equality, and what its cap on differences leaves matched.
#include "textedit/linematch.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

using namespace quillon;

namespace {

// "0-0 2-1": old line 0 with new line 0, old line 2 with new line 1.
QString pairsText(const std::vector<LinePair> &pairs)
{
    // With no pairs the result is an empty string, which is what the rows without common lines
    // expect.
    QStringList parts;
    for (const LinePair &pair : pairs)
        parts << QStringLiteral("%1-%2").arg(pair.oldLine).arg(pair.newLine);
    return parts.join(QLatin1Char(' '));
}

// The length of a longest common subsequence, by the textbook table.
int lcsLength(const QStringList &a, const QStringList &b)
{
    // One row does for the whole table: before an entry is overwritten it still holds the value
    // for the previous line of a.
    std::vector<int> row(size_t(b.size()) + 1, 0);
    for (const QString &line : a) {
        int diagonal = 0;
        for (qsizetype j = 0; j < b.size(); ++j) {
            // The old entry is saved because the next column needs it as its diagonal. For a = a,
            // b and b = b, the first line leaves 0, and the second finds a match and writes 0 + 1
            // = 1.
            const int above = row[size_t(j) + 1];
            row[size_t(j) + 1] = line == b[j] ? diagonal + 1 : std::max(above, row[size_t(j)]);
            diagonal = above;
        }
    }
    // The row has one entry more than b has lines, so back() is valid, and 0, even when b is
    // empty.
    return row.back();
}

// The generator is passed by reference, so successive calls go on through one sequence and give
// different lists. A small alphabet makes repeated lines likely.
QStringList randomLines(QRandomGenerator &random, int count, int alphabet)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QString(QChar(u'a' + random.bounded(alphabet)));
    return lines;
}

} // namespace

// matchLineSequences gets two line counts and a callback that compares by index, so it never sees
// the text itself. The rows fix exact pairs and the result of the cap; the random test compares
// lengths with lcsLength, since several longest matches can be equally good; the last test uses
// large inputs.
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
        // The value expected in the flag the matcher sets: true when the search ended within the
        // cap, false when it gave up on the middle.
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
        QTest::newRow("a line moved from the top to the bottom")
            << QStringList{"m", "1", "2", "3"} << QStringList{"1", "2", "3", "m"} << false
            << unlimited << "1-0 2-1 3-2" << true;
        // Only case is ignored, so Dim x pairs with DIM X, while y = 1 and y = 2 still differ.
        QTest::newRow("the caller's equality decides")
            << QStringList{"Dim x", "y = 1"} << QStringList{"DIM X", "y = 2"} << true << unlimited
            << "0-0" << true;
        // Between h and t, a and c are removed and x and y added. That makes 4 differences,
        // exactly the cap, so b is still found.
        QTest::newRow("a cap the middle fits in still matches it")
            << QStringList{"h", "a", "b", "c", "t"} << QStringList{"h", "x", "b", "y", "t"} << false
            << 4 << "0-0 2-2 4-4" << true;
        // The same texts with a cap one lower: b is common to both but is given up with the rest
        // of the middle.
        QTest::newRow("a middle beyond the cap keeps only the head and tail")
            << QStringList{"h", "a", "b", "c", "t"} << QStringList{"h", "x", "b", "y", "t"} << false
            << 3 << "0-0 4-4" << false;
        QTest::newRow("a cap of nothing still matches the common head and tail")
            << QStringList{"h", "a", "t"} << QStringList{"h", "b", "t"} << false << 0 << "0-0 2-2"
            << false;
        // Identical texts have 0 differences, so even a cap of 0 is kept and the flag is true.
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
        const auto same = [&](int i, int j) {
            return oldLines[i].compare(newLines[j], cs) == 0;
        };
        // Starts as the opposite of what is expected, so a matcher that never writes the flag
        // fails the check below.
        bool found = !shortest;
        QCOMPARE(pairsText(matchLineSequences(int(oldLines.size()), int(newLines.size()), same,
                                              maxDifferences, &found)),
                 expected);
        QCOMPARE(found, shortest);
    }

    // Texts too different for the search's trace are cut in two first; the
    // pairs kept are still a longest common subsequence, in order, of equal
    // lines. A trace of 0 or a few differences forces the cutting on small
    // texts, at every depth.
    void cuttingTheSearchStillKeepsTheLongestCommonLines()
    {
        QRandomGenerator random(20261218);
        for (int round = 0; round < 1500; ++round) {
            // From 2 to 6 different letters, with lists of 0 to 39 lines, so empty lists and long
            // runs of equal lines both come up.
            const int alphabet = 2 + random.bounded(5);
            const QStringList a = randomLines(random, random.bounded(40), alphabet);
            const QStringList b = randomLines(random, random.bounded(40), alphabet);
            const auto same = [&](int i, int j) { return a[i] == b[j]; };
            // A trace limit of 0 to 3 is soon exceeded by texts of this size.
            const int traced = random.bounded(4);
            bool found = false;
            const std::vector<LinePair> pairs =
                matchLineSequences(int(a.size()), int(b.size()), same, kUnlimitedDifferences,
                                   &found, traced);
            QVERIFY(found);
            // The right number of pairs, equal lines in each, and strictly rising indices on both
            // sides together make the result a longest common subsequence, whichever one was
            // chosen.
            QCOMPARE(int(pairs.size()), lcsLength(a, b));
            for (size_t p = 0; p < pairs.size(); ++p) {
                QCOMPARE(a[pairs[p].oldLine], b[pairs[p].newLine]);
                if (p > 0) {
                    QVERIFY(pairs[p].oldLine > pairs[p - 1].oldLine);
                    QVERIFY(pairs[p].newLine > pairs[p - 1].newLine);
                }
            }
        }
    }

    // Two long texts with nothing in common but a few scattered lines: far
    // more differences than the trace holds, matched in bounded memory.
    void longTextsWithLittleInCommon()
    {
        QStringList a, b;
        for (int i = 0; i < 6000; ++i) {
            a << QStringLiteral("old %1").arg(i);
            b << QStringLiteral("new %1").arg(i);
        }
        // Six lines are shared, at i = 0, 1000 and so on to 5000: b[500] is a[499], b[1500] is
        // a[1499]. The shift by one means that comparing equal indices would find none of them.
        for (int i = 0; i < 6000; i += 1000)
            b[i + 500] = a[i + 499];
        const auto same = [&](int i, int j) { return a[i] == b[j]; };
        // The cap and the trace keep their defaults. The shortest edit here removes 5994 lines and
        // adds 5994, 11988 differences in all.
        const std::vector<LinePair> pairs = matchLineSequences(int(a.size()), int(b.size()), same);
        QCOMPARE(int(pairs.size()), 6);
        for (const LinePair &pair : pairs)
            QCOMPARE(a[pair.oldLine], b[pair.newLine]);
    }
};

QTEST_GUILESS_MAIN(tst_LineMatch)
#include "tst_linematch.moc"
