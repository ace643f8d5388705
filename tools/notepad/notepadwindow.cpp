// SPDX-License-Identifier: Apache-2.0
// NotepadWindow. Files come from Quillon's editor round trip (8-bit text with
// CR LF line ends) or from anywhere else; a file is decoded as UTF-8 when it
// is valid UTF-8, else as Latin-1, and written back the same way and with
// each line's own line end, so that an edit changes only what the user
// changed.
#include "tools/notepad/notepadwindow.h"

#include "platform/os/safefile.h"
#include "textedit/lineends.h"
#include "textedit/scriptchecking.h"
#include "textedit/vbscripthighlighter.h"
#include "ui/programicon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextDocument>

#include <cstdio>
#include <limits>

namespace quillon {

namespace {

// Runs a one-file editor window from opening to closing. runNotepad builds the window, calls
// load() before showing it and enters the event loop, after which the Save action and the close
// event lead to save(). load() leaves two things that save() depends on: m_loaded, the text with
// its original line ends, and m_latin1, the encoding it was read in. The document's modified flag
// decides whether closing asks a question.
bool fitsLatin1(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

} // namespace

NotepadWindow::NotepadWindow(const QString &path, QWidget *parent)
    : QMainWindow(parent)
    , m_path(path)
    , m_editor(new QPlainTextEdit(this))
    , m_checking(new ScriptChecking(m_editor))
    , m_save(new QAction(tr("&Save"), this))
{
    setObjectName(QStringLiteral("frmNotepad"));
    setWindowIcon(quillonIcon());
    m_editor->setObjectName(QStringLiteral("txtText"));
    m_editor->setAccessibleName(tr("Text"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(m_editor);
    // The pointer is not kept because the highlighter is a child of the editor and is deleted with
    // it.
    new VbScriptHighlighter(m_editor->document(), m_editor);

    m_save->setObjectName(QStringLiteral("mnuFileSave"));
    m_save->setShortcut(QKeySequence::Save);
    connect(m_save, &QAction::triggered, this, [this] { save(); });
    auto *exit = new QAction(tr("E&xit"), this);
    exit->setObjectName(QStringLiteral("mnuFileExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(m_save);
    file->addSeparator();
    file->addAction(exit);

    statusBar()->addPermanentWidget(new FindingsIndicator(*m_checking));
    auto *nextFinding = new QAction(this);
    nextFinding->setObjectName(QStringLiteral("keyNextFinding"));
    nextFinding->setShortcut(nextFindingKey());
    // The action is in no menu, so it must be added to the window itself for its shortcut to work.
    addAction(nextFinding);
    connect(nextFinding, &QAction::triggered, this, [this] {
        if (!m_checking->goToNextFinding())
            QApplication::beep();
    });

    // Qt shows the [*] as an asterisk while the window is marked modified and hides it otherwise;
    // the connection below passes the document's flag on to the window.
    setWindowTitle(fileName() + QStringLiteral("[*] - ") + kNotepadName);
    connect(m_editor->document(), &QTextDocument::modificationChanged, this,
            &QWidget::setWindowModified);
    resize(640, 480);
}

QString NotepadWindow::fileName() const
{
    return QFileInfo(m_path).fileName();
}

// On failure m_error holds the reason and the editor is left untouched. A status that is none of
// the three tested here leaves the text empty and still succeeds, so the window opens with an
// empty editor.
bool NotepadWindow::load()
{
    QString text;
    // Read without blocking on a FIFO or reading a device: a file that is
    // none is refused like one we cannot read.
    const FileContents file = readRegularFile(m_path, std::numeric_limits<qint64>::max());
    if (file.status == FileContents::Status::NotAFile) {
        m_error = fileError(fileerr::PathFileAccess).description;
        return false;
    }
    if (file.status == FileContents::Status::Unreadable) {
        m_error = file.problem;
        return false;
    }
    if (file.status == FileContents::Status::Ok) {
        const QByteArray &bytes = file.bytes;
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(bytes);
        // hasError() is meaningful only after the decoding above has run. A byte E9 followed by a
        // blank, for example, is an error in UTF-8 and is read again as Latin-1, where each byte
        // is a character.
        m_latin1 = utf8.hasError();
        if (m_latin1)
            text = QString::fromLatin1(bytes);
    }
    // Kept as read, because the text taken back from the editor has only LF line ends and save()
    // needs the original ones to restore them.
    m_loaded = text;
    m_editor->setPlainText(text);
    m_editor->document()->setModified(false);
    // The suffix matches in any case, so LOGIN.VBS is checked too.
    m_checking->setEnabled(m_path.endsWith(QLatin1String(".vbs"), Qt::CaseInsensitive)
                           || hasScriptTag(text));
    return true;
}

QString NotepadWindow::text() const
{
    // toPlainText() would turn non-breaking spaces into blanks.
    QString raw = m_editor->document()->toRawText();
    // The raw text separates paragraphs with U+2029 and breaks within a paragraph with U+2028;
    // both become LF.
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return raw;
}

bool NotepadWindow::isModified() const
{
    return m_editor->document()->isModified();
}

bool NotepadWindow::save()
{
    const QString content = restoreLineEnds(m_loaded, text());
    // A Latin-1 file that gains a character above U+00FF, such as the euro sign U+20AC, is written
    // wholly as UTF-8. m_latin1 stays set, so once that character is gone the next save is Latin-1
    // again.
    const QByteArray bytes =
        m_latin1 && fitsLatin1(content) ? content.toLatin1() : content.toUtf8();

    // A failed save returns before m_loaded and the modified flag change, so the edits still count
    // as unsaved.
    if (const auto error = saveFileSafely(m_path, bytes)) {
        m_error = error->description;
        reportError(kCannotSave.arg(fileName(), m_error));
        return false;
    }
    // The text just written is the one against which the next save restores line ends.
    m_loaded = content;
    m_editor->document()->setModified(false);
    return true;
}

NotepadWindow::CloseAnswer NotepadWindow::askSaveChanges()
{
    // A handler that has been set answers in place of the message box.
    if (m_question)
        return m_question(fileName());
    const auto answer = QMessageBox::question(this, kNotepadName,
                                              kSaveChangesQuestion.arg(fileName()),
                                              QMessageBox::Yes | QMessageBox::No
                                                  | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    switch (answer) {
    case QMessageBox::Yes:
        return CloseAnswer::Save;
    case QMessageBox::No:
        return CloseAnswer::Discard;
    // Anything but Yes or No, including dismissing the box, keeps the window open.
    default:
        return CloseAnswer::Cancel;
    }
}

void NotepadWindow::reportError(const QString &message)
{
    if (m_report)
        m_report(message);
    else
        QMessageBox::critical(this, kNotepadName, message);
}

void NotepadWindow::closeEvent(QCloseEvent *event)
{
    if (isModified()) {
        switch (askSaveChanges()) {
        case CloseAnswer::Save:
            // If saving fails the close is called off, since going on would lose the edits.
            if (!save()) {
                event->ignore();
                return;
            }
            break;
        case CloseAnswer::Discard:
            break;
        case CloseAnswer::Cancel:
            event->ignore();
            return;
        }
    }
    event->accept();
}

// Returns 2 for wrong arguments, 1 when the file cannot be opened, and otherwise the event loop's
// result.
int runNotepad(const QStringList &arguments)
{
    if (arguments.size() != 1 || arguments.first().isEmpty()) {
        std::fputs("usage: notepad FILE\n", stderr);
        return 2;
    }
    // The window lives on the stack, so it stays alive until exec() returns.
    NotepadWindow window(arguments.first());
    window.setAttribute(Qt::WA_QuitOnClose);
    if (!window.load()) {
        // The box has no parent because the window has not been shown yet.
        QMessageBox::critical(nullptr, kNotepadName,
                              kCannotOpen.arg(window.fileName(), window.errorString()));
        return 1;
    }
    window.show();
    return QApplication::exec();
}

} // namespace quillon
