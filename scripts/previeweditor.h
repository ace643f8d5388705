// SPDX-License-Identifier: Apache-2.0
// The preview pane as the program's script editor: the Edit menu's
// commands, the font commands of the View menu, what the pane does when it
// gets or loses the focus and when keys or mouse buttons come up in it, its
// highlighting and its find bar. Installed as an event filter on the pane,
// its viewport and the find bar's fields.
#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QPlainTextEdit;

namespace quillon {

class FindBar;
class MainView;
class ScriptSaver;

class PreviewEditor : public QObject
{
    Q_OBJECT
public:
    PreviewEditor(MainView &view, ScriptSaver &saver, QObject *parent = nullptr);

    // Watches the pane's focus, keys and mouse.
    void install();

    void editMenuOpening();
    void Undo();
    void Cut();
    void Copy();
    void Paste();
    void SelectAll();
    void TimeDate();
    void SetFont();
    void DecreaseFontSize();
    void IncreaseFontSize();
    // The find bar, without or with its replace row.
    void Find();
    void Replace();

    // Asked when the user moves the tree's selection off the agent whose
    // changed text the pane holds. After the user chose to keep the text
    // unsaved rather than overwrite someone else's change, the move is
    // refused: at once when that choice was made for this very move (the
    // pane lost the focus to the click), else after asking again through
    // another save. Any other move goes on as it always did.
    bool mayLeaveAgent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *pane() const;
    bool previewShown() const;
    bool agentSelected() const;
    void setFontSize(double size);
    void gotFocus();
    void lostFocus();
    void keyReleased(const QKeyEvent &event);
    bool menuShortcut(const QKeyEvent &event) const;
    bool inPane(const QObject *object) const;
    void openFindBar(bool withReplace);

    MainView &m_view;
    ScriptSaver &m_saver;
    // Kept from install(): events still arrive while the window is being
    // destroyed, when the view can no longer be asked for its pane.
    QPointer<QPlainTextEdit> m_pane;
    // Made on first use, as a child of the pane.
    QPointer<FindBar> m_findBar;
    // The save that ran as the pane lost the focus kept the text unsaved;
    // true until the event that moved the focus has been handled.
    bool m_keptJustNow = false;
};

} // namespace quillon
