// SPDX-License-Identifier: Apache-2.0
// The preview pane's editing commands and events.
#include "scripts/previeweditor.h"

#include "browse/keyedtree.h"
#include "grids/fontsteps.h"
#include "platform/generaldate.h"
#include "platform/prompter.h"
#include "scripts/linestatus.h"
#include "scripts/menufontsteps.h"
#include "scripts/scriptsaver.h"
#include "textedit/findbar.h"
#include "textedit/vbscripthighlighter.h"
#include "ui/commandnames.h"
#include "ui/mainview.h"
#include "ui/nodekinds.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolButton>

namespace quillon {

namespace {

// Focus that moves to a menu, to the menu bar or to another window does not
// leave the pane for another control, so it is neither a loss nor a gain.
bool leavesOrEntersPane(const QFocusEvent &event)
{
    switch (event.reason()) {
    case Qt::PopupFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

QString selectedPlainText(const QPlainTextEdit &pane)
{
    return pane.textCursor().selection().toPlainText();
}

void replaceSelection(QPlainTextEdit &pane, const QString &text)
{
    QTextCursor cursor = pane.textCursor();
    cursor.insertText(text);
    pane.setTextCursor(cursor);
}

} // namespace

PreviewEditor::PreviewEditor(MainView &view, ScriptSaver &saver, QObject *parent)
    : QObject(parent), m_view(view), m_saver(saver)
{
}

void PreviewEditor::install()
{
    m_pane = m_view.preview();
    m_pane->installEventFilter(this);
    m_pane->viewport()->installEventFilter(this);
    new VbScriptHighlighter(m_pane->document(), m_pane);
}

void PreviewEditor::Find()
{
    openFindBar(false);
}

void PreviewEditor::Replace()
{
    openFindBar(true);
}

void PreviewEditor::openFindBar(bool withReplace)
{
    // As the selection switches Find and Replace: for an agent's script
    // only, and only where it can be seen.
    if (!m_pane || !agentSelected() || !previewShown())
        return;
    if (!m_findBar) {
        m_findBar = new FindBar(*m_pane);
        // The bar is part of the pane: focus moving between them neither
        // leaves nor enters it, and leaving the bar for another control
        // leaves the pane.
        for (QWidget *child : m_findBar->findChildren<QWidget *>()) {
            if (child->focusPolicy() != Qt::NoFocus)
                child->installEventFilter(this);
        }
    }
    m_findBar->open(withReplace);
}

bool PreviewEditor::inPane(const QObject *object) const
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && m_pane && (widget == m_pane || m_pane->isAncestorOf(widget));
}

QPlainTextEdit *PreviewEditor::pane() const
{
    return m_pane ? m_pane.data() : m_view.preview();
}

bool PreviewEditor::previewShown() const
{
    const QAction *item = m_view.menuItem(cmd::mnuViewPreview);
    return !item || item->isChecked();
}

bool PreviewEditor::agentSelected() const
{
    KeyedTree *tree = m_view.tree();
    return node::isAgent(tree->image(tree->selectedKey()));
}

void PreviewEditor::editMenuOpening()
{
    if (QAction *undo = m_view.menuItem(cmd::mnuEditUndo))
        undo->setEnabled(pane()->document()->isUndoAvailable());
}

void PreviewEditor::Undo()
{
    pane()->undo();
}

// The help text a locked pane shows is no script: the commands may copy it
// but never change it, so no save is ever tried on a folder.
void PreviewEditor::Cut()
{
    Copy();
    if (!pane()->isReadOnly())
        replaceSelection(*pane(), QString());
}

void PreviewEditor::Copy()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    const QString text = selectedPlainText(*pane());
    if (!text.isEmpty())
        clipboard->setText(text);
}

void PreviewEditor::Paste()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (pane()->isReadOnly() || !data || !data->hasText())
        return;
    replaceSelection(*pane(), data->text());
}

void PreviewEditor::SelectAll()
{
    pane()->selectAll();
}

void PreviewEditor::TimeDate()
{
    if (!pane()->isReadOnly())
        replaceSelection(*pane(), generalDateText(QDateTime::currentDateTime()));
}

void PreviewEditor::SetFont()
{
    const QFont current = pane()->font();
    const FontChoice preset{current.family(), current.pointSizeF(), current.bold(),
                            current.italic()};
    const std::optional<FontChoice> chosen = prompter().font(preset);
    if (!chosen)
        return;
    QFont font = current;
    font.setFamily(chosen->name);
    if (chosen->size > 0)
        font.setPointSizeF(chosen->size);
    font.setBold(chosen->bold);
    font.setItalic(chosen->italic);
    pane()->setFont(font);
}

