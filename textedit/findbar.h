// SPDX-License-Identifier: Apache-2.0
// The find bar inside a plain-text editor: a find field with case and
// whole-word options, and a replace row. It only reads its fields and moves
// the editor's cursor; the searching is DocumentSearch's. It sits over the
// editor's top right corner and follows its size.
#pragma once

#include "textedit/textsearch.h"

#include <QFrame>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace quillon {

inline const QString kFindNotFound = QStringLiteral("Not found");
// %1: how many.
inline const QString kFindReplacedCount = QStringLiteral("%1 replaced");

class FindBar : public QFrame
{
    Q_OBJECT
public:
    explicit FindBar(QPlainTextEdit &editor);

    // Shows the bar with the editor's selected text (a part of one line) to
    // find, the replace row only when asked, and the focus in the find field.
    void open(bool withReplace);
    void findNext();
    void findPrevious();
    void replace();
    void replaceAll();
    // Hides the bar and gives the focus back to the editor.
    void close();

    QLineEdit *findField() const { return m_find; }
    QLineEdit *replaceField() const { return m_replace; }
    QCheckBox *matchCase() const { return m_matchCase; }
    QCheckBox *wholeWord() const { return m_wholeWord; }
    QString status() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    SearchOptions options(bool backward) const;
    void find(bool backward);
    void showMatch(const QTextCursor &match);
    void place();
    void updateEnabled();

    QPlainTextEdit &m_editor;
    QLineEdit *m_find;
    QLineEdit *m_replace;
    QCheckBox *m_matchCase;
    QCheckBox *m_wholeWord;
    QPushButton *m_next;
    QPushButton *m_previous;
    QPushButton *m_replaceOne;
    QPushButton *m_replaceAll;
    QToolButton *m_close;
    QLabel *m_replaceLabel;
    QLabel *m_status;
};

} // namespace quillon
