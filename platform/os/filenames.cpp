// SPDX-License-Identifier: Apache-2.0
// File names built from agent names: the characters a path cannot hold
// become blanks, one for one, so the name keeps its length and its look.
#include "platform/os/filenames.h"

namespace quillon {

QString BlankOutChar(const QString &text, QChar ch)
{
    QString out = text;
    for (QChar &c : out) {
        if (c == ch)
            c = QLatin1Char(' ');
    }
    return out;
}

QString CleanFileName(const QString &text)
{
    static const QChar unsafe[] = {QLatin1Char(':'), QLatin1Char('/'), QLatin1Char('\\'),
                                   QLatin1Char('>'), QLatin1Char('<'), QLatin1Char('|')};
    QString out = text;
    for (const QChar ch : unsafe)
        out = BlankOutChar(out, ch);
    return out;
}

} // namespace quillon
