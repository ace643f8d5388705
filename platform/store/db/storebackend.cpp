// SPDX-License-Identifier: Apache-2.0
// Choosing a store's backend from its location, and server locations.
#include "platform/store/db/storebackend.h"

#include "platform/store/db/storeconnection.h"

#include <QHash>
#include <QUrl>
#include <QUrlQuery>

namespace quillon {

std::unique_ptr<StoreBackend> makeFileBackend(const QString &path);
std::unique_ptr<StoreBackend> makeServerBackend(const ServerLocation &server);

std::unique_ptr<StoreBackend> StoreBackend::forLocation(const QString &location)
{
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
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text.trimmed();
}

bool ServerLocation::isServer(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://"))
           || location.startsWith(QLatin1String("postgres://"));
}

ServerLocation ServerLocation::parse(const QString &text, QString *error)
{
    ServerLocation out;
    QString why;
    const auto setKey = [&](const QString &key, const QString &value) {
        if (key == QLatin1String("host"))
            out.host = value;
        else if (key == QLatin1String("port"))
            out.port = value.toInt();
        else if (key == QLatin1String("user"))
            out.user = value;
        else if (key == QLatin1String("dbname"))
            out.database = value;
        else if (key == QLatin1String("password"))
            why = QStringLiteral("The server connection names a password. Leave it out: it "
                                 "comes from the log-on or your password file.");
        else
            why = QStringLiteral("The server connection has an unknown setting \"%1\".").arg(key);
        return why.isEmpty();
    };
    if (isServer(text)) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid())
            why = QStringLiteral("The server connection \"%1\" cannot be read: %2")
                      .arg(text, url.errorString());
        else if (!url.password().isEmpty())
            setKey(QStringLiteral("password"), url.password());
        out.host = url.host();
        out.port = url.port(0);
        out.user = url.userName();
        out.database = url.path().mid(1);
        for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
            if (!why.isEmpty() || !setKey(key, value))
                break;
        }
    } else {
        // "host=... port=... dbname=... user=...": values without blanks or
        // quotes, which is all a host, a port, a database and a user need.
        for (const QString &part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            if (eq <= 0) {
                why = QStringLiteral("The server connection \"%1\" is not of the form host=... "
                                     "port=... dbname=... user=....")
                          .arg(text);
                break;
            }
            if (!setKey(part.left(eq), part.mid(eq + 1)))
                break;
        }
    }
    if (why.isEmpty() && out.database.isEmpty())
        why = QStringLiteral("The server connection \"%1\" names no database.").arg(text);
    if (why.isEmpty() && (out.port < 0 || out.port > 65535))
        why = QStringLiteral("The server connection \"%1\" names no valid port.").arg(text);
    if (error)
        *error = why;
    return why.isEmpty() ? out : ServerLocation{};
}

QString ServerLocation::toUri() const
{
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
    if (socket)
        uri += QStringLiteral("?host=") + pct(host);
    return uri;
}

QString ServerLocation::displayName() const
{
    return QStringLiteral("%1 on %2").arg(database, host.isEmpty() ? QStringLiteral("localhost")
                                                                   : host);
}

} // namespace quillon
