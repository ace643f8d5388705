// SPDX-License-Identifier: Apache-2.0
// Choosing a store's backend from its location, and server locations.
#include "platform/store/db/storebackend.h"

#include "platform/store/db/storeconnection.h"

#include <QHash>
#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <optional>
#include <utility>

namespace quillon {

// Turns a location text into the backend that serves it: a PostgreSQL address is parsed and goes
// to the server backend, and other text is taken as a file path. The parser reads both the URI
// form and libpq's keyword form, and hands back either a checked location or an empty one with a
// message. A checked location can then be written out as a URI, as driver options or as a name for
// people. Passwords are refused in the location and kept apart in a map for the whole process,
// found again by host, port, database and user.
std::unique_ptr<StoreBackend> makeFileBackend(const QString &path);
std::unique_ptr<StoreBackend> makeServerBackend(const ServerLocation &server);

std::unique_ptr<StoreBackend> StoreBackend::forLocation(const QString &location)
{
    // Only the URI form counts as a server here. Keyword text such as "host=db1 dbname=sales"
    // would be taken for a file name, so it has to go through parse() and toUri() first.
    if (ServerLocation::isServer(location)) {
        QString error;
        const ServerLocation server = ServerLocation::parse(location, &error);
        if (!error.isEmpty())
            throw MapiError(err::InvalidParameter, kStoreSource, error);
        return makeServerBackend(server);
    }
    return makeFileBackend(location);
}

namespace {

QString passwordKey(const ServerLocation &server)
{
    // The line breaks keep neighbouring parts from running together. The TLS settings are left
    // out, so a password holds for the same server and user whatever the sslmode; a port left out
    // (0) and the same port written out give different keys.
    return QStringLiteral("%1\n%2\n%3\n%4")
        .arg(server.host)
        .arg(server.port)
        .arg(server.database, server.user);
}

QHash<QString, QString> &passwords()
{
    static QHash<QString, QString> map;
    return map;
}

} // namespace

void setServerPassword(const ServerLocation &server, const QString &password)
{
    // An empty password forgets the entry, so storing none and never having stored one look alike
    // to serverPassword(), which returns an empty text for both.
    if (password.isEmpty())
        passwords().remove(passwordKey(server));
    else
        passwords().insert(passwordKey(server), password);
}

QString serverPassword(const ServerLocation &server)
{
    return passwords().value(passwordKey(server));
}

QString sqlErrorText(const QSqlError &error)
{
    // The database's own message says more than the driver's, which is only the fallback. Trimming
    // takes off the line break libpq ends its messages with.
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text.trimmed();
}

const QStringList &ServerLocation::sslModes()
{
    // parse() compares with these exactly, so "Require" with a capital is refused.
    static const QStringList modes = {QStringLiteral("disable"), QStringLiteral("allow"),
                                      QStringLiteral("prefer"), QStringLiteral("require"),
                                      QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
    return modes;
}

bool ServerLocation::isServer(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"))
           || location.startsWith(QLatin1String("postgres://"));
}

namespace {

// libpq's keyword form: "key = value" pairs apart by blanks, a value in
// single quotes when it holds blanks, a backslash taking the next character
// as it is (in quotes or not). Hands back the pairs in order, or why not.
std::optional<QList<std::pair<QString, QString>>> keywordPairs(const QString &text, QString *why)
{
    QList<std::pair<QString, QString>> pairs;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skipBlanks = [&] {
        while (i < n && text.at(i).isSpace())
            ++i;
    };
    for (;;) {
        skipBlanks();
        if (i >= n)
            break;
        QString key;
        // The name ends at a blank or at "=", so "host = db1" and "host=db1" read the same. In
        // "host db1" no "=" follows the name, and the whole text is refused.
        while (i < n && text.at(i) != QLatin1Char('=') && !text.at(i).isSpace())
            key += text.at(i++);
        skipBlanks();
        if (i >= n || text.at(i) != QLatin1Char('=')) {
            *why = QStringLiteral("The server connection is not of the form host=... port=... "
                                  "dbname=... user=....");
            return std::nullopt;
        }
        ++i;
        // Blanks after "=" are skipped too, so an empty value in the middle must be written as ''.
        // In "user= dbname=sales" the user becomes "dbname=sales", and no database is named.
        skipBlanks();
        QString value;
        if (i < n && text.at(i) == QLatin1Char('\'')) {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = text.at(i++);
                // A backslash takes the next character along, so 'it\'s' gives it's and the inner
                // quote does not end the value. As the last character of the text it stands for
                // itself.
                if (c == QLatin1Char('\\') && i < n) {
                    value += text.at(i++);
                } else if (c == QLatin1Char('\'')) {
                    closed = true;
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) {
                *why = QStringLiteral("The server connection's value for \"%1\" has no closing "
                                      "quote.")
                           .arg(key);
                return std::nullopt;
            }
        } else {
            while (i < n && !text.at(i).isSpace()) {
                const QChar c = text.at(i++);
                if (c == QLatin1Char('\\') && i < n)
                    value += text.at(i++);
                else
                    value += c;
            }
        }
        // Repeated names are all kept in order, and parse() lets the later one win. Empty text
        // gives an empty list, not a failure.
        pairs.append({key, value});
    }
    return pairs;
}

// libpq's quoting of one value of the keyword form.
QString quotedValue(const QString &value)
{
    QString out = value;
    // Backslashes must be doubled first; the other way round, those put before the quotes would be
    // doubled as well. For example, a\b'c becomes 'a\\b\'c'.
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

ServerLocation ServerLocation::parse(const QString &text, QString *error)
{
    // No message here repeats the text or a value from it: a password may
    // be anywhere in it, even where none is expected.
    ServerLocation out;
    // The first problem found stays: each later check runs only while this is empty. It also
    // decides the result, so a caller that passes no error pointer can tell failure by the empty
    // database name.
    QString why;
    bool portOk = true;
    const auto setKey = [&](const QString &key, const QString &value) {
        if (key == QLatin1String("host"))
            out.host = value;
        else if (key == QLatin1String("port"))
            out.port = value.isEmpty() ? 0 : value.toInt(&portOk);
        else if (key == QLatin1String("user"))
            out.user = value;
        else if (key == QLatin1String("dbname"))
            out.database = value;
        else if (key == QLatin1String("sslmode"))
            out.sslMode = value;
        else if (key == QLatin1String("sslrootcert"))
            out.sslRootCert = value;
        else if (key == QLatin1String("password"))
            why = QStringLiteral("The server connection names a password. Leave it out: it "
                                 "comes from the log-on or your password file.");
        else
            why = QStringLiteral("The server connection has an unknown setting \"%1\".").arg(key);
        return why.isEmpty();
    };
    if (isServer(text)) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid()) {
            why = QStringLiteral("The server connection is no valid postgresql:// address.");
        } else if (!url.password().isEmpty()) {
            // Sent through setKey so that both forms refuse a password with the same message.
            setKey(QStringLiteral("password"), url.password());
        } else {
            out.host = url.host();
            out.port = url.port(0);
            out.user = url.userName();
            out.database = url.path().mid(1);
            for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
                if (!setKey(key, value))
                    break;
            }
        }
    } else if (const auto pairs = keywordPairs(text, &why)) {
        for (const auto &[key, value] : *pairs) {
            if (!setKey(key, value))
                break;
        }
    }
    if (why.isEmpty() && out.database.isEmpty())
        why = QStringLiteral("The server connection names no database.");
    // libpq reads a database name with an "=" or a URI's start as a
    // connection string of its own, which may hide a password.
    if (why.isEmpty()
        && (out.database.contains(QLatin1Char('=')) || isServer(out.database)))
        why = QStringLiteral("The server connection's database name is a connection string "
                             "itself. Give the database's name alone.");
    // 0 passes, as it means no port was named; "54x" fails by portOk and 70000 by the range.
    if (why.isEmpty() && (!portOk || out.port < 0 || out.port > 65535))
        why = QStringLiteral("The server connection names no valid port.");
    if (why.isEmpty() && !out.sslMode.isEmpty() && !sslModes().contains(out.sslMode))
        why = QStringLiteral("The server connection's sslmode must be one of %1.")
                  .arg(sslModes().join(QStringLiteral(", ")));
    // The driver parts its options at semicolons.
    if (why.isEmpty() && out.sslRootCert.contains(QLatin1Char(';')))
        why = QStringLiteral("The server connection's CA file name holds a \";\", which the "
                             "database driver cannot pass on. Move or link the file.");
    if (error)
        *error = why;
    return why.isEmpty() ? out : ServerLocation{};
}

QString ServerLocation::toUri() const
{
    // Encoding keeps a "/", "@" or "?" inside a name from ending its part of the address early: a
    // database a/b is written a%2Fb.
    const auto pct = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    const bool socket = host.startsWith(QLatin1Char('/'));
    QString uri = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        uri += pct(user) + QLatin1Char('@');
    if (!socket)
        uri += host;
    if (port > 0)
        uri += QLatin1Char(':') + QString::number(port);
    uri += QLatin1Char('/') + pct(database);
    QStringList query;
    if (socket)
        query << QStringLiteral("host=") + pct(host);
    if (!sslMode.isEmpty())
        query << QStringLiteral("sslmode=") + pct(sslMode);
    if (!sslRootCert.isEmpty())
        query << QStringLiteral("sslrootcert=") + pct(sslRootCert);
    if (!query.isEmpty())
        uri += QLatin1Char('?') + query.join(QLatin1Char('&'));
    return uri;
}

QString ServerLocation::connectOptions() const
{
    // Only the TLS settings are given here, and with neither set the result is empty. The
    // semicolon is the driver's separator and quoting does not hide one from it, which is why
    // parse() refuses it in the CA file name.
    QStringList options;
    if (!sslMode.isEmpty())
        options << QStringLiteral("sslmode=") + quotedValue(sslMode);
    if (!sslRootCert.isEmpty())
        options << QStringLiteral("sslrootcert=") + quotedValue(sslRootCert);
    return options.join(QLatin1Char(';'));
}

QString ServerLocation::displayName() const
{
    return QStringLiteral("%1 on %2").arg(database, host.isEmpty() ? QStringLiteral("localhost")
                                                                   : host);
}

} // namespace quillon
