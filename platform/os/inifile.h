// SPDX-License-Identifier: Apache-2.0
// The text form of the registry stand-in's files: "[section]" lines, each
// followed by its name=value lines. We read and write it ourselves rather
// than through QSettings, so that a file is only ever replaced by the safe
// writer, a byte-order mark is understood, a damaged file is recognised as
// damaged instead of half read, and no file can make reading slow.
//
// Limits (anything beyond them is not settings a person wrote):
//   - a file of more than kMaxIniFileSize bytes or kMaxIniSections sections
//     is not read at all (TooLarge);
//   - a value longer than kMaxIniValueLength characters is left out and
//     listed in `ignored`.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quillon {

constexpr qint64 kMaxIniFileSize = 1024 * 1024;
constexpr int kMaxIniSections = 10000;
constexpr qsizetype kMaxIniValueLength = 64 * 1024;

struct IniDocument
{
    enum class Status {
        Ok,
        Missing,    // nothing there yet
        NotAFile,   // a directory, FIFO, device or socket
        Unreadable, // there, but reading failed (no permission, I/O error)
        TooLarge,
        Damaged,    // not the INI form: binary data, a broken line, bad UTF-8
    };

    Status status = Status::Missing;
    // What is wrong, in words, for a message ("line 3 is not a setting").
    QString problem;
    // section -> name -> value
    QMap<QString, QMap<QString, QString>> sections;
    // "section/name" of every value left out for its length.
    QStringList ignored;

    bool usable() const { return status == Status::Ok || status == Status::Missing; }
};

// A leading UTF-8 byte-order mark is skipped. Lines end with LF or CR LF;
// blank lines and lines starting with ';' or '#' are comments. A value may
// be quoted, and knows the escapes \\ \" \n \r \t \0 and \x with one to
// four hex digits.
IniDocument parseIni(const QByteArray &bytes);

// Reads `path` without ever blocking on a FIFO or reading a device.
IniDocument readIniFile(const QString &path);

// The form parseIni() reads back to the same sections: sorted, every value
// quoted, control characters escaped.
QByteArray serialiseIni(const IniDocument &document);

} // namespace quillon