void PreviewEditor::setFontSize(double size)
{
    QFont font = pane()->font();
    font.setPointSizeF(size);
    pane()->setFont(font);
}

void PreviewEditor::DecreaseFontSize()
{
    if (const auto size = menuDecreasedSize(pane()->font().pointSizeF(), previewShown()))
        setFontSize(*size);
}

void PreviewEditor::IncreaseFontSize()
{
    if (const auto size = menuIncreasedSize(pane()->font().pointSizeF()))
        setFontSize(*size);
}

void PreviewEditor::gotFocus()
{
    m_view.setKeyPreview(false);
    if (agentSelected()) {
        if (QToolButton *button = m_view.toolButton(cmd::tbDateTime))
            button->setEnabled(true);
    }
    UpdateStatus(m_view);
}

bool PreviewEditor::mayLeaveAgent()
{
    if (!m_saver.keptUnsaved())
        return true;
    if (m_keptJustNow)
        return false;
    return m_saver.Save() != ScriptSaver::Outcome::KeptUnsaved;
}

void PreviewEditor::lostFocus()
{
    if (m_view.selection().blnPreviewDirty()
        && m_saver.Save() == ScriptSaver::Outcome::KeptUnsaved) {
        // A click in the tree moved the focus; the move it makes next is
        // this choice's to refuse.
        m_keptJustNow = true;
        QTimer::singleShot(0, this, [this] { m_keptJustNow = false; });
    }
    m_view.StatBar(QString());
    if (QToolButton *button = m_view.toolButton(cmd::tbDateTime))
        button->setEnabled(false);
    m_view.setKeyPreview(true);
}

void PreviewEditor::keyReleased(const QKeyEvent &event)
{
    UpdateStatus(m_view);
    FontKey key;
    switch (event.key()) {
    case Qt::Key_F6:
        key = FontKey::Decrease;
        break;
    case Qt::Key_F7:
        key = FontKey::Increase;
        break;
    default:
        return;
    }
    if (event.isAutoRepeat() || !previewShown())
        return;
    if (const auto size = steppedFontSize(key, pane()->font().pointSizeF()))
        setFontSize(*size);
}

// The Edit menu's shortcuts act on the pane through the menu commands, as
// their accelerators do, rather than through the pane's own key handling;
// a disabled command leaves the key to the pane.
bool PreviewEditor::menuShortcut(const QKeyEvent &event) const
{
    const QKeySequence pressed(event.keyCombination());
    for (const QString &name : {cmd::mnuEditUndo, cmd::mnuEditCut, cmd::mnuEditCopy,
                                cmd::mnuEditPaste, cmd::mnuEditSelectAll}) {
        const QAction *item = m_view.menuItem(name);
        if (item && item->isEnabled() && item->shortcuts().contains(pressed))
            return true;
    }
    return false;
}

bool PreviewEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A window that is closing hides first; what its pane sees after that
    // (the focus leaving as it is destroyed) is no user's doing.
    QPlainTextEdit *editor = m_pane;
    if (!editor || !editor->window()->isVisible())
        return false;
    if (watched == editor->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease)
            UpdateStatus(m_view);
        return false;
    }
    if (watched != editor) {
        if (!inPane(watched))
            return false;
        // One of the find bar's fields.
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            break;
        default:
            return false;
        }
    }

    switch (event->type()) {
    case QEvent::FocusIn:
        if (leavesOrEntersPane(static_cast<QFocusEvent &>(*event)))
            gotFocus();
        break;
    case QEvent::FocusOut: {
        // By now the focus widget is the one the focus went to.
        const QWidget *now = QApplication::focusWidget();
        const bool staysInPane = now && now != watched && inPane(now);
        if (!staysInPane && leavesOrEntersPane(static_cast<QFocusEvent &>(*event)))
            lostFocus();
        break;
    }
    case QEvent::ShortcutOverride:
        // Not handing the override to the pane lets the window's shortcut run.
        return menuShortcut(static_cast<QKeyEvent &>(*event));
    case QEvent::KeyPress: {
        const auto &key = static_cast<QKeyEvent &>(*event);
        // A locked pane shows a help text; typing must not change it. Tab
        // and Shift+Tab still move on to the next control.
        const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
        if (editor->isReadOnly() && !key.text().isEmpty() && !tab
            && !key.modifiers().testFlag(Qt::ControlModifier))
            return true;
        break;
    }
    case QEvent::KeyRelease:
        keyReleased(static_cast<QKeyEvent &>(*event));
        break;
    default:
        break;
    }
    return false;
}

} // namespace quillon
