// SPDX-License-Identifier: Apache-2.0
// The notepad program: it opens a file, edits and saves it in place keeping
// its encoding and line ends, asks before losing changes, survives a failed
// save, and as a whole program runs until its window closes.
#include "platform/os/process.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/testfiles.h"
#include "textedit/scriptchecking.h"
#include "tools/notepad/notepadwindow.h"
#include "ui/programicon.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <sys/stat.h>

using namespace quillon;

namespace {

// Types at the end of the buffer, as a user would.
void typeAtEnd(NotepadWindow &window, const QString &text)
{
    // Sends real key events to the editor, so the text passes through its input handling, sets the
    // modified state and can be undone. Text set directly on the document would test less.
    window.editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window.editor(), text);
}

} // namespace

// init() gives each test, and each data row, a fresh m_path in the one shared directory. The tests
// that stay in this process set callbacks in place of the question and the error report where a
// modal box would block them.
class TestNotepad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openEditSave_data();
    void openEditSave();
    void closeWithChanges_data();
    void closeWithChanges();
    void closeWithoutChangesAsksNothing();
    void highlightingIsNoChange();
    void scriptsAreChecked_data();
    void scriptsAreChecked();
    void failedSaveKeepsWindowOpen();
    void questionBoxAsShown();
    void unreadableFileIsNotOpened();
    void fileThatIsNoFileIsLeftAlone_data();
    void fileThatIsNoFileIsLeftAlone();
    void programOpensEditsSavesAndExits();
    void programNeedsOneFile();

private:
    QString m_path;
    QTemporaryDir m_dir;
};

void TestNotepad::init()
{
    // The counter is static because Qt Test calls init() again for each row; no test then finds a
    // file that an earlier one left.
    static int round = 0;
    m_path = m_dir.filePath(QStringLiteral("Auto Reply %1.txt").arg(++round));
}

void TestNotepad::cleanup()
{
    // cleanup() also runs after a failed test, so a handler for a modal box does not stay behind
    // for the next one.
    ModalDriver::clear();
}

void TestNotepad::openEditSave_data()
{
    QTest::addColumn<QByteArray>("before"); // "<none>": no file yet
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("after");

    // `shown` has plain LF, while `after` has the old bytes with 'done at the end. As the typed
    // text holds no line end, none is added.
    QTest::newRow("CR LF file keeps CR LF")
        << QByteArray("<SCRIPT RunAt=Server Language=VBScript>\r\nx = 1\r\n")
        << "<SCRIPT RunAt=Server Language=VBScript>\nx = 1\n"
        << QByteArray("<SCRIPT RunAt=Server Language=VBScript>\r\nx = 1\r\n'done");
    // One style for the whole file would not do: the CR LF, LF and CR LF of the three lines must
    // come back in that order.
    QTest::newRow("mixed file keeps each line's end")
        << QByteArray("a\r\nb\nc\r\n") << "a\nb\nc\n" << QByteArray("a\r\nb\nc\r\n'done");
    QTest::newRow("LF file keeps LF") << QByteArray("a\nb") << "a\nb" << QByteArray("a\nb'done");
    // The literal is split because "e" is a hex digit and would be read as part of \xdf. The bytes
    // FC DF are not valid UTF-8, which is why the text is taken as 8-bit.
    QTest::newRow("8-bit file stays 8-bit")
        << QByteArray("Gr\xfc\xdf" "e\r\n") << QString::fromUtf8("Grüße\n")
        << QByteArray("Gr\xfc\xdf" "e\r\n'done");
    // The same text as in the row above from other bytes: C3 BC and C3 9F must be written again,
    // not FC and DF.
    QTest::newRow("UTF-8 file stays UTF-8")
        << QByteArray("Gr\xc3\xbc\xc3\x9f" "e\n") << QString::fromUtf8("Grüße\n")
        << QByteArray("Gr\xc3\xbc\xc3\x9f" "e\n'done");
    // QTextDocument::toPlainText() turns a non-breaking space into a normal one, so saving that
    // result would lose the C2 A0 bytes.
    QTest::newRow("non-breaking space kept")
        << QByteArray("a\xc2\xa0" "b") << QString::fromUtf8("a\u00a0b")
        << QByteArray("a\xc2\xa0" "b'done");
    QTest::newRow("missing file starts empty") << QByteArray("<none>") << "" << QByteArray("'done");
}

