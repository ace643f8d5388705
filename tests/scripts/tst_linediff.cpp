// SPDX-License-Identifier: Apache-2.0
// The history window's line differences: added, removed and changed lines
// for a table of cases, and, over many small random pairs, that the rows
// give back both texts and are as few edits as a longest common
// subsequence allows.
#include "textedit/linediff.h"
#include "scripts/scriptdiffdialog.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace quillon;

namespace {

// n lines "<prefix>0" .. "<prefix>n-1", each ended by a line feed.
QString numberedLines(const QString &prefix, int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += prefix + QString::number(i) + QLatin1Char('\n');
    return text;
}

// The length of the longest common subsequence, a reference for the fewest edits that does not
// rely on LineDiff. t[i][j] holds the answer for a from line i on and b from line j on, so the
// whole lists are answered by t[0][0]: {x, y, z} and {y, z, x} share y, z and give 2.
int lcsLength(const QStringList &a, const QStringList &b)
{
    // One row and one column more than there are lines. They stay 0 and stand for an empty rest,
    // so the reads at i + 1 and j + 1 stay inside the table and an empty list gives 0.
    std::vector<std::vector<int>> t(size_t(a.size() + 1), std::vector<int>(size_t(b.size() + 1), 0));
    // Both loops run downwards because a cell is worked out from cells at i + 1 and j + 1, which
    // have to be filled first. The index is signed, so an empty list starts at -1 and skips the
    // loop.
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            t[size_t(i)][size_t(j)] = a[i] == b[j]
                ? t[size_t(i + 1)][size_t(j + 1)] + 1
                : std::max(t[size_t(i + 1)][size_t(j)], t[size_t(i)][size_t(j + 1)]);
    return t[0][0];
}

} // namespace

