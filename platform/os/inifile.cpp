// SPDX-License-Identifier: Apache-2.0
// Reading and writing registry files. The reader is strict about the form
// (a file it cannot make sense of as a whole is Damaged, never half read)
// and lenient about the details people change by hand: spaces around '=',
// comments, unquoted values, CR LF line ends, a byte-order mark.
#include "platform/os/inifile.h"

#include "platform/os/safefile.h"
#include "platform/textescape.h"

#include <QStringDecoder>
#include <QUrl>

namespace quillon {

namespace {

// Turns bytes into named sections of settings and back again. readIniFile maps the outcome of the
// file read to a status and passes good bytes to parseIni, which checks size and encoding before
// it looks at lines. Names travel percent-encoded and values quoted and escaped, so serialiseIni's
// output can hold characters that would otherwise be syntax. Problems are reported through the
// document's status, and a failed document carries no sections.
const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

IniDocument failed(IniDocument::Status status, const QString &problem)
{
    IniDocument document;
    document.status = status;
    document.problem = problem;
    return document;
}

QString tooLargeProblem()
{
    return QStringLiteral("it is larger than %1 bytes").arg(kMaxIniFileSize);
}

// Percent escapes are decoded as UTF-8, so "a%3Db" gives "a=b".
QString decodeName(QStringView name)
{
    if (!name.contains(QLatin1Char('%')))
        return name.toString();
    return QUrl::fromPercentEncoding(name.toUtf8());
}

// The value's text, or false when its quoting or an escape is broken.
// Quotes that are not escaped only mark where blanks are kept.
bool decodeValue(QStringView raw, QString &out)
{
    // Quotes are dropped here while escapes are kept for unescapeText. For "a \"b" in quotes, the
    // outer marks toggle the flag and vanish, the backslash takes the inner quote along with it,
    // and a \"b remains to be unescaped.
    QString unquoted;
    unquoted.reserve(raw.size());
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        unquoted += c;
        if (c == QLatin1Char('\\') && i + 1 < raw.size())
            unquoted += raw.at(++i);
    }
    return !quoted && unescapeText(unquoted, out);
}

QString encodeValue(const QString &value)
{
    // The quotes protect blanks at either end, which parseIni would otherwise trim away.
    return QLatin1Char('"') + escapeText(value) + QLatin1Char('"');
}

QByteArray encodeName(const QString &name)
{
    // Encodes '=', brackets, ';', '#' and blanks too, so no name can be taken for a header, a
    // comment or the end of the name.
    return QUrl::toPercentEncoding(name);
}

} // namespace

IniDocument parseIni(const QByteArray &input)
{
    if (input.size() > kMaxIniFileSize)
        return failed(IniDocument::Status::TooLarge, tooLargeProblem());
    QByteArrayView bytes(input);
    if (bytes.startsWith(kUtf8Bom))
        bytes = bytes.sliced(kUtf8Bom.size());
    // A zero byte is valid UTF-8, so the decoder below would let it through.
    if (bytes.contains('\0'))
        return failed(IniDocument::Status::Damaged, QStringLiteral("it holds binary data"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return failed(IniDocument::Status::Damaged, QStringLiteral("it is not UTF-8 text"));

    IniDocument document;
    document.status = IniDocument::Status::Ok;
    QString sectionName;
    // Settings that come before any header land in the section with the empty name.
    QMap<QString, QString> *section = &document.sections[sectionName];
    QString value;
    int lineNumber = 0;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        ++lineNumber;
        // Trimming also removes the CR left over from a CR LF line end.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return failed(IniDocument::Status::Damaged,
                              QStringLiteral("line %1 is not a section name").arg(lineNumber));
            sectionName = decodeName(line.mid(1, line.size() - 2).trimmed());
            // A header that appears twice continues the same section and does not count twice
            // towards the limit.
            section = &document.sections[sectionName];
            // The extra one allows for the unnamed section, which is present throughout the loop
            // even when it is empty.
            if (document.sections.size() > kMaxIniSections + 1)
                return failed(IniDocument::Status::TooLarge,
                              QStringLiteral("it has more than %1 sections").arg(kMaxIniSections));
            continue;
        }
        // The first '=' splits the line, so a value may contain more of them. A line without one
        // gets an empty name and is rejected below.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QStringView name = equals < 0 ? QStringView() : line.left(equals).trimmed();
        if (name.isEmpty() || !decodeValue(line.mid(equals + 1).trimmed(), value))
            return failed(IniDocument::Status::Damaged,
                          QStringLiteral("line %1 is not a setting").arg(lineNumber));
        const QString decodedName = decodeName(name);
        // The length is measured after unescaping. An overlong value is noted in ignored and the
        // rest of the file still counts.
        if (value.size() > kMaxIniValueLength) {
            document.ignored << sectionName + QLatin1Char('/') + decodedName;
            continue;
        }
        // When a name is repeated within a section, the last value wins.
        section->insert(decodedName, value);
    }
    // The unnamed section exists only when something is in it.
    if (document.sections.value(QString()).isEmpty())
        document.sections.remove(QString());
    return document;
}

IniDocument readIniFile(const QString &path)
{
    const FileContents file = readRegularFile(path, kMaxIniFileSize);
    switch (file.status) {
    case FileContents::Status::Ok:
        return parseIni(file.bytes);
    case FileContents::Status::Missing:
        return failed(IniDocument::Status::Missing, QString());
    case FileContents::Status::NotAFile:
        return failed(IniDocument::Status::NotAFile, QStringLiteral("it is not a file"));
    case FileContents::Status::Unreadable:
    case FileContents::Status::HeldStoreFile:
        return failed(IniDocument::Status::Unreadable, file.problem);
    case FileContents::Status::TooLarge:
        break;
    }
    return failed(IniDocument::Status::TooLarge, tooLargeProblem());
}

QByteArray serialiseIni(const IniDocument &document)
{
    QByteArray out;
    for (auto section = document.sections.cbegin(); section != document.sections.cend();
         ++section) {
        // A section without settings is not written, so it does not survive being saved and read
        // back.
        if (section->isEmpty())
            continue;
        if (!out.isEmpty())
            out += '\n';
        // The unnamed section can go without a header only at the very start; anywhere later its
        // settings would be read into the section before it.
        if (!section.key().isEmpty() || section != document.sections.cbegin())
            out += '[' + encodeName(section.key()) + "]\n";
        for (auto value = section->cbegin(); value != section->cend(); ++value)
            out += encodeName(value.key()) + '=' + encodeValue(value.value()).toUtf8() + '\n';
    }
    return out;
}

} // namespace quillon
