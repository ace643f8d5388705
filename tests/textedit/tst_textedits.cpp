// SPDX-License-Identifier: Apache-2.0
// Which changes of an editor count as edits of its text: changes of its
// characters, made in any way, and never a change of their formats alone.
#include "textedit/textedits.h"
#include "textedit/vbscripthighlighter.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

using namespace quillon;

namespace {

// Each kind of token has a place here: tags, keywords, a string and a comment. The Reply line is
// block 2, counting from zero.
const QString kScript = QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\n"
                                       "Sub Hello\n"
                                       "    Reply \"done\" ' at once\n"
                                       "End Sub\n"
                                       "</SCRIPT>\n");

} // namespace

class tst_TextEdits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this table with the test by the _data suffix and runs the test once for each
    // row. The action string picks the branch below, so both spellings must match.
    void countsChangesOfTheCharactersOnly_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("edited");
        QTest::newRow("colouring the whole text") << "colour all" << false;
        QTest::newRow("colouring one line") << "colour line" << false;
        QTest::newRow("a new palette") << "palette" << false;
        QTest::newRow("locked and unlocked") << "read-only" << false;
        QTest::newRow("typed characters") << "type" << true;
        QTest::newRow("a character replaced by itself") << "same character" << true;
        QTest::newRow("cut") << "cut" << true;
        QTest::newRow("undo and redo") << "undo redo" << true;
        QTest::newRow("the text set anew") << "set" << true;
    }

    void countsChangesOfTheCharactersOnly()
    {
        QFETCH(QString, action);
        QFETCH(bool, edited);
        QPlainTextEdit editor;
        // Attached before the text is set, and owned by the editor through its parent.
        auto *colours = new VbScriptHighlighter(editor.document(), &editor);
        editor.setPlainText(kScript);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // The caret is still at 0, so the text now starts with '<SCRIPT. This gives the undo row a
        // step to take back and shifts the later positions by one.
        QTest::keyClicks(&editor, QStringLiteral("'"));
        QCoreApplication::processEvents();

        // Counting starts only here, after the setup's own edits and the events they queued.
        int heard = 0;
        connectTextEdits(&editor, this, [&heard] { ++heard; });
        QSignalSpy textChanged(&editor, &QPlainTextEdit::textChanged);
        QTextCursor cursor = editor.textCursor();
        if (action == QLatin1String("colour all")) {
            // Through the base class, as a connection to its slot would.
            static_cast<QSyntaxHighlighter *>(colours)->rehighlight();
            QVERIFY(textChanged.count() > 0); // the editor did report a change
        } else if (action == QLatin1String("colour line")) {
            colours->rehighlightBlock(editor.document()->findBlockByNumber(2));
            QVERIFY(textChanged.count() > 0);
        } else if (action == QLatin1String("palette")) {
            QPalette palette;
            palette.setColor(QPalette::Base, Qt::black);
            palette.setColor(QPalette::Text, Qt::white);
            editor.setPalette(palette);
        } else if (action == QLatin1String("read-only")) {
            editor.setReadOnly(true);
            editor.setReadOnly(false);
        } else if (action == QLatin1String("type")) {
            QTest::keyClicks(&editor, QStringLiteral("ab"));
        } else if (action == QLatin1String("same character")) {
            // Positions 1 to 2 hold the "<" behind the typed quote. It is replaced by an equal
            // character, so comparing the text before and after would miss this edit.
            cursor.setPosition(1);
            cursor.setPosition(2, QTextCursor::KeepAnchor);
            cursor.insertText(cursor.selectedText());
        } else if (action == QLatin1String("cut")) {
            cursor.setPosition(0);
            cursor.setPosition(8, QTextCursor::KeepAnchor);
            editor.setTextCursor(cursor);
            editor.cut();
        } else if (action == QLatin1String("undo redo")) {
            editor.undo();
            QVERIFY(heard > 0);
            QCOMPARE(editor.toPlainText(), kScript);
            // Reset so that the final check judges the redo alone; the undo was checked just
            // above.
            heard = 0;
            editor.redo();
        } else {
            // Takes "set", but also any action string that no branch above matches.
            editor.setPlainText(kScript);
        }
        // Lets a report that comes through the event loop arrive, which matters most for the rows
        // that expect none.
        QCoreApplication::processEvents();
        // Only whether something was heard counts, not how often: typing "ab" may report more than
        // once.
        QCOMPARE(heard > 0, edited);
    }
};

QTEST_MAIN(tst_TextEdits)
#include "tst_textedits.moc"
