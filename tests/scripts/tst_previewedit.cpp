// SPDX-License-Identifier: Apache-2.0
// The preview's editing commands, font commands and events in the main
// window: clipboard commands, undo, date and time, the font dialog, F6 and
// F7 as shortcuts and as the pane's own key-release rule, the focus rules
// and the locked pane.
#include "browse/keyedtree.h"
#include "scriptharness.h"
#include "platform/generaldate.h"
#include "scripts/scriptcommands.h"
#include "shell/frmmain.h"
#include "textedit/vbscripthighlighter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

using namespace quillon;

namespace {

// The text the pane shows once a harness with its default script has started; tests compare with
// it to see that nothing changed. The line display in the tests below counts five lines, so the
// fixture puts more around the two given here, and positions are looked up instead of written as
// numbers.
const QString kStored = StoreFixture::script(QStringLiteral("Sub Hello\nEnd Sub"));

// Runs a menu command through its action without opening the menu, so whatever the menu does in
// aboutToShow is not done first.
void trigger(ScriptHarness &h, const char *name)
{
    h.window().menuItem(QString::fromLatin1(name))->trigger();
}

// Puts the anchor at from and the caret at to, which is exclusive: 0 and 7 select the first seven
// characters. textCursor() gives out a copy, so the selection takes effect only with
// setTextCursor.
void selectRange(QPlainTextEdit &pane, int from, int to)
{
    QTextCursor cursor = pane.textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    pane.setTextCursor(cursor);
}

// Changes a copy of the pane's font, so family, weight and slant stay as they are.
void setFontSize(QPlainTextEdit &pane, double size)
{
    QFont font = pane.font();
    font.setPointSizeF(size);
    pane.setFont(font);
}

// The clipboard belongs to the application and outlives a single harness. Where a test expects it
// empty or untouched, known content has to be put there first.
QClipboard &clipboard()
{
    return *QApplication::clipboard();
}

} // namespace

