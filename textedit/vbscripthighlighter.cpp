// SPDX-License-Identifier: Apache-2.0
// The script highlighter and its palette-derived colours.
#include "textedit/vbscripthighlighter.h"

#include "textedit/vbscript/vbscriptspans.h"

#include <QEvent>
#include <QPalette>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

constexpr double kReadableContrast = 4.5;

double luminance(const QColor &colour)
{
    const auto channel = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF())
           + 0.0722 * channel(rgb.blueF());
}

} // namespace

// A hue at a lightness suited to the base, then moved towards black or white
// (whichever the base contrasts with more) until it reads well.
QColor readableOn(const QColor &base, int hue, double saturation)
{
    const bool darkBase = luminance(base) < 0.18;
    double lightness = darkBase ? 0.72 : 0.32;
    const double step = darkBase ? 0.02 : -0.02;
    QColor colour = QColor::fromHslF(hue / 360.0, saturation, lightness);
    while (contrastRatio(colour, base) < kReadableContrast && lightness > 0.0
           && lightness < 1.0) {
        lightness = std::clamp(lightness + step, 0.0, 1.0);
        colour = QColor::fromHslF(hue / 360.0, saturation, lightness);
    }
    return colour;
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ScriptColours scriptColours(const QPalette &palette)
{
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    ScriptColours colours;
    colours.keyword = readableOn(base, 220, 0.85); // blue
    colours.string = readableOn(base, 0, 0.75);    // red
    colours.comment = readableOn(base, 120, 0.55); // green
    colours.number = readableOn(base, 280, 0.60);  // purple
    colours.marker = readableOn(base, 30, 0.90);   // brown on light, orange on dark
    return colours;
}

VbScriptHighlighter::VbScriptHighlighter(QTextDocument *document, QWidget *editor)
    : QSyntaxHighlighter(editor), m_editor(editor)
{
    takeColours();
    m_plain = editor->property("readOnly").toBool();
    editor->installEventFilter(this);
    setDocument(document);
}

void VbScriptHighlighter::takeColours()
{
    const ScriptColours colours = scriptColours(m_editor->palette());
    m_keyword.setForeground(colours.keyword);
    m_keyword.setFontWeight(QFont::Bold);
    m_string.setForeground(colours.string);
    m_comment.setForeground(colours.comment);
    m_comment.setFontItalic(true);
    m_number.setForeground(colours.number);
    m_marker.setForeground(colours.marker);
    m_marker.setFontWeight(QFont::Bold);
}

// QSyntaxHighlighter colours a whole document inside an edit block, and the
// document reports the end of that block as a change of its contents: the
// editor's textChanged fires as if the user had typed. Nothing but formats
// changes then, so the document stays silent, and a listener to textChanged
// hears of edits only. (The preview's changed flag does not rely on this:
// it follows changes of the characters, textedit/textedits.h.) Colouring
// after a real edit runs inside that edit's own notification and needs no
// such care.
void VbScriptHighlighter::rehighlight()
{
    const QSignalBlocker quiet(document());
    QSyntaxHighlighter::rehighlight();
}

bool VbScriptHighlighter::event(QEvent *event)
{
    // Attaching to a document queues a whole-document colouring.
    if (event->type() == QEvent::MetaCall && document()) {
        const QSignalBlocker quiet(document());
        return QSyntaxHighlighter::event(event);
    }
    return QSyntaxHighlighter::event(event);
}

bool VbScriptHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        switch (event->type()) {
        case QEvent::PaletteChange:
            takeColours();
            rehighlight();
            break;
        case QEvent::ReadOnlyChange: {
            const bool plain = m_editor->property("readOnly").toBool();
            if (plain != m_plain) {
                m_plain = plain;
                rehighlight();
            }
            break;
        }
        default:
            break;
        }
    }
    return QSyntaxHighlighter::eventFilter(watched, event);
}

void VbScriptHighlighter::highlightBlock(const QString &text)
{
    if (m_plain)
        return;
    for (const ScriptSpan &span : scriptSpans(text)) {
        const QTextCharFormat *format = nullptr;
        switch (span.kind) {
        case ScriptSpan::Kind::Keyword:
            format = &m_keyword;
            break;
        case ScriptSpan::Kind::String:
            format = &m_string;
            break;
        case ScriptSpan::Kind::Comment:
            format = &m_comment;
            break;
        case ScriptSpan::Kind::Number:
            format = &m_number;
            break;
        case ScriptSpan::Kind::Marker:
            format = &m_marker;
            break;
        }
        setFormat(int(span.start), int(span.length), *format);
    }
}

} // namespace quillon
