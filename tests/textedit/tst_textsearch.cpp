// SPDX-License-Identifier: Apache-2.0
// Find and replace on a document: case, whole words, wrapping, replace and
// replace all, and what one undo takes back.
#include "textedit/textsearch.h"

#include <QTest>
#include <QTextDocument>

using namespace quillon;

namespace {

// The searches below must tell these apart: lower and upper case, a name joined by an underscore,
// a word in quotes and a word before a dot. The test rows rely on exact positions in this text, so
// an edit here shifts their numbers. It is 48 characters long and ends in a line end.
const QString kText = QStringLiteral("Dim reply\nreply = Reply_To & \"reply\"\nReply.Send\n");

} // namespace

// Qt Test runs the private slots as tests, and a slot with a `_data` partner once per row the
// partner adds. The class has no members, so the tests share nothing but kText and do not depend
// on their order.
class tst_TextSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void find_data();
    void find();
    void replaceAll_data();
    void replaceAll();
    void replaceOnlyReplacesAMatchAndMovesOn();
    void replaceBackwardGoesOnBeforeTheReplacement();
};

void tst_TextSearch::find_data()
{
    // find() fetches the columns by these names and types; a mismatch shows up only when the test
    // runs, not when it compiles.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("backward");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("expected"); // start, -1 for none

    // kText positions: "reply" at 4, 10, 30; "Reply" at 18 (Reply_To), 37.
    QTest::newRow("any case, first from the start") << "REPLY" << 0 << false << false << false << true << 4;
    // The match at 18 is the front of Reply_To. It counts because whole words are not asked for.
    QTest::newRow("match case skips other cases") << "Reply" << 0 << true << false << false << true << 18;
    QTest::newRow("a match at the start position counts") << "reply" << 10 << false << false << false << true << 10;
    // From 11 the first candidate is 18, but the underscore at 23 continues the word, so the
    // search goes on to 37.
    QTest::newRow("whole word skips a name's first part") << "Reply" << 11 << true << true << false << true << 37;
    QTest::newRow("whole word accepts quotes and dots around it")
        << "reply" << 20 << false << true << false << false << 30;
    // Position 38 lies inside the last match, which starts at 37. A forward match has to start at
    // or after the given position, so only wrapping can find one.
    QTest::newRow("past the last match wraps to the first") << "reply" << 38 << false << false << false << true << 4;
    QTest::newRow("no wrap gives nothing past the last") << "reply" << 38 << false << false << false << false << -1;
    // The match covers 10 up to 15, so a match whose end touches the start position still counts.
    QTest::newRow("backward takes the match ending before the start")
        << "reply" << 15 << false << false << true << true << 10;
    QTest::newRow("backward from the start wraps to the last") << "reply" << 0 << false << false << true << true << 37;
    QTest::newRow("backward without wrap") << "reply" << 0 << false << false << true << false << -1;
    QTest::newRow("backward whole word and case") << "Reply" << 47 << true << true << true << true << 37;
    QTest::newRow("absent text") << "Forward" << 0 << false << false << false << true << -1;
    QTest::newRow("empty pattern finds nothing") << "" << 0 << false << false << false << true << -1;
    // "To" stands at 24, right behind the underscore at 23, so it is no word of its own, and
    // wrapping finds no other.
    QTest::newRow("underscore joins a word") << "To" << 0 << false << true << false << true << -1;
}

void tst_TextSearch::find()
{
    QFETCH(QString, pattern);
    QFETCH(int, from);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(bool, backward);
    QFETCH(bool, wrap);
    QFETCH(int, expected);

    // The braces fill the fields by position. All four are bool, so a changed order would still
    // compile and test the wrong option.
    const SearchOptions options{matchCase, wholeWord, backward, wrap};
    const TextMatch match = findText(kText, pattern, from, options);
    QCOMPARE(match.start, qsizetype(expected));
    if (expected >= 0)
        QCOMPARE(match.length, pattern.size());

    // The same on a document, from a caret at `from`.
    QTextDocument document(kText);
    // A line end takes one position in the document as in the string, so the same expected numbers
    // hold for both searches.
    QTextCursor caret(&document);
    caret.setPosition(from);
    const QTextCursor found = DocumentSearch(document).find(caret, pattern, options);
    QCOMPARE(found.isNull(), expected < 0);
    if (expected >= 0) {
        QCOMPARE(found.selectionStart(), expected);
        // Case is ignored here because a row such as "REPLY" finds "reply".
        QCOMPARE(found.selectedText().compare(pattern, Qt::CaseInsensitive), 0);
    }
}