// Each test starts a harness of its own, acts through menu items, tool buttons, keys or focus
// changes, and reads the result from the pane, its changed state, the clipboard or the status bar.
// Answers to a dialog or question are queued before the step that brings it up, because it is
// asked within that step.
class TestPreviewEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The pane counts as changed after edits of its script, never after the
    // script is only coloured again, however the colouring reaches it; an
    // edit undone leaves it changed, as any edit does until the next save.
    void onlyEditsMarkThePaneChanged_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("changed");
        QTest::newRow("the whole script coloured again") << "colour all" << false;
        QTest::newRow("one line coloured again") << "colour line" << false;
        QTest::newRow("a typed character") << "type" << true;
        QTest::newRow("a typed character undone") << "type and undo" << true;
    }

    void onlyEditsMarkThePaneChanged()
    {
        QFETCH(QString, action);
        QFETCH(bool, changed);
        ScriptHarness h;
        START_HARNESS(h);
        h.focusIn();
        // The highlighter is looked up among the pane's child objects, and the test stops if there
        // is none, since the colouring rows would have nothing to call.
        QSyntaxHighlighter *colours = h.pane().findChild<VbScriptHighlighter *>();
        QVERIFY(colours);
        if (action == QLatin1String("colour all")) {
            // Colouring can make the document report a change though no character differs, which
            // must not be taken for an edit.
            colours->rehighlight();
        } else if (action == QLatin1String("colour line")) {
            colours->rehighlightBlock(h.pane().document()->firstBlock());
        } else {
            QTest::keyClicks(&h.pane(), QStringLiteral("x"));
            if (action == QLatin1String("type and undo"))
                trigger(h, "mnuEditUndo");
        }
        QCOMPARE(h.window().selection().blnPreviewDirty(), changed);
        // Only the row "type" ends with another text. After the undo the stored text is back while
        // the pane still counts as changed, so the changed state cannot be worked out by comparing
        // texts.
        QCOMPARE(h.pane().toPlainText() == kStored, action != QLatin1String("type"));
    }

    void editMenuEnablesUndoWhenThePaneCan()
    {
        ScriptHarness h;
        START_HARNESS(h);
        QAction *undo = h.window().menuItem(QStringLiteral("mnuEditUndo"));
        auto *menu = h.window().findChild<QMenu *>(QStringLiteral("mnuEdit"));
        QVERIFY(menu);

        // Switched on by hand so that only the menu's own handler can be what switches it off.
        undo->setEnabled(true);
        Q_EMIT menu->aboutToShow();
        QVERIFY(!undo->isEnabled());

        QTest::keyClicks(&h.pane(), QStringLiteral("abc"));
        // The signal is sent by hand: it refreshes the item without a menu popping up, which would
        // hold the keyboard.
        Q_EMIT menu->aboutToShow();
        QVERIFY(undo->isEnabled());
        // One undo takes back all three characters, as typing without a break is one undo step.
        undo->trigger();
        QCOMPARE(h.pane().toPlainText(), kStored);
    }

    void cutAndCopyWithoutSelectionEmptyTheClipboard_data()
    {
        // The command is kept as bytes because trigger() takes a plain C string.
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("cut") << QByteArray("mnuEditCut");
        QTest::newRow("copy") << QByteArray("mnuEditCopy");
    }

    void cutAndCopyWithoutSelectionEmptyTheClipboard()
    {
        QFETCH(QByteArray, command);
        ScriptHarness h;
        START_HARNESS(h);
        // Without this text an already empty clipboard would pass the test even if the command did
        // nothing.
        clipboard().setText(QStringLiteral("left over"));
        trigger(h, command.constData());
        QVERIFY(clipboard().text().isEmpty());
        QCOMPARE(h.pane().toPlainText(), kStored);
        QVERIFY(!h.window().selection().blnPreviewDirty());
    }

    // Lines copied from the pane reach the clipboard with ordinary line ends.
    void cutMovesTheSelectionAsPlainText()
    {
        ScriptHarness h;
        START_HARNESS(h);
        // The range ends just past "End Sub", which is 7 characters long. A line break is one
        // character in the document as in the string, so string offsets serve as cursor positions.
        const int from = kStored.indexOf(QStringLiteral("Sub Hello"));
        const int to = kStored.indexOf(QStringLiteral("End Sub")) + 7;
        selectRange(h.pane(), from, to);
        h.window().toolButton(QStringLiteral("Cut"))->click();
        // QTextCursor::selectedText() parts lines with U+2029; the clipboard must hold line feeds
        // instead.
        QCOMPARE(clipboard().text(), QStringLiteral("Sub Hello\nEnd Sub"));
        QVERIFY(!clipboard().mimeData()->hasHtml());
        QCOMPARE(h.pane().toPlainText(), QString(kStored).remove(from, to - from));
        QVERIFY(h.window().selection().blnPreviewDirty());
    }

    void pasteOfAPictureChangesNothing()
    {
        ScriptHarness h;
        START_HARNESS(h);
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        clipboard().setImage(picture);
        // Makes sure the picture brings no text along, which a paste would rightly insert.
        QVERIFY(!clipboard().mimeData()->hasText());

        h.window().toolButton(QStringLiteral("Paste"))->click();
        trigger(h, "mnuEditPaste");
        QCOMPARE(h.pane().toPlainText(), kStored);
        QVERIFY(!h.window().selection().blnPreviewDirty());
    }

    void pasteTakesThePlainTextOnly()
    {
        ScriptHarness h;
        START_HARNESS(h);
        // The clipboard takes ownership of the data, so it is not deleted here. The two forms
        // differ in wording, and a paste of the HTML would show as "bold".
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<b>bold</b>"));
        data->setText(QStringLiteral("plain"));
        clipboard().setMimeData(data);
        h.pane().moveCursor(QTextCursor::Start);

        trigger(h, "mnuEditPaste");
        QCOMPARE(h.pane().toPlainText(), QStringLiteral("plain") + kStored);
        QVERIFY(h.window().selection().blnPreviewDirty());
    }

    void selectAllThenCopyTakesTheWholeText()
    {
        ScriptHarness h;
        START_HARNESS(h);
        trigger(h, "mnuEditSelectAll");
        h.window().toolButton(QStringLiteral("Copy"))->click();
        QCOMPARE(clipboard().text(), kStored);
    }

    // The toolbar's DateTime button inserts the date once, in the general
    // date form, in place of the selection.
    void timeDateReplacesTheSelection()
    {
        ScriptHarness h;
        START_HARNESS(h);
        // The DateTime button is enabled only while the pane has the focus with an agent selected,
        // so the focus comes first.
        h.focusIn();
        QToolButton *button = h.window().toolButton(QStringLiteral("DateTime"));
        QVERIFY(button->isEnabled());
        selectRange(h.pane(), 0, 7);
        // The clock may move on to the next second during the click. The time is therefore taken
        // before and after, and the text may match either one.
        const QString before = generalDateText(QDateTime::currentDateTime());
        button->click();
        const QString after = generalDateText(QDateTime::currentDateTime());
        const QString text = h.pane().toPlainText();
        // The selection covered characters 0 to 6, so what must remain starts at 7.
        const QString rest = kStored.mid(7);
        QVERIFY2(text == before + rest || text == after + rest, qPrintable(text));
        QVERIFY(h.window().selection().blnPreviewDirty());
    }

    void setFontCancelledKeepsTheFont()
    {
        ScriptHarness h;
        START_HARNESS(h);
        // Bold and 13 points are set up to see that the dialog is offered the pane's current font,
        // not a fixed one.
        QFont font = h.pane().font();
        font.setBold(true);
        font.setPointSizeF(13);
        h.pane().setFont(font);
        // No value stands for a cancelled dialog.
        h.prompts().expectFont(std::nullopt);
        trigger(h, "mnuViewSetFont");
        // The outer parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(h.prompts().last().font, (FontChoice{font.family(), 13, true, false}));
        QCOMPARE(h.pane().font(), font);
    }

    void setFontAppliesTheChoice()
    {
        ScriptHarness h;
        START_HARNESS(h);
        // The fields are name, size, bold and italic. The half point shows that the size is not
        // rounded on its way to the pane.
        const FontChoice chosen{QStringLiteral("Courier New"), 14.5, false, true};
        h.prompts().expectFont(chosen);
        trigger(h, "mnuViewSetFont");
        const QFont font = h.pane().font();
        QCOMPARE(font.family(), chosen.name);
        QCOMPARE(font.pointSizeF(), 14.5);
        QVERIFY(!font.bold());
        QVERIFY(font.italic());
    }

    // The menu steps by two points and stops at 9 and 24: 11 goes to 9 and stays there, 22 goes to
    // 24 and stays there. The second trigger in each half is the one that tests the limit.
    void menuFontSteps()
    {
        ScriptHarness h;
        START_HARNESS(h);
        setFontSize(h.pane(), 11);
        trigger(h, "mnuViewDecrease");
        QCOMPARE(h.pane().font().pointSizeF(), 9.0);
        trigger(h, "mnuViewDecrease");
        QCOMPARE(h.pane().font().pointSizeF(), 9.0);

        setFontSize(h.pane(), 22);
        trigger(h, "mnuViewIncrease");
        QCOMPARE(h.pane().font().pointSizeF(), 24.0);
        trigger(h, "mnuViewIncrease");
        QCOMPARE(h.pane().font().pointSizeF(), 24.0);
    }

    // With the preview hidden, the menu's Decrease leaves 12 points alone while Increase still
    // goes to 14. The pane's own key rule is off as well, so releasing F7 leaves 14.
    void hiddenPreviewOnlyGrows()
    {
        ScriptHarness h;
        START_HARNESS(h);
        trigger(h, "mnuViewPreview");
        QVERIFY(!h.window().menuItem(QStringLiteral("mnuViewPreview"))->isChecked());
        setFontSize(h.pane(), 12);
        trigger(h, "mnuViewDecrease");
        QCOMPARE(h.pane().font().pointSizeF(), 12.0);
        trigger(h, "mnuViewIncrease");
        QCOMPARE(h.pane().font().pointSizeF(), 14.0);
        QTest::keyRelease(&h.pane(), Qt::Key_F7);
        QCOMPARE(h.pane().font().pointSizeF(), 14.0);
    }

    // The pane's own rule when F6 or F7 comes up alone, and a whole stroke
    // in the focused pane, which runs both rules: the menu command when the
    // key goes down, then the pane's own step when it comes up.
    void paneKeySteps_data()
    {
        // False sends the key release alone, true a press and a release.
        QTest::addColumn<bool>("stroke");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        // Plain int copies, because a value must have exactly the type of its column and the key
        // enum does not.
        const int f6 = Qt::Key_F6;
        const int f7 = Qt::Key_F7;
        // The pane's own rule has smaller steps at the low end, 10 to 9 to 8 and 8 to 9, and
        // limits of 8 and 26, wider than the menu's 9 and 24.
        QTest::newRow("released: F6 at 10 gives 9") << false << f6 << 10.0 << 9.0;
        QTest::newRow("released: F6 at 9 gives 8") << false << f6 << 9.0 << 8.0;
        QTest::newRow("released: F6 at 8 stays") << false << f6 << 8.0 << 8.0;
        QTest::newRow("released: F7 at 8 gives 9") << false << f7 << 8.0 << 9.0;
        QTest::newRow("released: F7 at 10 gives 12") << false << f7 << 10.0 << 12.0;
        QTest::newRow("released: F7 at 26 stays") << false << f7 << 26.0 << 26.0;
        QTest::newRow("released: other keys leave it") << false << int(Qt::Key_F5) << 10.0 << 10.0;
        // The press runs the menu command, 12 - 2 = 10, and the release then runs the pane's rule
        // on that result, 10 to 9. The order matters, since the second step depends on the size
        // the first one left.
        QTest::newRow("stroke: F6 at 12 gives 10, then 9") << true << f6 << 12.0 << 9.0;
        QTest::newRow("stroke: F6 at 11 gives 9, then 8") << true << f6 << 11.0 << 8.0;
        QTest::newRow("stroke: F6 at 9, menu stays, then 8") << true << f6 << 9.0 << 8.0;
        QTest::newRow("stroke: F6 at 8, both stay") << true << f6 << 8.0 << 8.0;
        QTest::newRow("stroke: F7 at 8 gives 10, then 12") << true << f7 << 8.0 << 12.0;
        QTest::newRow("stroke: F7 at 22 gives 24, then 26") << true << f7 << 22.0 << 26.0;
        // The menu is at its upper limit of 24 and does nothing, but the pane's limit is 26, so
        // the release still makes one step.
        QTest::newRow("stroke: F7 at 24, menu stays, then 26") << true << f7 << 24.0 << 26.0;
        QTest::newRow("stroke: F7 at 26, both stay") << true << f7 << 26.0 << 26.0;
    }

    void paneKeySteps()
    {
        QFETCH(bool, stroke);
        QFETCH(int, key);
        QFETCH(double, size);
        QFETCH(double, expected);
        ScriptHarness h;
        START_HARNESS(h);
        if (stroke) {
            // Menu shortcuts reach only the active window.
            h.window().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&h.window()));
            h.pane().setFocus();
            QTRY_VERIFY(h.pane().hasFocus());
        }
        // Set only after the window and focus have settled, so that the key acts on exactly this
        // size.
        setFontSize(h.pane(), size);
        if (stroke)
            QTest::keyClick(&h.pane(), Qt::Key(key));
        else
            QTest::keyRelease(&h.pane(), Qt::Key(key));
        QCOMPARE(h.pane().font().pointSizeF(), expected);
    }

    // The toolbar's Paste button pastes once.
    void toolbarPastePastesOnce()
    {
        ScriptHarness h;
        START_HARNESS(h);
        clipboard().setText(QStringLiteral("' note\n"));
        // The caret goes to the start so that the expected text is the note followed by the
        // script; a second paste would repeat the note.
        h.pane().moveCursor(QTextCursor::Start);
        h.window().toolButton(QStringLiteral("Paste"))->click();
        QCOMPARE(h.pane().toPlainText(), QStringLiteral("' note\n") + kStored);
    }

    void focusRulesForAnAgent()
    {
        ScriptHarness h;
        START_HARNESS(h);
        QToolButton *dateTime = h.window().toolButton(QStringLiteral("DateTime"));
        // The button and the key preview are both set to the opposite of what gaining the focus
        // should give, so a rule that did nothing would fail.
        dateTime->setEnabled(false);
        h.window().setKeyPreview(true);
        h.pane().moveCursor(QTextCursor::End);

        h.focusIn();
        QVERIFY(!h.window().keyPreview());
        QVERIFY(dateTime->isEnabled());
        QCOMPARE(h.window().statusText(), QStringLiteral("Line: 5/5"));

        h.focusOut();
        QVERIFY(h.window().keyPreview());
        QVERIFY(!dateTime->isEnabled());
        QCOMPARE(h.window().statusText(), QStringLiteral("Ready"));
        // Nothing was edited, so leaving the pane raises no question.
        QVERIFY(h.prompts().prompts().isEmpty());
    }

    void focusOnAFolderLeavesDateTimeOff()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.select(h.salesId());
        QToolButton *dateTime = h.window().toolButton(QStringLiteral("DateTime"));
        QVERIFY(!dateTime->isEnabled());
        // A folder shows a read-only help text, so DateTime stays off. The key preview is still
        // switched off, as that depends on the focus alone.
        h.focusIn();
        QVERIFY(!dateTime->isEnabled());
        QVERIFY(!h.window().keyPreview());
    }

    // With "prompt", leaving the edited pane asks before the focus lands.
    void leavingAfterAnEditAsks()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        h.focusIn();
        QTest::keyClicks(&h.pane(), QStringLiteral("' more"));
        // Taken before the pane is left, to be held against what the save writes to the store.
        const QString edited = h.pane().toPlainText();
        h.prompts().expectMessage(PromptAnswer::Yes);
        h.focusOut();
        // The question breaks after "in" with a lone CR, not a line feed, and the comparison is
        // exact.
        QCOMPARE(h.prompts().messageTexts(),
                 QStringList{QStringLiteral("Save 'Auto Reply' in\r") + ScriptHarness::kDisplayPath + QLatin1Char('?')});
        QCOMPARE(h.storedScript(h.agentId()), edited);
        QCOMPARE(h.window().statusText(), QStringLiteral("Ready"));
    }

    // A menu opening or another window taking the focus is no focus loss
    // for another control: nothing is saved or switched.
    void menusAndOtherWindowsAreNoFocusLoss_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("popup menu") << int(Qt::PopupFocusReason);
        QTest::newRow("another window") << int(Qt::ActiveWindowFocusReason);
        QTest::newRow("menu bar") << int(Qt::MenuBarFocusReason);
    }

    void menusAndOtherWindowsAreNoFocusLoss()
    {
        QFETCH(int, reason);
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Prompt;
        h.focusIn();
        QTest::keyClicks(&h.pane(), QStringLiteral("x"));
        // The event goes straight to the pane, which allows the reason to be chosen without a real
        // menu or second window.
        QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
        QApplication::sendEvent(&h.pane(), &out);
        // Everything must stay as during editing: no question, key preview off, DateTime on and
        // the edit still unsaved.
        QVERIFY(h.prompts().prompts().isEmpty());
        QVERIFY(!h.window().keyPreview());
        QVERIFY(h.window().toolButton(QStringLiteral("DateTime"))->isEnabled());
        QVERIFY(h.window().selection().blnPreviewDirty());
    }

    void lockedPaneDiscardsKeysAndEdits()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.select(h.salesId());
        const QString help = h.pane().toPlainText();
        QVERIFY(h.pane().isReadOnly());
        QVERIFY(!help.isEmpty());
        // A known text that must neither reach the pane by the paste nor be left on the clipboard
        // after the cut.
        clipboard().setText(QStringLiteral("pasted"));

        QTest::keyClicks(&h.pane(), QStringLiteral("typed"));
        trigger(h, "mnuEditPaste");
        h.window().menuItem(QStringLiteral("mnuEditTimeDate"))->trigger();
        // Selecting is still allowed in the locked pane and gives the cut below something to copy.
        trigger(h, "mnuEditSelectAll");
        trigger(h, "mnuEditCut");

        QCOMPARE(h.pane().toPlainText(), help);
        QVERIFY(!h.window().selection().blnPreviewDirty());
        // Cut on the locked pane still copies.
        QCOMPARE(clipboard().text(), help);
    }

    void mouseReleaseShowsTheLine()
    {
        ScriptHarness h;
        START_HARNESS(h);
        // Empties the status bar, so the line display can only come from the mouse release.
        h.window().StatBar(QString());
        h.pane().moveCursor(QTextCursor::Start);
        // Mouse events of a scrolling widget arrive at its viewport, so the release is sent there
        // and not to the pane itself.
        QTest::mouseRelease(h.pane().viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(h.window().statusText(), QStringLiteral("Line: 1/5"));
    }

    // Menu shortcuts reach the pane wherever the focus is, and win over the
    // pane's own handling of the same keys.
    void menuShortcutsActOnThePane()
    {
        ScriptHarness h;
        START_HARNESS(h);
        h.window().activateWindow();
        // Shortcuts are matched only in the active window; without the wait the keys could go to
        // the tree or pane alone.
        QVERIFY(QTest::qWaitForWindowActive(&h.window()));

        h.window().tree()->setFocus();
        QTRY_VERIFY(h.window().tree()->hasFocus());
        // The selection is in the pane while the tree has the focus, so the copied text shows
        // which of the two the shortcut acted on.
        selectRange(h.pane(), 0, 7);
        QTest::keyClick(h.window().tree(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboard().text(), kStored.left(7));

        h.pane().setFocus();
        QTRY_VERIFY(h.pane().hasFocus());
        h.pane().moveCursor(QTextCursor::Start);
        // Nothing is selected now. The pane's own copy would leave the seven characters from above
        // on the clipboard, whereas the menu command empties it, so the empty clipboard shows that
        // the menu command ran.
        QTest::keyClick(&h.pane(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(clipboard().text().isEmpty());
    }
};

// These tests need widgets, focus and the clipboard, hence the main function that creates a full
// QApplication.
QTEST_MAIN(TestPreviewEdit)
#include "tst_previewedit.moc"
