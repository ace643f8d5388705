// SPDX-License-Identifier: Apache-2.0
// Line ends a save gives back: untouched lines keep theirs, new and changed
// lines take the script's usual one.
#include "textedit/lineends.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quillon;

// restoreLineEnds is checked against fixed rows and one large text, dominantLineEnd on its own,
// and matchLines, the pairing of old and new lines, against a separately computed best length. In
// the rows an unmatched line shows by having the dominant end in place of its old one.
class tst_LineEnds : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void restoresTheEndsOfUntouchedLines_data();
    void restoresTheEndsOfUntouchedLines();
    void dominantEnd_data();
    void dominantEnd();
    void matchesAsManyLinesAsAnyAlignment();
    void aTextReplacedWholesaleStillGetsTheDominantEnd();
};

void tst_LineEnds::restoresTheEndsOfUntouchedLines_data()
{
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QString>("edited"); // as the pane gives it: line feeds only
    QTest::addColumn<QString>("expected");

    QTest::newRow("unchanged mixed text comes back byte for byte")
        << "a\r\nb\nc\r\nd\n" << "a\nb\nc\nd\n" << "a\r\nb\nc\r\nd\n";
    // The loaded text has three CR LF and one LF, so B, which replaces the LF line, gets CR LF.
    QTest::newRow("a changed line takes the dominant end, the others keep theirs")
        << "a\r\nb\nc\r\nd\r\n" << "a\nB\nc\nd\n" << "a\r\nB\r\nc\r\nd\r\n";
    QTest::newRow("a changed CR LF line in a mostly LF text becomes LF")
        << "a\nb\r\nc\nd\n" << "a\nB\nc\nd\n" << "a\nB\nc\nd\n";
    QTest::newRow("an inserted line takes the dominant end")
        << "a\r\nb\nc\r\n" << "a\nnew\nb\nc\n" << "a\r\nnew\r\nb\nc\r\n";
    // The bare LF goes away together with b; c keeps its own CR LF and does not slide into b's
    // place.
    QTest::newRow("a deleted line takes nothing from its neighbours")
        << "a\r\nb\nc\r\n" << "a\nc\n" << "a\r\nc\r\n";
    QTest::newRow("two edits far apart leave the lines between them alone")
        << "1\r\n2\n3\r\n4\n5\r\n6\r\n" << "one\n2\n3\n4\nfive\n6\n"
        << "one\r\n2\n3\r\n4\nfive\r\n6\r\n";
    // The longest match is 1, 2, 3, which leaves m unmatched. It therefore loses its LF and takes
    // CR LF, which leads three to one.
    QTest::newRow("a moved line counts as removed and added")
        << "m\n1\r\n2\r\n3\r\n" << "1\n2\n3\nm\n" << "1\r\n2\r\n3\r\nm\r\n";
    QTest::newRow("repeated lines keep their own ends in order")
        << "x\r\nx\nx\r\n" << "x\nx\nx\n" << "x\r\nx\nx\r\n";
    QTest::newRow("no end after the last line stays so")
        << "a\r\nb" << "a\nb" << "a\r\nb";
    // b matches its old line, but that line had no end to give back, so the dominant CR LF is
    // used.
    QTest::newRow("an end the user added after the last line is the dominant one")
        << "a\r\nb" << "a\nb\n" << "a\r\nb\r\n";
    QTest::newRow("a line added after an unterminated last line")
        << "a\nb" << "a\nb\nc" << "a\nb\nc";
    // The single CR counts as a line end of its own, so a and b are two lines and both match.
    QTest::newRow("a lone CR is kept where it was")
        << "a\rb\r\nc\r\n" << "a\nb\nc\n" << "a\rb\r\nc\r\n";
    QTest::newRow("an empty script gets line feeds") << "" << "a\nb" << "a\nb";
    QTest::newRow("everything deleted") << "a\r\nb\r\n" << "" << "";
    // CR LF and LF tie at two each here, yet the tie never matters, because every line matches,
    // the two blank ones in order.
    QTest::newRow("blank lines keep their ends")
        << "a\r\n\n\r\nb\n" << "a\n\n\nb\n" << "a\r\n\n\r\nb\n";
    // The ends in the edited text are ignored. The loaded text has two LF against one CR LF, so
    // the changed C gets LF although it arrived with CR LF.
    QTest::newRow("an editor's CR LF on every line is read as the same lines")
        << "a\r\nb\nc\n" << "a\r\nb\r\nC\r\n" << "a\r\nb\nC\n";
}

