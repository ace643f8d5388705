// SPDX-License-Identifier: Apache-2.0
// Colours an editor's VBScript as it is shown. Only the display changes:
// the text, its undo steps, the caret and the modified flag stay as the user
// left them. Follows the editor's palette, so the colours stay readable on
// light and dark backgrounds, and shows a read-only editor plain (the
// preview is locked while it shows help, which is no script).
#pragma once

#include <QColor>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QPalette;
class QWidget;

namespace quillon {

struct ScriptColours
{
    QColor keyword;
    QColor string;
    QColor comment;
    QColor number;
    QColor marker;
};

// The colours for text on `palette`'s base colour: the same hues on every
// palette, dark on a light base and light on a dark one, each with at least
// the contrast of normal body text (4.5 : 1) wherever the palette allows.
ScriptColours scriptColours(const QPalette &palette);

// The contrast ratio between two colours, 1 (none) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// `hue` (0 to 359) at `saturation` (0 to 1), dark on a light `base` and
// light on a dark one, with at least the contrast of body text where the
// base allows.
QColor readableOn(const QColor &base, int hue, double saturation);

class VbScriptHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    // `editor` shows `document`; its palette and read-only state are
    // followed. Parented to the editor.
    VbScriptHighlighter(QTextDocument *document, QWidget *editor);

    // Colours the whole document again without the document reporting a
    // change of its contents (QSyntaxHighlighter's own does report one).
    void rehighlight();

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void takeColours();

    QPointer<QWidget> m_editor;
    bool m_plain = false;
    QTextCharFormat m_keyword;
    QTextCharFormat m_string;
    QTextCharFormat m_comment;
    QTextCharFormat m_number;
    QTextCharFormat m_marker;
};

} // namespace quillon