void TestNotepad::openEditSave()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, shown);
    QFETCH(QByteArray, after);

    if (before != "<none>")
        QVERIFY(writeFileBytes(m_path, before));
    NotepadWindow window(m_path);
    // Loading also succeeds for the missing file, which then counts as empty and unmodified.
    QVERIFY(window.load());
    QCOMPARE(window.text(), shown);
    QVERIFY(!window.isModified());
    // Opening must not create the file; it appears on disk only with the save further down.
    QCOMPARE(QFile::exists(m_path), before != "<none>");
    // The editor is one of the program's windows and carries its icon.
    QCOMPARE(window.windowIcon().pixmap(32, 32).toImage(), quillonIcon().pixmap(32, 32).toImage());

    window.show();
    // Ctrl+S is a window shortcut and fires only in the active window, so being visible is not
    // enough.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    typeAtEnd(window, QStringLiteral("'done"));
    QVERIFY(window.isModified());
    QTest::keyClick(window.editor(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!window.isModified());
    QCOMPARE(fileBytes(m_path), after);
}

// The script is coloured once the window shows, yet the file is not
// modified, the title shows no change and there is nothing to undo.
void TestNotepad::highlightingIsNoChange()
{
    QVERIFY(writeFileBytes(m_path, "<SCRIPT RunAt=Server Language=VBScript>\r\n"
                                   "Dim x ' count\r\nx = \"a\" & 1\r\n</SCRIPT>\r\n"));
    NotepadWindow window(m_path);
    QVERIFY(window.load());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets work that was queued when the window was shown run before the colours are checked.
    QCoreApplication::processEvents();

    // Syntax colours sit in the block's layout and not in the document's own character formats.
    // That is how text can be coloured without a change or an undo step.
    QVERIFY(!window.editor()->document()->firstBlock().layout()->formats().isEmpty());
    QVERIFY(!window.isModified());
    QVERIFY(!window.isWindowModified());
    QVERIFY(!window.editor()->document()->isUndoAvailable());
    // Colouring must not move the caret either.
    QCOMPARE(window.editor()->textCursor().position(), 0);
}

void TestNotepad::scriptsAreChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("checked");
    // An If without its End If gives exactly one error, and each row uses this same piece.
    const QByteArray openIf = "If x Then\r\n  y = 1\r\n";
    QTest::newRow("a .vbs file") << "Broken.vbs" << openIf << true;
    QTest::newRow("a .VBS file") << "BROKEN.VBS" << openIf << true;
    // What Quillon's editor round trip writes: the agent's name and .txt.
    QTest::newRow("an agent's script in a .txt file")
        << "Auto Reply.txt"
        << QByteArray("<SCRIPT RunAt=Server Language=VBScript>\r\n") + openIf
               + "</SCRIPT>\r\n"
        << true;
    // The same broken text as in the .vbs rows, but with neither that suffix nor a SCRIPT tag, so
    // it is left unchecked.
    QTest::newRow("other text") << "notes.txt" << openIf << false;
}

void TestNotepad::scriptsAreChecked()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, checked);
    // Does not use m_path, because the file name is part of what decides about the check.
    const QString path = m_dir.filePath(name);
    QVERIFY(writeFileBytes(path, content));
    NotepadWindow window(path);
    QVERIFY(window.load());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The indicator exists in either case and is only hidden when nothing is checked, so it must
    // be found even for notes.txt.
    auto *indicator = window.findChild<FindingsIndicator *>(QStringLiteral("pnlFindings"));
    QVERIFY(indicator);
    QCOMPARE(indicator->isVisible(), checked);
    // The one extra selection is the mark on the finding in the text.
    QCOMPARE(window.editor()->extraSelections().size(), checked ? 1 : 0);
    if (checked)
        QCOMPARE(indicator->text(), QStringLiteral("1 error"));
    // Checking changes nothing that could be saved.
    QVERIFY(!window.isModified());
    QVERIFY(!window.editor()->document()->isUndoAvailable());

    // The key goes to the finding where there is one.
    window.editor()->moveCursor(QTextCursor::End);
    // Starts from the end so that a jump shows. In the .txt script "If x" stands at 40, behind a
    // tag line of 39 characters and its line end; in the .vbs files it is at 0. In notes.txt the
    // caret stays at 18, the end.
    QTest::keyClick(window.editor(), Qt::Key_E, Qt::ControlModifier);
    const int expected = checked ? int(window.editor()->toPlainText().indexOf(QStringLiteral("If x")))
                                 : int(window.editor()->toPlainText().size());
    QCOMPARE(window.editor()->textCursor().position(), expected);
    QVERIFY(!window.isModified());
}

