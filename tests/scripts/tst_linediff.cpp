// The history window's line differences: added, removed and changed lines
// for a table of cases, and, over many small random pairs, that the rows
// give back both texts and are as few edits as a longest common
// subsequence allows.
#include "scripts/linediff.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace quillon;

namespace {

int lcsLength(const QStringList &a, const QStringList &b)
{
    std::vector<std::vector<int>> t(size_t(a.size() + 1), std::vector<int>(size_t(b.size() + 1), 0));
    for (qsizetype i = a.size() - 1; i >= 0; --i)
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            t[size_t(i)][size_t(j)] = a[i] == b[j]
                ? t[size_t(i + 1)][size_t(j + 1)] + 1
                : std::max(t[size_t(i + 1)][size_t(j)], t[size_t(i)][size_t(j + 1)]);
    return t[0][0];
}

} // namespace

class tst_LineDiff : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksLines_data()
    {
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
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
        QTest::newRow("two changed, one more added") << "a\nb\nc\nd\n" << "a\nB\nC\nX\nd\n"
                                                     << "  a\n- b\n+ B\n- c\n+ C\n+ X\n  d"
                                                     << "2 changed, 1 added";
        QTest::newRow("lines moved") << "a\nb\nc\nd\n" << "c\nd\na\nb\n"
                                     << "- a\n- b\n  c\n  d\n+ a\n+ b" << "2 added, 2 removed";
        QTest::newRow("CR LF against LF") << "a\r\nb\r\n" << "a\nb\n" << "- a\n+ a\n- b\n+ b"
                                          << "2 changed";
        QTest::newRow("last line end added") << "a\nb" << "a\nb\n" << "  a\n- b\n+ b"
                                             << "1 changed";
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
        QCOMPARE(diff.identical(), oldText == newText);
    }

    void lineEndOnlyChangesAreFlagged()
    {
        const LineDiff diff("a\r\nb\r\nc\n", "a\nB\nc\n");
        const QList<DiffRow> expected{
            {DiffRow::Kind::Changed, 0, 0, "a", "a", true},
            {DiffRow::Kind::Changed, 1, 1, "b", "B", false},
            {DiffRow::Kind::Same, 2, 2, "c", "c", false},
        };
        QCOMPARE(diff.rows(), expected);
    }

    void randomPairsGiveBackBothTextsInFewestEdits()
    {
        QRandomGenerator random(19);
        const QStringList alphabet{"x\n", "y\n", "z\n", "x\r\n"};
        for (int round = 0; round < 2000; ++round) {
            QStringList a, b;
            for (int i = int(random.bounded(9)); i > 0; --i)
                a << alphabet[random.bounded(int(alphabet.size()))];
            for (int i = int(random.bounded(9)); i > 0; --i)
                b << alphabet[random.bounded(int(alphabet.size()))];
            const LineDiff diff(a.join(QString()), b.join(QString()));

            QStringList oldBack, newBack;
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
            const auto strip = [](QStringList lines) {
                for (QString &l : lines)
                    l = l.trimmed();
                return lines;
            };
            QCOMPARE(oldBack, strip(a));
            QCOMPARE(newBack, strip(b));
            const int edits = diff.added() + diff.removed() + 2 * diff.changed();
            QCOMPARE(edits, int(a.size() + b.size()) - 2 * lcsLength(a, b));
        }
    }
};

QTEST_GUILESS_MAIN(tst_LineDiff)
#include "tst_linediff.moc"
