// SPDX-License-Identifier: Apache-2.0
// Script files in the encodings they come in: UTF-8 read as UTF-8 (a
// byte-order mark taken off and remembered), anything else as Windows-1252
// with one character for each byte, never a replacement character; and
// every such text written back to the same bytes.
#include "platform/textencoding.h"

#include <QTest>

using namespace quillon;

class TestTextEncoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decoding_data();
    void decoding();
    void everyByteComesBackAsItWas();
    void windows1252TakesOnlyItsOwnCharacters();
};

void TestTextEncoding::decoding_data()
{
    // The encoding travels as an int, so the enum needs no metatype declaration here.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding");
    QTest::newRow("ASCII") << QByteArray("Sub X\r\nEnd Sub") << QStringLiteral("Sub X\r\nEnd Sub")
                           << int(TextEncoding::Utf8);
    // The literal is split before the "e" because a hex escape takes every hex digit that follows:
    // \x9Fe would be read as one escape.
    QTest::newRow("UTF-8") << QByteArray("Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln")
                           << QStringLiteral("Grüße aus Köln") << int(TextEncoding::Utf8);
    // The mark is absent from the text, so only the encoding value can bring it back on writing.
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF" "K\xC3\xB6ln") << QStringLiteral("Köln")
        << int(TextEncoding::Utf8WithBom);
    QTest::newRow("Latin-1 letters") << QByteArray("Gr\xFC\xDF" "e aus K\xF6ln")
                                     << QStringLiteral("Grüße aus Köln")
                                     << int(TextEncoding::Windows1252);
    // Bytes 0x80 to 0x9F are where Windows-1252 departs from Latin-1, which has control characters
    // there: 0x80 is the euro sign, 0x85 the ellipsis.
    QTest::newRow("Windows-1252's own characters")
        << QByteArray("\x80 \x93quoted\x94 \x85 \x9F")
        << QStringLiteral("€ “quoted” … Ÿ") << int(TextEncoding::Windows1252);
    // Each such byte becomes the code point of the same number, 0x81 to U+0081, which keeps it
    // reversible.
    QTest::newRow("bytes Windows-1252 leaves undefined")
        << QByteArray("a\x81" "b\x8D" "c\x8F" "d\x90" "e\x9D")
        << QStringLiteral("a\u0081b\u008Dc\u008Fd\u0090e\u009D") << int(TextEncoding::Windows1252);
    // One incomplete sequence decides for the whole text: even the valid pair C3 B6 is then read
    // as two characters.
    QTest::newRow("UTF-8 cut off in its last character")
        << QByteArray("K\xC3\xB6ln \xC3") << QStringLiteral("KÃ¶ln Ã")
        << int(TextEncoding::Windows1252);
    // The mark alone doesn't settle the encoding. F6 is not valid UTF-8 here, so the mark's three
    // bytes stay in the text as ordinary characters.
    QTest::newRow("a byte-order mark before 8-bit text")
        << QByteArray("\xEF\xBB\xBF" "K\xF6ln") << QStringLiteral("ï»¿Köln")
        << int(TextEncoding::Windows1252);
}

void TestTextEncoding::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, encoding);
    const DecodedText decoded = decodeScriptBytes(bytes);
    QCOMPARE(decoded.text, text);
    QCOMPARE(int(decoded.encoding), encoding);
    QVERIFY(!decoded.text.contains(QChar::ReplacementCharacter));
    QCOMPARE(encodeText(decoded.text, decoded.encoding), std::optional<QByteArray>(bytes));
}

void TestTextEncoding::everyByteComesBackAsItWas()
{
    // Holds 0 to 255 in order, the zero byte included. 0x80 straight after 0x7F is not valid
    // UTF-8, so the fallback is certain to be used.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const DecodedText decoded = decodeScriptBytes(all);
    QCOMPARE(int(decoded.encoding), int(TextEncoding::Windows1252));
    QCOMPARE(decoded.text.size(), all.size());
    QVERIFY(!decoded.text.contains(QChar::ReplacementCharacter));
    QCOMPARE(encodeText(decoded.text, TextEncoding::Windows1252), std::optional<QByteArray>(all));
}

void TestTextEncoding::windows1252TakesOnlyItsOwnCharacters()
{
    // Windows-1252 has ó but neither Ł nor ź, and a single character without a byte makes the
    // whole conversion give nullopt.
    QCOMPARE(encodeText(QStringLiteral("Łódź"), TextEncoding::Windows1252), std::nullopt);
    // Written out whole rather than with a character lost.
    QCOMPARE(encodeTextOrUtf8(QStringLiteral("Łódź"), TextEncoding::Windows1252),
             QStringLiteral("Łódź").toUtf8());
    // Text that fits keeps the requested encoding, with ö as the single byte F6.
    QCOMPARE(encodeTextOrUtf8(QStringLiteral("Köln"), TextEncoding::Windows1252),
             QByteArray("K\xF6ln"));
    // Each encoding must survive the trip to its key and back; an unknown key yields plain UTF-8.
    for (const TextEncoding e :
         {TextEncoding::Utf8, TextEncoding::Utf8WithBom, TextEncoding::Windows1252})
        QCOMPARE(int(encodingFromKey(encodingKey(e))), int(e));
    QCOMPARE(int(encodingFromKey(QStringLiteral("ebcdic"))), int(TextEncoding::Utf8));
}

QTEST_APPLESS_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