void TestNotepad::closeWithChanges_data()
{
    // The answer travels as an int, and the test casts it back to the enum.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("onDisk");

    QTest::newRow("Yes saves and closes")
        << int(NotepadWindow::CloseAnswer::Save) << true << QByteArray("old new");
    QTest::newRow("No closes without saving")
        << int(NotepadWindow::CloseAnswer::Discard) << true << QByteArray("old");
    QTest::newRow("Cancel keeps the window")
        << int(NotepadWindow::CloseAnswer::Cancel) << false << QByteArray("old");
}

void TestNotepad::closeWithChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QByteArray, onDisk);

    QVERIFY(writeFileBytes(m_path, "old"));
    NotepadWindow window(m_path);
    QVERIFY(window.load());
    QStringList asked;
    // Replaces the message box, which would wait for a click, and notes what would have been
    // asked.
    window.setSaveQuestion([&](const QString &name) {
        asked << kSaveChangesQuestion.arg(name);
        return static_cast<NotepadWindow::CloseAnswer>(answer);
    });
    window.show();
    typeAtEnd(window, QStringLiteral(" new"));

    // close() returns false when the window refuses, which is what Cancel has to bring about.
    QCOMPARE(window.close(), closed);
    // A list with one entry also proves that the question came just once.
    QCOMPARE(asked, QStringList{QStringLiteral("Do you want to save changes to %1?")
                                    .arg(QFileInfo(m_path).fileName())});
    QCOMPARE(window.isVisible(), !closed);
    QCOMPARE(fileBytes(m_path), onDisk);
}

void TestNotepad::closeWithoutChangesAsksNothing()
{
    QVERIFY(writeFileBytes(m_path, "old"));
    NotepadWindow window(m_path);
    QVERIFY(window.load());
    int asked = 0;
    window.setSaveQuestion([&](const QString &) {
        ++asked;
        // Cancel makes a wrong question show twice: in the count and in a window that stays open.
        return NotepadWindow::CloseAnswer::Cancel;
    });
    window.show();
    // Typing and undoing leaves nothing to save.
    typeAtEnd(window, QStringLiteral("x"));
    // Undo brings the document back to the state it was loaded in, which Qt again counts as
    // unmodified.
    window.editor()->undo();
    QVERIFY(window.close());
    QCOMPARE(asked, 0);
    QCOMPARE(fileBytes(m_path), QByteArray("old"));
}

void TestNotepad::failedSaveKeepsWindowOpen()
{
    // The file's directory is a plain file: nothing can be saved there.
    const QString blocker = m_dir.filePath(QStringLiteral("not-a-dir"));
    QVERIFY(writeFileBytes(blocker, "x"));
    NotepadWindow window(blocker + QStringLiteral("/Auto Reply.txt"));
    // The path cannot exist below a plain file, so it opens like a missing file, empty; the
    // trouble starts only with the save.
    QVERIFY(window.load());
    QStringList errors;
    window.setErrorReport([&](const QString &message) { errors << message; });
    window.setSaveQuestion([](const QString &) { return NotepadWindow::CloseAnswer::Save; });
    window.show();
    typeAtEnd(window, QStringLiteral("text"));

    // The answer is Save, but as the save fails, the window must refuse to close or the text would
    // be lost.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY(window.isModified());
    // One failure gives one report, not one from the save and another from the close.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("Cannot save Auto Reply.txt")),
             qPrintable(errors.first()));
    QCOMPARE(window.text(), QStringLiteral("text"));
    // Discard lets the window go without a further attempt to save.
    window.setSaveQuestion([](const QString &) { return NotepadWindow::CloseAnswer::Discard; });
    QVERIFY(window.close());
}

void TestNotepad::questionBoxAsShown()
{
    QVERIFY(writeFileBytes(m_path, "old"));
    NotepadWindow window(m_path);
    QVERIFY(window.load());
    window.show();
    typeAtEnd(window, QStringLiteral(" new"));

    QString text;
    int buttons = 0;
    int defaultButton = 0;
    // No save question is set here, so the real box appears. close() blocks while it is open,
    // hence the handler has to be in place beforehand; its click on Yes lets close() go on.
    ModalDriver::whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        QVERIFY(box);
        text = box->text();
        buttons = int(box->standardButtons());
        defaultButton = int(box->standardButton(box->defaultButton()));
        box->button(QMessageBox::Yes)->click();
    });
    QVERIFY(window.close());
    QCOMPARE(text, QStringLiteral("Do you want to save changes to %1?")
                       .arg(QFileInfo(m_path).fileName()));
    // The standard buttons are bit flags, so this checks exactly these three but not their order.
    QCOMPARE(buttons, int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
    QCOMPARE(defaultButton, int(QMessageBox::Yes));
    QCOMPARE(fileBytes(m_path), QByteArray("old new"));
}