void tst_LineEnds::restoresTheEndsOfUntouchedLines()
{
    QFETCH(QString, loaded);
    QFETCH(QString, edited);
    QFETCH(QString, expected);
    QCOMPARE(restoreLineEnds(loaded, edited), expected);
}

void tst_LineEnds::dominantEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("CR LF only") << "a\r\nb\r\n" << "\r\n";
    QTest::newRow("LF only") << "a\nb\n" << "\n";
    QTest::newRow("more LF than CR LF") << "a\r\nb\nc\n" << "\n";
    QTest::newRow("a tie goes to CR LF") << "a\r\nb\n" << "\r\n";
    // Two CR against one LF: a lone CR competes like the other two kinds.
    QTest::newRow("lone CRs") << "a\rb\rc\n" << "\r";
    QTest::newRow("no line end at all") << "one line" << "\n";
}

void tst_LineEnds::dominantEnd()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(dominantLineEnd(text), expected);
}

// The matching must be a longest common subsequence of lines: fewer matches
// would give a line the user never touched a new line end.
void tst_LineEnds::matchesAsManyLinesAsAnyAlignment()
{
    // The fixed seed gives the same 300 pairs of texts in each run, so a failure can be repeated.
    QRandomGenerator random(19);
    const auto randomText = [&random](int lines) {
        QStringList parts;
        // With only four letters lines repeat often, which gives many rival alignments for the
        // matcher to choose between.
        for (int i = 0; i < lines; ++i)
            parts << QString(QChar(u'a' + random.bounded(4)));
        return parts.join(QLatin1Char('\n'));
    };
    for (int round = 0; round < 300; ++round) {
        const QString a = randomText(random.bounded(12));
        const QString b = randomText(random.bounded(12));
        // Splitting an empty text gives one empty line, so neither list is ever empty, and
        // matchLines has to return one entry even for an empty new text.
        const QStringList la = a.split(QLatin1Char('\n'));
        const QStringList lb = b.split(QLatin1Char('\n'));

        // The textbook table gives the length to reach.
        std::vector<std::vector<int>> lcs(la.size() + 1, std::vector<int>(lb.size() + 1, 0));
        // Filled from the end: lcs[i][j] is the best count for the lines from i and j onwards, and
        // the extra row and column of zeros stand for nothing left. For old a, b and new b,
        // lcs[1][0] is 1 and lcs[0][0] takes it over as 1.
        for (qsizetype i = la.size() - 1; i >= 0; --i) {
            for (qsizetype j = lb.size() - 1; j >= 0; --j)
                lcs[i][j] = la[i] == lb[j] ? lcs[i + 1][j + 1] + 1
                                           : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }

        // One entry for each new line: the index of its old line, or a negative number when it has
        // none.
        const std::vector<int> match = matchLines(a, b);
        QCOMPARE(qsizetype(match.size()), lb.size());
        int matched = 0;
        int last = -1;
        for (qsizetype j = 0; j < lb.size(); ++j) {
            if (match[j] < 0)
                continue;
            // Strictly rising indices mean that no old line is used twice and that no two matches
            // cross.
            QVERIFY2(match[j] > last, qPrintable(a + QStringLiteral(" / ") + b));
            QCOMPARE(la[match[j]], lb[j]);
            last = match[j];
            ++matched;
        }
        // Percent encoding writes the line feeds as %0A, which keeps both texts on one line of the
        // failure message.
        QVERIFY2(matched == lcs[0][0], qPrintable(a.toUtf8().toPercentEncoding() + " / "
                                                  + b.toUtf8().toPercentEncoding()));
    }
}

void tst_LineEnds::aTextReplacedWholesaleStillGetsTheDominantEnd()
{
    QString loaded;
    QString edited;
    // No old line equals a new one, so with 5000 lines on each side nothing can be matched and
    // every line has to take the CR LF of the loaded text.
    for (int i = 0; i < 5000; ++i) {
        loaded += QStringLiteral("old %1\r\n").arg(i);
        edited += QStringLiteral("new %1\n").arg(i);
    }
    QString expected = edited;
    expected.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QCOMPARE(restoreLineEnds(loaded, edited), expected);
}

QTEST_GUILESS_MAIN(tst_LineEnds)
#include "tst_lineends.moc"
