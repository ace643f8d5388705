// SPDX-License-Identifier: Apache-2.0
// The encodings script files come in. A script file is read as UTF-8 when
// its bytes are valid UTF-8 (with or without a byte-order mark), and
// otherwise as Windows-1252, the 8-bit code page such scripts are written
// in: every byte one character, nothing replaced, so that what was in the
// file is what the store keeps. The five bytes Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same number, as web browsers read them, so that they
// too come back as they were. Qt has no Windows-1252 codec of its own
// without ICU; the table is here.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon {

enum class TextEncoding { Utf8, Utf8WithBom, Windows1252 };

struct DecodedText
{
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

DecodedText decodeScriptBytes(const QByteArray &bytes);

// The bytes of `text` in `encoding`; nullopt for Windows-1252 when a
// character has no byte there.
std::optional<QByteArray> encodeText(const QString &text, TextEncoding encoding);
// In `encoding` when every character has a byte there, else in UTF-8: a
// text is never cut down to fit.
QByteArray encodeTextOrUtf8(const QString &text, TextEncoding encoding);

// How a message names it: "UTF-8", "UTF-8 with a byte-order mark",
// "Windows-1252".
QString encodingName(TextEncoding encoding);
// The name as stored with a script ("windows-1252", "utf-8-bom"; UTF-8 is
// stored as nothing), and back; anything unknown reads as UTF-8.
QString encodingKey(TextEncoding encoding);
TextEncoding encodingFromKey(const QString &key);

} // namespace quillon