void tst_TextSearch::replaceAll_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");

    // All five matches count, the front of Reply_To included.
    QTest::newRow("any case")
        << "reply" << "answer" << false << false << 5
        << "Dim answer\nanswer = answer_To & \"answer\"\nanswer.Send\n";
    QTest::newRow("match case") << "Reply" << "R" << true << false << 2
                                << "Dim reply\nreply = R_To & \"reply\"\nR.Send\n";
    // Reply_To drops out, which leaves the four at 4, 10, 30 and 37.
    QTest::newRow("whole words only")
        << "reply" << "x" << false << true << 4 << "Dim x\nx = Reply_To & \"x\"\nx.Send\n";
    // Case and whole words leave 4, 10 and 30. The count stays 3 only if the search goes on behind
    // the inserted text.
    QTest::newRow("a replacement holding the pattern is not replaced again")
        << "reply" << "reply reply" << true << true << 3
        << "Dim reply reply\nreply reply = Reply_To & \"reply reply\"\nReply.Send\n";
    QTest::newRow("replacing by nothing") << "Dim " << "" << false << false << 1
                                          << "reply\nreply = Reply_To & \"reply\"\nReply.Send\n";
    QTest::newRow("nothing to replace") << "absent" << "x" << false << false << 0 << kText;
}

void tst_TextSearch::replaceAll()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, matchCase);
    QFETCH(bool, wholeWord);
    QFETCH(int, count);
    QFETCH(QString, expected);

    QTextDocument document(kText);
    // Starts with an empty undo stack, so isUndoAvailable() below speaks for replaceAll() alone.
    document.clearUndoRedoStacks();
    SearchOptions options;
    options.matchCase = matchCase;
    options.wholeWord = wholeWord;
    QCOMPARE(DocumentSearch(document).replaceAll(pattern, replacement, options), count);
    QCOMPARE(document.toPlainText(), expected);

    // Replace all is one step: one undo gives the text back whole.
    QCOMPARE(document.isUndoAvailable(), count > 0);
    if (count > 0) {
        document.undo();
        QCOMPARE(document.toPlainText(), kText);
        QVERIFY(!document.isUndoAvailable());
    }
}

void tst_TextSearch::replaceOnlyReplacesAMatchAndMovesOn()
{
    QTextDocument document(kText);
    document.clearUndoRedoStacks();
    DocumentSearch search(document);
    SearchOptions options;
    options.wholeWord = true;

    // A caret with nothing selected replaces nothing: it finds the first.
    QTextCursor cursor(&document);
    QTextCursor next = search.replace(cursor, QStringLiteral("reply"), QStringLiteral("r"), options);
    QCOMPARE(document.toPlainText(), kText);
    QCOMPARE(next.selectionStart(), 4);

    // A selection that is no whole-word match is left alone.
    QTextCursor part(&document);
    part.setPosition(18);
    part.setPosition(23, QTextCursor::KeepAnchor); // "Reply" of Reply_To
    // The selected "Reply" equals the pattern but for case, yet an underscore follows it. The
    // search moves on from the selection to 30.
    next = search.replace(part, QStringLiteral("reply"), QStringLiteral("r"), options);
    QCOMPARE(document.toPlainText(), kText);
    QCOMPARE(next.selectionStart(), 30);

    // Each replacement on a match is one undo step, in order.
    cursor = search.find(QTextCursor(&document), QStringLiteral("reply"), options);
    // The matches start at 4, 6, 22 and 25 as they are reached, since each replacement shortens
    // the text by four characters.
    for (int i = 0; i < 4; ++i) {
        QVERIFY(!cursor.isNull());
        cursor = search.replace(cursor, QStringLiteral("reply"), QStringLiteral("r"), options);
    }
    QCOMPARE(document.toPlainText(), QStringLiteral("Dim r\nr = Reply_To & \"r\"\nr.Send\n"));
    // Wrapping found nothing left to replace.
    QVERIFY(cursor.isNull());
    // Each replacement is one undo step of its own.
    const QStringList before{
        QStringLiteral("Dim r\nr = Reply_To & \"r\"\nReply.Send\n"),
        QStringLiteral("Dim r\nr = Reply_To & \"reply\"\nReply.Send\n"),
        QStringLiteral("Dim r\nreply = Reply_To & \"reply\"\nReply.Send\n"), kText};
    // Undo takes back the last replacement first, so the list begins with the text that lacks only
    // that one.
    for (const QString &text : before) {
        document.undo();
        QCOMPARE(document.toPlainText(), text);
    }
    QVERIFY(!document.isUndoAvailable());
}

void tst_TextSearch::replaceBackwardGoesOnBeforeTheReplacement()
{
    QTextDocument document(QStringLiteral("ab ab ab"));
    DocumentSearch search(document);
    SearchOptions options;
    options.backward = true;
    // Without wrapping, the next match can only come from in front of the start.
    options.wrap = false;
    QTextCursor last(&document);
    last.setPosition(6);
    last.setPosition(8, QTextCursor::KeepAnchor);
    const QTextCursor next =
        search.replace(last, QStringLiteral("ab"), QStringLiteral("abab"), options);
    QCOMPARE(document.toPlainText(), QStringLiteral("ab ab abab"));
    // The replacement covers 6 to 10 and holds "ab" twice. Going on from its front gives the match
    // at 3; going on from its end would find the new text.
    QCOMPARE(next.selectionStart(), 3);
}

// A QCoreApplication is enough here, as the tests use documents and cursors but no widgets.
QTEST_GUILESS_MAIN(tst_TextSearch)
#include "tst_textsearch.moc"
