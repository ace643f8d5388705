// SPDX-License-Identifier: Apache-2.0
// The script highlighter: what it colours in a line, that its colours read
// well on light and dark palettes, and that colouring an editor never
// changes its text, caret, undo steps or modified flag, nor signals an edit.
#include "textedit/vbscripthighlighter.h"
#include "textedit/vbscript/vbscriptspans.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace quillon;

namespace {

// Spans written as "kind:text" for readable table rows.
QStringList described(QStringView line, const QList<ScriptSpan> &spans)
{
    QStringList out;
    for (const ScriptSpan &span : spans) {
        // The array is indexed by the integer value of the span's kind, so its order has to follow
        // the order of the enumerators. A further kind without a name here would read past the end
        // of the array.
        static const char *const names[] = {"keyword", "string", "comment", "number", "marker"};
        // The text is cut from the line by the span's start and length, so a wrong offset shows up
        // as wrong text: start 0 and length 3 in "DIM x" give "keyword:DIM".
        out << QString::fromLatin1(names[int(span.kind)]) + QLatin1Char(':')
                   + line.mid(span.start, span.length).toString();
    }
    return out;
}

// Only Base and Text are set, each for all colour groups; every other role keeps its default. The
// contrast checks measure against Base.
QPalette paletteOn(const QColor &base, const QColor &text)
{
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    return palette;
}

// Eight lines, each with something to colour, and a line feed after the last, so an editor shows
// nine blocks of which the ninth is empty. The tests rely on this: one types into block 2, the Dim
// line, and another expects exactly 8 coloured blocks.
const QString kScript = QStringLiteral(
    "<SCRIPT RunAt=Server Language=VBScript>\n"
    "Option Explicit\n"
    "Dim count ' how many\n"
    "Sub Folder_OnMessageCreated\n"
    "    count = &H1F + 2.5E3\n"
    "    Reply \"It's \"\"done\"\"\"\n"
    "End Sub\n"
    "</SCRIPT>\n");

} // namespace

// The first two tests call scriptSpans and scriptColours directly, without an editor. The last two
// attach a VbScriptHighlighter to a real QPlainTextEdit and look at the formats in the block
// layouts. Each slot ending in _data fills the rows for the slot of the same name.
class tst_Highlighter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spans_data();
    void spans();
    void coloursReadOnEveryPalette_data();
    void coloursReadOnEveryPalette();
    void colouringLeavesTheEditorAlone_data();
    void colouringLeavesTheEditorAlone();
    void aReadOnlyEditorIsShownPlain();
};

void tst_Highlighter::spans_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("script markers")
        << "<SCRIPT RunAt=Server Language=VBScript>"
        << QStringList{"marker:<SCRIPT RunAt=Server Language=VBScript>"};
    QTest::newRow("closing marker in any case") << "</script>" << QStringList{"marker:</script>"};
    QTest::newRow("a tag that is not SCRIPT") << "<SCRIPTS>" << QStringList{};
    QTest::newRow("keywords in any case, names left plain")
        << "DIM x: If x Then Set y = Nothing"
        << QStringList{"keyword:DIM", "keyword:If", "keyword:Then", "keyword:Set",
                       "keyword:Nothing"};
    // End and Next are keywords on their own; the dot before them is what keeps them plain here.
    QTest::newRow("a keyword after a dot is a member's name")
        << "n = oRange.End + oItem.Next" << QStringList{};
    QTest::newRow("date literal") << "d = #1/1/2000#" << QStringList{"number:#1/1/2000#"};
    QTest::newRow("keyword inside a longer name is none") << "Ending = Subject"
                                                          << QStringList{};
    QTest::newRow("comment to the end of the line")
        << "x = 1 ' If this \"then\"" << QStringList{"number:1", "comment:' If this \"then\""};
    QTest::newRow("Rem comment") << "Rem Dim x" << QStringList{"comment:Rem Dim x"};
    QTest::newRow("Remark is a name") << "Remark = 2" << QStringList{"number:2"};
    QTest::newRow("apostrophe inside a string is no comment")
        << "s = \"It's\" & x" << QStringList{"string:\"It's\""};
    // The three quotes after hi are one doubled pair and then the closing quote, so the string
    // ends there and the apostrophe after it starts a comment.
    QTest::newRow("doubled quotes stay inside the string")
        << "s = \"say \"\"hi\"\"\" 'c" << QStringList{"string:\"say \"\"hi\"\"\"", "comment:'c"};
    QTest::newRow("unterminated string runs to the end") << "s = \"open"
                                                         << QStringList{"string:\"open"};
    // A hexadecimal number takes its trailing & into the span, and octal is accepted both as &O17
    // and as &17.
    QTest::newRow("numbers")
        << "a = 42 + 3.14 + .5 + 1E-3 + &HFF& + &O17 + &17"
        << QStringList{"number:42", "number:3.14", "number:.5", "number:1E-3", "number:&HFF&",
                       "number:&O17", "number:&17"};
    QTest::newRow("digits in a name are no number") << "x1 = y2" << QStringList{};
    QTest::newRow("concatenation is no number") << "a & b" << QStringList{};
    QTest::newRow("empty line") << "" << QStringList{};
}

