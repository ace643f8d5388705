// SPDX-License-Identifier: Apache-2.0
// UTF-8 through Qt's decoder (strict: one bad byte and the file is 8-bit);
// Windows-1252 through its table, which differs from Latin-1 only in the
// bytes 0x80 to 0x9F.
#include "platform/textencoding.h"

#include <QStringDecoder>

#include <array>

namespace quillon {

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The characters of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes exactly one UTF-16 unit, so the size is known beforehand. Byte 0x80 becomes
// U+20AC, while 0x81 stands for itself in the table and so survives a round trip.
QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = QChar(byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte));
    }
    return text;
}

// Gives nothing as soon as one character has no byte, so text is never written with replacements.
// U+2019 is entry 18 of the table and becomes 0x80 + 18 = 0x92. The halves of a surrogate pair are
// not in the table and fail too.
std::optional<QByteArray> toWindows1252(const QString &text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = char(u);
            continue;
        }
        int byte = -1;
        for (int i = 0; i < int(kHighControls.size()); ++i) {
            if (kHighControls[size_t(i)] == u) {
                byte = 0x80 + i;
                break;
            }
        }
        if (byte < 0)
            return std::nullopt;
        *out++ = char(byte);
    }
    return bytes;
}

} // namespace

DecodedText decodeScriptBytes(const QByteArray &bytes)
{
    const bool bom = bytes.startsWith(kUtf8Bom);
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of one kept for
    // a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work only when its result is turned into a QString, so the text has to be
    // stored before hasError() is asked.
    QString text = utf8.decode(bom ? QByteArrayView(bytes).sliced(kUtf8Bom.size())
                                   : QByteArrayView(bytes));
    if (!utf8.hasError())
        return {std::move(text), bom ? TextEncoding::Utf8WithBom : TextEncoding::Utf8};
    // Starts again from all the bytes, a byte-order mark included. A lone 0xE9 ends up here and is
    // read as U+00E9; plain ASCII never does and counts as UTF-8.
    return {fromWindows1252(bytes), TextEncoding::Windows1252};
}

// Only Windows-1252 can yield nothing.
std::optional<QByteArray> encodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8WithBom:
        return kUtf8Bom + text.toUtf8();
    case TextEncoding::Windows1252:
        return toWindows1252(text);
    }
    return text.toUtf8();
}

// The result does not tell which encoding was used; a caller that has to know uses encodeText().
QByteArray encodeTextOrUtf8(const QString &text, TextEncoding encoding)
{
    if (std::optional<QByteArray> bytes = encodeText(text, encoding))
        return *bytes;
    return text.toUtf8();
}

QString encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf8WithBom:
        return QStringLiteral("UTF-8 with a byte-order mark");
    case TextEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return QStringLiteral("UTF-8");
}

// UTF-8 is the default and has the empty key. encodingFromKey() reads these keys back.
QString encodingKey(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QString();
    case TextEncoding::Utf8WithBom:
        return QStringLiteral("utf-8-bom");
    case TextEncoding::Windows1252:
        return QStringLiteral("windows-1252");
    }
    return QString();
}

TextEncoding encodingFromKey(const QString &key)
{
    // Only encodings with a key of their own are listed, and a new one must be added here as well.
    // An empty or unknown key falls through to UTF-8.
    for (const TextEncoding e : {TextEncoding::Utf8WithBom, TextEncoding::Windows1252}) {
        if (key == encodingKey(e))
            return e;
    }
    return TextEncoding::Utf8;
}

} // namespace quillon
