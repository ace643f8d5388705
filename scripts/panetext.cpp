// SPDX-License-Identifier: Apache-2.0
// The preview's text, unchanged, with the line ends it was loaded with.
#include "scripts/panetext.h"

#include "textedit/lineends.h"
#include "ui/scriptdocument.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace quillon {

// Reads the pane's text raw, turns Qt's paragraph and line separators into line feeds, and for
// writing back has restoreLineEnds() put in the line ends of the script the pane was filled from.
// Each separator is replaced one for one, so offsets in paneText() equal document positions.
QString paneText(const QPlainTextEdit &pane)
{
    QString text = pane.document()->toRawText();
    for (QChar &ch : text) {
        switch (ch.unicode()) {
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            ch = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return text;
}

QString paneScript(const QPlainTextEdit &pane, const QString &loaded)
{
    return restoreLineEnds(loaded, paneText(pane));
}

QString paneScript(const ScriptDocument &document)
{
    const QPlainTextEdit *pane = document.pane();
    return pane ? paneScript(*pane, document.savedScript()) : QString();
}

} // namespace quillon