void tst_Highlighter::spans()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    // The whole list is compared, so a span too many or out of order fails as well as a missing
    // one.
    QCOMPARE(described(line, scriptSpans(line)), expected);
}

void tst_Highlighter::coloursReadOnEveryPalette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::newRow("light") << paletteOn(Qt::white, Qt::black);
    QTest::newRow("dark") << paletteOn(QColor(0x1e, 0x1e, 0x1e), QColor(0xdd, 0xdd, 0xdd));
    QTest::newRow("black") << paletteOn(Qt::black, Qt::white);
    QTest::newRow("cream") << paletteOn(QColor(0xff, 0xf8, 0xe0), Qt::black);
    // The tightest row: by the WCAG formula black reaches about 5.3 on this grey and white only
    // about 3.9, so no light colour can meet the 4.5 asked for.
    QTest::newRow("mid grey") << paletteOn(QColor(0x80, 0x80, 0x80), Qt::black);
    QTest::newRow("application default") << QApplication::palette();
}

void tst_Highlighter::coloursReadOnEveryPalette()
{
    QFETCH(QPalette, palette);
    const QColor base = palette.color(QPalette::Base);
    const ScriptColours colours = scriptColours(palette);
    const QList<QColor> all{colours.keyword, colours.string, colours.comment, colours.number,
                            colours.marker};
    // 4.5 to 1 is the WCAG AA minimum for text of normal size. The message names both colours and
    // the ratio reached.
    for (const QColor &colour : all)
        QVERIFY2(contrastRatio(colour, base) >= 4.5,
                 qPrintable(colour.name() + QStringLiteral(" on ") + base.name() + QStringLiteral(": ")
                            + QString::number(contrastRatio(colour, base))));
    // The kinds stay told apart.
    for (qsizetype i = 0; i < all.size(); ++i) {
        // Starting at i + 1 compares each pair once, ten pairs for five colours. Only equal
        // colours fail; how far apart two colours are is not measured.
        for (qsizetype j = i + 1; j < all.size(); ++j)
            QVERIFY2(all[i] != all[j], qPrintable(all[i].name()));
    }
}

void tst_Highlighter::colouringLeavesTheEditorAlone_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("rehighlight") << "rehighlight";
    QTest::newRow("palette change") << "palette";
    QTest::newRow("locked and unlocked") << "readonly";
    QTest::newRow("a later highlighter on the same text") << "second";
}

