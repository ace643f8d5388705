// SPDX-License-Identifier: Apache-2.0
// What differs between the kinds of database a store can live in: how a
// connection is made, the tables' definitions, how a write transaction takes
// the write lock, how another connection's commit is noticed, and what a
// database error means to the store (in use, read-only, damaged, other).
// StoreConnection runs everything else the same on every backend.
#pragma once

#include "platform/mapierror.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

namespace quillon {

class StoreConnection;

class StoreBackend
{
public:
    virtual ~StoreBackend() = default;

    // The backend for a store location: a server connection (see
    // ServerLocation) or else a file path.
    static std::unique_ptr<StoreBackend> forLocation(const QString &location);

    // How messages name the store: `store file "x"` or `store server "x"`.
    virtual QString subject() const = 0;

    // --- the location ------------------------------------------------------
    // Throws NotFound when there is no store at the location and DiskError
    // when there is something that must not be opened as one; returns
    // whether the store can only be read.
    virtual bool checkExisting() = 0;
    // Makes room for a new store, removing the one there.
    virtual void clearForNew() = 0;

    // --- the connection ----------------------------------------------------
    // Adds and opens the connection, ready for the store's statements.
    virtual QSqlDatabase connect(const QString &connectionName, bool mustExist, bool readOnly) = 0;
    // Once the store is known to be one: settings that write to it.
    virtual void prepareForWriting(StoreConnection &) {}
    // The connection is ready: a backend with files notes which files it
    // opened, keeps everything else in the process from opening them
    // (platform/os/heldfiles.h) and, for a connection that writes, knows
    // them again by filesChanged().
    virtual void opened(StoreConnection &, bool /*writes*/) {}
    // Why the files the connection writes into are no longer the store's
    // (another program removed or replaced them); nullopt while they are.
    virtual std::optional<QString> filesChanged() const { return std::nullopt; }
    // After filesChanged(): the connection leaves the store's files alone
    // from now on, also when it closes.
    virtual void abandonFiles(StoreConnection &) {}
    virtual QStringList schema() const = 0;
    // Whether a reading statement may stream its rows; a backend whose
    // streamed result would block the connection's other statements reads
    // each result whole.
    virtual bool streamsRows() const { return true; }

    // --- transactions ------------------------------------------------------
    // Starts a write transaction holding the store's write lock.
    virtual void beginWrite(StoreConnection &db) = 0;
    // After the write transaction ended, committed or rolled back.
    virtual void endedWrite(bool /*committed*/) {}
    virtual QString beginRead() const = 0;
    // An expression for the number a field row (alias `f`) holds, null for
    // text; empty where values keep their own type and sort by it.
    virtual QString numberOfField(const QString &) const { return {}; }
    // Throws, in the store's words, when a value to be written is one the
    // database cannot hold.
    virtual void refuseUnstorable(const QVariantList &) const {}
    // Whether BEGIN, COMMIT and ROLLBACK can be prepared statements.
    virtual bool preparesControl() const { return true; }
    // A number that changes when another connection commits (and only
    // then, as far as the backend can tell).
    virtual qint64 outsideChanges(StoreConnection &db) = 0;
    // Writes the whole store into its main file, where the backend keeps a
    // log beside it.
    virtual void checkpoint(StoreConnection &) {}
    // After rows were written with their IDs given, so that the next new
    // row of each table gets an ID above them.
    virtual void rowsCopied(StoreConnection &) {}
    // The database's own consistency check, one line per problem.
    virtual QStringList selfCheck(StoreConnection &db) = 0;

    // --- errors ------------------------------------------------------------
    enum class Failure { InUse, ReadOnly, Damage, Gone, Other };
    virtual Failure classify(const QSqlError &error) const = 0;
    // The text for a failure of `what`.
    virtual QString describe(Failure kind, const QString &what, const QSqlError &error,
                             bool openedReadOnly) const = 0;
    // The text for a connection that could not be opened.
    virtual MapiError cannotOpen(const QSqlError &error) const = 0;
};

// A server location: "postgresql://user@host:port/database", where the host
// may also be given as "?host=/socket/directory", and "?sslmode=...&
// sslrootcert=..." say how the link is secured; the password is never part
// of it (it comes from the log-on or the user's password file).
struct ServerLocation
{
    QString host;
    int port = 0; // 0: the server's default
    QString database;
    QString user;
    QString sslMode;     // empty: libpq's default, "prefer"
    QString sslRootCert; // the CA file verify-ca and verify-full check with

    // The TLS modes libpq knows, the safest last.
    static const QStringList &sslModes();
    static bool isServer(const QString &location);
    // Parses a URI as above or a libpq "keyword=value ..." connection string
    // (values quoted as libpq quotes them) with the keys host, port, dbname,
    // user, sslmode and sslrootcert. On a refusal the location is empty and
    // `error` says why without repeating the text, which may hold a secret:
    // a password, also one hidden in a dbname that is itself a connection
    // string, is refused.
    static ServerLocation parse(const QString &text, QString *error = nullptr);
    QString toUri() const;
    QString displayName() const;
    // The driver's connect options for the TLS settings ("key=value;..."),
    // values quoted as libpq reads them.
    QString connectOptions() const;
    bool operator==(const ServerLocation &) const = default;
};

// The password a log-on gave for a server, kept in memory for the program's
// connections to it; empty: none given (the user's password file applies).
void setServerPassword(const ServerLocation &server, const QString &password);
QString serverPassword(const ServerLocation &server);

// The text of a database error, the database's own words first.
QString sqlErrorText(const QSqlError &error);

} // namespace quillon