void TestNotepad::unreadableFileIsNotOpened()
{
    // Saving over a file we could not read would destroy it.
    NotepadWindow window(m_dir.path());
    QVERIFY(!window.load());
    QVERIFY(!window.errorString().isEmpty());
}

void TestNotepad::fileThatIsNoFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a device node") << "device";
}

void TestNotepad::fileThatIsNoFileIsLeftAlone()
{
    // Opening a FIFO for reading would wait for a writer for good; saving
    // would put a regular file where the FIFO or the link was.
    QFETCH(QString, kind);
    // Derived from m_path, so the FIFO and the device node get different names in the shared
    // directory.
    const QString other = m_dir.filePath(QStringLiteral("node-") + QFileInfo(m_path).baseName());
    if (kind == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(other).constData(), 0600) == 0);
    } else {
        QString whyNot;
        // Making a device node takes rights the test may not have; then the row is skipped with
        // the reason and does not fail.
        if (!makeNullDeviceNode(other, &whyNot))
            QSKIP(qPrintable(whyNot));
    }
    // In both rows m_path is a link and the node lies behind it, so one set of checks serves both.
    QVERIFY(QFile::link(other, m_path));
    // Taken before the first attempt and compared at the end, to show that neither loading nor
    // saving changed the node.
    const QString before = entryDescription(other);

    NotepadWindow opened(m_path);
    QVERIFY(!opened.load());
    QCOMPARE(opened.errorString(), QStringLiteral("Path/File access error"));

    // Put there after the file was opened.
    QVERIFY(QFile::remove(m_path));
    QVERIFY(writeFileBytes(m_path, "old"));
    NotepadWindow window(m_path);
    QVERIFY(window.load());
    // The window has loaded a regular file by now. Swapping the link in behind its back shows that
    // save() looks at the path again and does not rely on what load() found.
    QVERIFY(QFile::remove(m_path));
    QVERIFY(QFile::link(other, m_path));
    QStringList errors;
    window.setErrorReport([&](const QString &message) { errors << message; });
    typeAtEnd(window, QStringLiteral(" new"));
    QVERIFY(!window.save());
    QCOMPARE(errors, QStringList{kCannotSave.arg(QFileInfo(m_path).fileName(),
                                                 QStringLiteral("Path/File access error"))});
    QCOMPARE(entryDescription(other), before);
    // A save that writes a new file and renames it over the path would have replaced the link
    // itself.
    QVERIFY(QFileInfo(m_path).isSymLink());
}

void TestNotepad::programOpensEditsSavesAndExits()
{
    QVERIFY(writeFileBytes(m_path, "line one\r\n"));
    bool edited = false;
    // runNotepad() does not return before the window is closed, so the user's part has to come
    // from a timer inside its event loop.
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, this, [&] {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            auto *pad = qobject_cast<NotepadWindow *>(w);
            // Ctrl+S is the window's shortcut: it fires only once the
            // window is active, which a loaded machine may take a while to
            // make it (typing before would leave the file unsaved and the
            // close asking).
            if (!pad || !pad->isVisible() || !pad->isActiveWindow())
                continue;
            // Stopped before typing, so that no later tick can edit the window a second time.
            driver.stop();
            typeAtEnd(*pad, QStringLiteral("line two"));
            QTest::keyClick(pad->editor(), Qt::Key_S, Qt::ControlModifier);
            edited = true;
            // Closing the last window ends the program. The save just before it means no question
            // is asked.
            pad->close();
            return;
        }
    });
    driver.start();
    QCOMPARE(runNotepad({m_path}), 0);
    // Without this check, a program that ended at once with 0 would be told apart only by the
    // file's content.
    QVERIFY(edited);
    QCOMPARE(fileBytes(m_path), QByteArray("line one\r\nline two"));
}

void TestNotepad::programNeedsOneFile()
{
    // The real program, found where RunAndWait looks first.
    const QString program = findProgram(QStringLiteral("notepad"));
    // The program must be the one beside the test binary, not another "notepad" from the search
    // path.
    QCOMPARE(program,
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("notepad")));
    QProcess process;
    process.start(program, {});
    // Ten seconds at most, so a program that opened a window by mistake fails the test and does
    // not hang it.
    QVERIFY(process.waitForFinished(10000));
    // 2 is the code for wrong arguments, and the message below must be the only thing on the error
    // stream.
    QCOMPARE(process.exitCode(), 2);
    QCOMPARE(process.readAllStandardError(), QByteArray("notepad: notepad needs a FILE; try \"notepad --help\".\n"));
}

// These tests show widgets, so they need the full QApplication that QTEST_MAIN creates.
QTEST_MAIN(TestNotepad)
#include "tst_notepad.moc"
