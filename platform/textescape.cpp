// SPDX-License-Identifier: Apache-2.0
// Backslash escapes, written and read.
#include "platform/textescape.h"

namespace quillon {

namespace {

// Turns text into a one-line form with backslash escapes and parses it back. Both directions work
// on single UTF-16 units, so a surrogate pair passes through as two ordinary units. escapeText
// writes four digits after \x, which is also the most unescapeText reads, so a hex digit that
// follows in the text is not taken into the number. hexValue gives a digit's value in either case,
// and its -1 ends the run of digits.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString escapeText(QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case 0:
            out += QStringLiteral("\\0");
            break;
        default:
            // U+001B becomes \x001B: the fixed "00", then 0x1B >> 4 = 1 and 0x1B & 0xF = 11, the
            // "B". Two fixed zeros are enough because no value here exceeds 0x7F.
            if (u < 0x20 || u == 0x7F) {
                out += QStringLiteral("\\x00");
                out += QLatin1Char(hex[u >> 4]);
                out += QLatin1Char(hex[u & 0xF]);
            } else {
                out += c;
            }
        }
    }
    return out;
}

bool unescapeText(QStringView text, QString &out)
{
    // `text` must not be a view of `out`, which is emptied before the first character is read.
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i == text.size())
            return false;
        const QChar e = text.at(i);
        switch (e.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case '0':
            out += QChar(0);
            break;
        case 'x': {
            int value = 0;
            int digits = 0;
            // At most four digits are taken: \x00412 gives "A" (0x41) and leaves the "2" as text.
            // The index stops on the last digit, and the for loop steps past it.
            while (digits < 4 && i + 1 < text.size() && hexValue(text.at(i + 1)) >= 0) {
                value = value * 16 + hexValue(text.at(++i));
                ++digits;
            }
            if (digits == 0)
                return false;
            out += QChar(char16_t(value));
            break;
        }
        default:
            out += e;
        }
    }
    return true;
}

} // namespace quillon