// The tables pin exact output for chosen texts; the random tests check rules that hold for any
// pair, against the exact difference or lcsLength. Qt Test runs a slot once for each row that the
// slot of the same name with _data sets up. Every test builds its own differences, so the order of
// the slots does not matter.
class tst_LineDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksLines_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        // Two blanks lead a kept line, "- " an old one and "+ " a new one. Rows are joined by line
        // feeds with none after the last.
        QTest::addColumn<QString>("unified");
        QTest::addColumn<QString>("summary");

        QTest::newRow("both empty") << "" << "" << "" << "identical";
        QTest::newRow("from empty") << "" << "a\nb\n" << "+ a\n+ b" << "2 added";
        QTest::newRow("to empty") << "a\nb" << "" << "- a\n- b" << "2 removed";
        QTest::newRow("identical") << "a\nb\nc\n" << "a\nb\nc\n" << "  a\n  b\n  c" << "identical";
        QTest::newRow("one line changed") << "a\nb\nc\n" << "a\nB\nc\n"
                                          << "  a\n- b\n+ B\n  c" << "1 changed";
        QTest::newRow("first line removed") << "a\nb\nc\n" << "b\nc\n" << "- a\n  b\n  c"
                                            << "1 removed";
        QTest::newRow("line added at the end") << "a\nb\n" << "a\nb\nc\n" << "  a\n  b\n+ c"
                                               << "1 added";
        // Two old lines face three new ones: b pairs with B and c with C as changed, and X, left
        // without a partner, is added. The old and new side of a pair stand together, before the
        // next pair.
        QTest::newRow("two changed, one more added") << "a\nb\nc\nd\n" << "a\nB\nC\nX\nd\n"
                                                     << "  a\n- b\n+ B\n- c\n+ C\n+ X\n  d"
                                                     << "2 changed, 1 added";
        // Keeping a and b would cost four edits as well; the expected text settles that c and d
        // are the lines kept. The kept lines part the removals from the additions, so these are
        // not paired as changed.
        QTest::newRow("lines moved") << "a\nb\nc\nd\n" << "c\nd\na\nb\n"
                                     << "- a\n- b\n  c\n  d\n+ a\n+ b" << "2 added, 2 removed";
        // The line end takes part in the comparison though it is not shown, hence pairs that look
        // alike.
        QTest::newRow("CR LF against LF") << "a\r\nb\r\n" << "a\nb\n" << "- a\n+ a\n- b\n+ b"
                                          << "2 changed";
        QTest::newRow("last line end added") << "a\nb" << "a\nb\n" << "  a\n- b\n+ b"
                                             << "1 changed";
        QTest::newRow("lone CR ends, one line changed") << "a\rb\rc\r" << "a\rB\rc\r"
                                                        << "  a\n- b\n+ B\n  c" << "1 changed";
        QTest::newRow("lone CR against LF") << "a\rb\r" << "a\nb\n" << "- a\n+ a\n- b\n+ b"
                                            << "2 changed";
        QTest::newRow("lone CR, last line end added") << "a\rb" << "a\rb\r" << "  a\n- b\n+ b"
                                                      << "1 changed";
        QTest::newRow("mixed ends, one line changed") << "a\r\nb\rc\n" << "a\r\nB\rc\n"
                                                      << "  a\n- b\n+ B\n  c" << "1 changed";
        QTest::newRow("mixed ends, a line added") << "a\rb\nc\r\n" << "a\rb\nx\rc\r\n"
                                                  << "  a\n  b\n+ x\n  c" << "1 added";
        // The new text splits into "a" with a lone CR, an empty line with CR LF, and b. The first
        // pairs with the old a, whose end was CR LF, and the empty line is added, shown as "+ "
        // with nothing after it.
        QTest::newRow("a CR before a CR LF ends a line of its own")
            << "a\r\nb" << "a\r\r\nb" << "- a\n+ a\n+ \n  b" << "1 changed, 1 added";
    }

    void marksLines()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, unified);
        QFETCH(QString, summary);
        const LineDiff diff(oldText, newText);
        QCOMPARE(diff.unified(), unified);
        QCOMPARE(diff.summary(), summary);
        // A difference in line ends alone must already make the texts not identical.
        QCOMPARE(diff.identical(), oldText == newText);
    }

    void lineEndOnlyChangesAreFlagged()
    {
        const LineDiff diff("a\r\nb\r\nc\n", "a\nB\nc\n");
        // Line numbers count from 0. The second line loses its CR too, but its text also changes,
        // so its flag stays false.
        const QList<DiffRow> expected{
            {DiffRow::Kind::Changed, 0, 0, "a", "a", true},
            {DiffRow::Kind::Changed, 1, 1, "b", "B", false},
            {DiffRow::Kind::Same, 2, 2, "c", "c", false},
        };
        QCOMPARE(diff.rows(), expected);
    }

    // Whatever ends the lines have, only the text before the end is shown
    // and the end alone makes a changed line flagged as such.
    void flagsChangesOfTheLineEndAlone_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("rows"); // sign and text; "*" for a line end change

        QTest::newRow("lone CR against CR LF") << "a\rb\r" << "a\r\nb\r" << "~a*| b";
        QTest::newRow("lone CR against LF, text changed too") << "a\rb\rc\r" << "a\nB\nc\r"
                                                              << "~a*|~B| c";
        QTest::newRow("one lone CR in a CR LF text") << "x\r\ny\rz\r\n" << "x\r\ny\r\nz\r\n"
                                                     << " x|~y*| z";
        // The two q lines differ by their ends and are no common line. The old q therefore pairs
        // with n, the first new line after p, and the new q is left over as added.
        QTest::newRow("a line added between lone CR lines") << "p\rq\r" << "p\rn\rq\n"
                                                            << " p|~n|+q";
    }

    void flagsChangesOfTheLineEndAlone()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, rows);
        QStringList shown;
        const LineDiff diff(oldText, newText);
        for (const DiffRow &r : diff.rows())
            shown << diffSign(r.kind) + r.newText + (r.lineEndOnly ? QStringLiteral("*") : QString());
        QCOMPARE(shown.join(QLatin1Char('|')), rows);
    }

    void summaryWithinACap_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        // The cap counts removals and additions, so a changed line costs two.
        QTest::addColumn<int>("maxDifferences");
        QTest::addColumn<QString>("summary");

        const QString six = numberedLines("a", 6), sixOthers = numberedLines("b", 6);
        QTest::newRow("a change that needs the whole cap is counted")
            << six << sixOthers << 12 << "6 changed";
        // Six changed lines need 12 edits, one more than allowed. The bound is half the cap, 11 /
        // 2 = 5, as a line accounts for at most two edits.
        QTest::newRow("one past the cap gives the lower bound")
            << six << sixOthers << 11 << "more than 5 lines differ";
        QTest::newRow("an odd cap rounds the bound down")
            << six << sixOthers << 9 << "more than 4 lines differ";
        // Added lines cost one edit each, so five exceed the cap of 4, and the bound of 2 is lower
        // than the true count.
        QTest::newRow("lines added past the cap")
            << six << six + numberedLines("c", 5) << 4 << "more than 2 lines differ";
        QTest::newRow("the common head and tail cost nothing")
            << numberedLines("h", 500) + "x\n" + numberedLines("t", 500)
            << numberedLines("h", 500) + "y\n" + numberedLines("t", 500) << 2 << "1 changed";
        QTest::newRow("identical texts under a cap of nothing") << six << six << 0 << "identical";
        QTest::newRow("the created script") << QString() << "a\rb\r" << 2 << "2 added";
    }

    void summaryWithinACap()
    {
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(int, maxDifferences);
        QFETCH(QString, summary);
        QCOMPARE(LineDiff::summaryWithin(oldText, newText, maxDifferences), summary);
    }

    // A capped summary is the exact one or a lower bound the exact
    // differences bear out: never a wrong count.
    void aCappedSummaryIsNeverWrong()
    {
        // The fixed seed repeats the same pairs on every run, so a failure can be reproduced.
        QRandomGenerator random(23);
        const QStringList alphabet{"x\n", "y\n", "z\r", "x\r\n"};
        for (int round = 0; round < 2000; ++round) {
            QString a, b;
            // Up to 11 lines a side, and sometimes none, so empty texts are covered too.
            for (int i = int(random.bounded(12)); i > 0; --i)
                a += alphabet[random.bounded(int(alphabet.size()))];
            for (int i = int(random.bounded(12)); i > 0; --i)
                b += alphabet[random.bounded(int(alphabet.size()))];
            const int cap = int(random.bounded(10));
            const LineDiff exact(a, b);
            // A changed line is two edits but one differing line; the cap is held against the
            // first figure, the bound against the second.
            const int edits = exact.added() + exact.removed() + 2 * exact.changed();
            const int differing = exact.added() + exact.removed() + exact.changed();
            const QString capped = LineDiff::summaryWithin(a, b, cap);
            if (edits <= cap) {
                QCOMPARE(capped, exact.summary());
            } else {
                QCOMPARE(capped, kSummaryPastCap.arg(cap / 2));
                // Holds because edits are at most twice the differing lines: with a cap of 5 and
                // three changed lines there are 6 edits, and 3 is more than 5 / 2 = 2.
                QVERIFY2(differing > cap / 2, qPrintable(capped));
            }
        }
    }

    void randomPairsGiveBackBothTextsInFewestEdits_data()
    {
        // No entry may begin with a line feed: after an entry ending in a lone CR the two would
        // join into one CR LF, and the list would no longer match the lines of the joined text.
        QTest::addColumn<QStringList>("alphabet");
        QTest::newRow("LF and CR LF") << QStringList{"x\n", "y\n", "z\n", "x\r\n"};
        QTest::newRow("lone CR too") << QStringList{"x\n", "y\r", "z\n", "x\r\n", "x\r"};
    }

    void randomPairsGiveBackBothTextsInFewestEdits()
    {
        QFETCH(QStringList, alphabet);
        QRandomGenerator random(19);
        for (int round = 0; round < 2000; ++round) {
            QStringList a, b;
            for (int i = int(random.bounded(9)); i > 0; --i)
                a << alphabet[random.bounded(int(alphabet.size()))];
            for (int i = int(random.bounded(9)); i > 0; --i)
                b << alphabet[random.bounded(int(alphabet.size()))];
            const LineDiff diff(a.join(QString()), b.join(QString()));

            QStringList oldBack, newBack;
            // A negative line number means the row has no line on that side. The others must run
            // from 0 without a gap or a repeat, which shows that no line is lost, doubled or out
            // of order.
            int nextOld = 0, nextNew = 0;
            for (const DiffRow &r : diff.rows()) {
                if (r.oldLine >= 0) {
                    QCOMPARE(r.oldLine, nextOld++);
                    oldBack << r.oldText;
                }
                if (r.newLine >= 0) {
                    QCOMPARE(r.newLine, nextNew++);
                    newBack << r.newText;
                }
            }
            // Rows carry their text without the line end, so the ends are cut from the expected
            // lines as well. The list is taken by value: a and b keep their ends for lcsLength
            // below.
            const auto strip = [](QStringList lines) {
                for (QString &l : lines)
                    l = l.trimmed();
                return lines;
            };
            QCOMPARE(oldBack, strip(a));
            QCOMPARE(newBack, strip(b));
            const int edits = diff.added() + diff.removed() + 2 * diff.changed();
            // Each line outside the common subsequence has to be removed or added. For x, y
            // against y, z that makes 2 + 2 - 2 * 1 = 2 edits.
            QCOMPARE(edits, int(a.size() + b.size()) - 2 * lcsLength(a, b));
        }
    }
};

QTEST_GUILESS_MAIN(tst_LineDiff)
#include "tst_linediff.moc"
