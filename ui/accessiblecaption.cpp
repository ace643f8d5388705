// SPDX-License-Identifier: Apache-2.0
// Captions as screen readers say them.
#include "ui/accessiblecaption.h"

namespace quillon {

QString accessibleCaption(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption.at(i);
        if (c == QLatin1Char('&')) {
            // "&&" stands for one ampersand; a lone one marks the access key.
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                out += caption.at(++i);
            continue;
        }
        out += c;
    }
    out = out.trimmed();
    if (out.endsWith(QLatin1Char(':')))
        out.chop(1);
    return out.trimmed();
}

} // namespace quillon