void tst_Highlighter::colouringLeavesTheEditorAlone()
{
    QFETCH(QString, change);
    QPlainTextEdit editor;
    // No pointer is kept: the rehighlight row finds this object again with findChild, so it has to
    // stay among the editor's descendants.
    new VbScriptHighlighter(editor.document(), &editor);
    editor.setPlainText(kScript);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // The user typed a little and moved the caret: one undo step, modified.
    QTextCursor caret(editor.document()->findBlockByNumber(2));
    // Block 2 is the line "Dim count ' how many", so the typed " x" lands at the end of its
    // comment.
    caret.movePosition(QTextCursor::EndOfBlock);
    editor.setTextCursor(caret);
    QTest::keyClicks(&editor, QStringLiteral(" x"));
    caret = editor.textCursor();
    // The anchor stays at the end of the typing while the position goes back 4, which selects "ny
    // x" backwards. With position and anchor different, losing either one is noticed later.
    caret.setPosition(caret.position() - 4, QTextCursor::KeepAnchor);
    editor.setTextCursor(caret);
    // Events left over from showing and typing are delivered before the spies exist; otherwise
    // they would be counted against the change under test.
    QCoreApplication::processEvents();

    const QString text = editor.document()->toRawText();
    const int undoSteps = editor.document()->availableUndoSteps();
    QVERIFY(editor.document()->isModified());
    QVERIFY(undoSteps > 0);
    QSignalSpy textChanged(&editor, &QPlainTextEdit::textChanged);
    QSignalSpy contentsChanged(editor.document(), &QTextDocument::contentsChanged);
    QSignalSpy undoAvailable(editor.document(), &QTextDocument::undoAvailable);
    QSignalSpy modification(editor.document(), &QTextDocument::modificationChanged);
    QSignalSpy cursorMoved(&editor, &QPlainTextEdit::cursorPositionChanged);

    // With the flag already true, a colouring step that marks the document modified would go
    // unseen. Clearing the flag signals once itself, so that spy is emptied afterwards.
    editor.document()->setModified(false);
    modification.clear();

    if (change == QLatin1String("rehighlight")) {
        editor.findChild<VbScriptHighlighter *>()->rehighlight();
    } else if (change == QLatin1String("palette")) {
        editor.setPalette(paletteOn(Qt::black, Qt::white));
    } else if (change == QLatin1String("readonly")) {
        // Locking takes the colours away and unlocking puts them back, so this row goes through
        // both directions.
        editor.setReadOnly(true);
        editor.setReadOnly(false);
    } else {
        // The first highlighter is still alive, so two of them now work on one document.
        new VbScriptHighlighter(editor.document(), &editor);
    }
    // Colouring put off to the event loop has to run before the counts are read, or the checks
    // would pass only because nothing had happened yet.
    QCoreApplication::processEvents();

    QCOMPARE(editor.document()->toRawText(), text);
    QCOMPARE(editor.document()->availableUndoSteps(), undoSteps);
    QVERIFY(!editor.document()->isModified());
    QCOMPARE(modification.count(), 0);
    QCOMPARE(textChanged.count(), 0);
    QCOMPARE(contentsChanged.count(), 0);
    QCOMPARE(undoAvailable.count(), 0);
    QCOMPARE(cursorMoved.count(), 0);
    // `caret` is a live cursor that moves along with edits to the document, so this comparison
    // means something only together with the unchanged text checked above.
    QCOMPARE(editor.textCursor().position(), caret.position());
    QCOMPARE(editor.textCursor().anchor(), caret.anchor());

    // And the text is coloured after it all: the marker line has a format.
    const QTextBlock marker = editor.document()->firstBlock();
    // Layout formats lie beside the document's content and are not part of its undo history, which
    // is why colours can be present although no undo step was added.
    QVERIFY(!marker.layout()->formats().isEmpty());

    // One undo takes back the typing, not some colouring step.
    editor.undo();
    QCOMPARE(editor.document()->toPlainText(), kScript);
}

void tst_Highlighter::aReadOnlyEditorIsShownPlain()
{
    QPlainTextEdit editor;
    editor.setReadOnly(true);
    // The highlighter meets an editor that is already read-only, so the state at construction
    // counts and not only later switches.
    new VbScriptHighlighter(editor.document(), &editor);
    editor.setPlainText(kScript);
    // Counts the blocks that have at least one layout format, walking from the first block until
    // next() gives an invalid one.
    const auto formatted = [&editor] {
        int lines = 0;
        for (QTextBlock block = editor.document()->firstBlock(); block.isValid();
             block = block.next())
            lines += block.layout()->formats().isEmpty() ? 0 : 1;
        return lines;
    };
    QCOMPARE(formatted(), 0);
    editor.setReadOnly(false);
    // All 8 script lines, but not the empty ninth block. No events are processed in between, so
    // the formats must be right as soon as setReadOnly returns.
    QCOMPARE(formatted(), 8);
    editor.setReadOnly(true);
    QCOMPARE(formatted(), 0);
}

QTEST_MAIN(tst_Highlighter)
#include "tst_highlighter.moc"
