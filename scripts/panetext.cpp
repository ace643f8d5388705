// The preview's text, unchanged but for its line ends.
#include "scripts/panetext.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace quillon {

QString paneText(const QPlainTextEdit &pane, bool crLf)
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
    if (crLf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace quillon
