// SPDX-License-Identifier: Apache-2.0
// The test cluster's databases: one per test store, named at random, made
// and dropped over the cluster's maintenance database.
#include "tests/testlib/testbackend.h"

#include "platform/store/db/storebackend.h"

#include <QAtomicInteger>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace quillon {

namespace {

// Makes, opens and drops the stores the suites run on, which are either plain files or PostgreSQL
// databases. A store's location travels as a string, a path or a server URI, and
// ServerLocation::isServer() decides which branch a function takes. Administrative statements go
// through onCluster(), which opens a connection for a single statement and ends the process when
// that fails, so its callers have no error to check. The TLS functions work on a second cluster,
// whose port, role and password are read from files in the directory the environment names.
const QString kClusterUser = QStringLiteral("quillon");

QString clusterHost()
{
    return qEnvironmentVariable("QUILLON_TEST_PGHOST");
}

[[noreturn]] void clusterFailed(const QString &why)
{
    std::fprintf(stderr,
                 "The server cases cannot run: %s\n(They need the PostgreSQL test cluster that "
                 "the ctest fixture pgcluster_start starts; see its output.)\n",
                 qPrintable(why));
    // abort() need not flush open streams, so the reason is pushed out before it.
    std::fflush(stderr);
    std::abort();
}

// Runs `sql` on the maintenance database (or `database`) of the cluster
// whose socket is in `host` unless `unless` (a query there) finds a row.
void onCluster(const QString &host, int port, const QString &database, const QString &sql,
               const QString &unless = {})
{
    // Each call gets a connection name of its own, since addDatabase() replaces an existing
    // connection of the same name. The atomic counter keeps names distinct across threads too.
    static QAtomicInteger<int> counter;
    const QString name = QStringLiteral("quillon-test-maintenance-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isValid())
            clusterFailed(QStringLiteral("the Qt PostgreSQL driver is not installed"));
        db.setHostName(host);
        // Port 0 leaves the choice to libpq. The port matters for a socket directory as well,
        // because it is part of the socket file's name, as in ".s.PGSQL.5432".
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(database);
        db.setUserName(kClusterUser);
        if (!db.open())
            clusterFailed(QStringLiteral("the test cluster at \"%1\" cannot be reached: %2")
                              .arg(host, db.lastError().text()));
        QSqlQuery q(db);
        // The statement is skipped when the guard query finds a row and also when the guard itself
        // fails, so in doubt nothing is changed. With an empty guard the statement always runs,
        // and its failure ends the process.
        if (!unless.isEmpty() && (!q.exec(unless) || q.next()))
            ;
        else if (!q.exec(sql))
            clusterFailed(QStringLiteral("\"%1\" failed: %2").arg(sql, q.lastError().text()));
    }
    // The database handle and the query have gone out of scope by now; removeDatabase() warns
    // about a connection still in use otherwise.
    QSqlDatabase::removeDatabase(name);
}

void onMaintenance(const QString &sql, const QString &unless = {})
{
    onCluster(clusterHost(), 0, QStringLiteral("quillon"), sql, unless);
}

QString randomName(const QString &prefix)
{
    // Sixteen hex digits padded with zeros: prefix "store" and the value 255 give
    // "store_00000000000000ff". With the lower-case prefixes used here the name needs no quoting
    // in the SQL it is pasted into.
    return QStringLiteral("%1_%2").arg(prefix).arg(QRandomGenerator::global()->generate64(), 16,
                                                   16, QLatin1Char('0'));
}

// A text as an SQL string literal, for the statements that take no bound
// values (CREATE ROLE).
QString literal(QString text)
{
    // Doubling the quotes keeps them inside the literal: O'Hara becomes 'O''Hara'.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString readClusterFile(const QString &dir, const QString &name)
{
    QFile file(dir + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        clusterFailed(QStringLiteral("the TLS test cluster's \"%1\" cannot be read: %2")
                          .arg(file.fileName(), file.errorString()));
    // Trimmed so that a final newline does not become part of the password or role name.
    return QString::fromUtf8(file.readAll()).trimmed();
}

} // namespace

QString withPasswordRole(const QString &location, const QString &password)
{
    if (!ServerLocation::isServer(location))
        return location;
    ServerLocation server = ServerLocation::parse(location);
    const QString role = randomName(QStringLiteral("role"));
    // Roles belong to the whole cluster, so this one can be created from the maintenance database.
    // The grants below have to run in the store's own database, and they reach only tables and
    // sequences that exist by then, not ones added later.
    onMaintenance(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(role, literal(password)));
    onCluster(server.host, server.port, server.database,
              QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO %1").arg(role));
    onCluster(server.host, server.port, server.database,
              QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO %1").arg(role));
    // Just the user changes in the location; the password is not put into it, so the caller has to
    // hand it over separately, as StoreFixture::install() does through the profile.
    server.user = role;
    return server.toUri();
}

TlsCluster tlsCluster()
{
    const QString dir = qEnvironmentVariable("QUILLON_TEST_PGTLS");
    if (dir.isEmpty())
        clusterFailed(QStringLiteral("QUILLON_TEST_PGTLS names no TLS test cluster"));
    TlsCluster c;
    c.socketDir = dir + QStringLiteral("/socket");
    c.port = readClusterFile(dir, QStringLiteral("port")).toInt();
    c.caFile = dir + QStringLiteral("/ca.crt");
    c.role = readClusterFile(dir, QStringLiteral("role"));
    c.password = readClusterFile(dir, QStringLiteral("password"));
    return c;
}

QString newTlsStoreLocation(const QString &host, const QString &sslMode)
{
    const TlsCluster c = tlsCluster();
    const QString database = randomName(QStringLiteral("tls"));
    // The database is created over the socket as the cluster's owner, while the returned location
    // leads to it through `host` as the password role. Owning the database lets that role create
    // its tables there.
    onCluster(c.socketDir, c.port, QStringLiteral("quillon"),
              QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(database, c.role));
    ServerLocation server;
    server.host = host;
    server.port = c.port;
    server.database = database;
    server.user = c.role;
    server.sslMode = sslMode;
    server.sslRootCert = c.caFile;
    return server.toUri();
}

QSqlDatabase openRawStore(const QString &location, const QString &connectionName)
{
    QSqlDatabase db;
    QString foreignKeysOff;
    if (ServerLocation::isServer(location)) {
        const ServerLocation server = ServerLocation::parse(location);
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(server.host);
        db.setDatabaseName(server.database);
        db.setUserName(server.user);
        // PostgreSQL enforces foreign keys with triggers, and ordinary triggers do not fire in
        // this mode. The setting holds for this session alone.
        foreignKeysOff = QStringLiteral("SET session_replication_role = replica");
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(location);
        foreignKeysOff = QStringLiteral("PRAGMA foreign_keys = OFF");
    }
    // Both settings belong to the connection, so they can be made only once it is open. If opening
    // fails, the closed handle is returned and the caller can read lastError() from it.
    if (db.open())
        QSqlQuery(db).exec(foreignKeysOff);
    return db;
}

bool testOnServer()
{
    return qEnvironmentVariable("QUILLON_TEST_BACKEND") == QLatin1String("server");
}

QString newTestStoreLocation(const QString &filePath)
{
    if (!testOnServer())
        return filePath;
    if (clusterHost().isEmpty())
        clusterFailed(QStringLiteral("QUILLON_TEST_PGHOST names no test cluster"));
    const QString database = randomName(QStringLiteral("store"));
    onMaintenance(QStringLiteral("CREATE DATABASE %1").arg(database));
    ServerLocation server;
    server.host = clusterHost();
    server.database = database;
    server.user = kClusterUser;
    return server.toUri();
}

void dropTestStore(const QString &location)
{
    // A file store is left to the temporary directory that holds it.
    if (!ServerLocation::isServer(location))
        return;
    const ServerLocation server = ServerLocation::parse(location);
    // A session the test still holds keeps its database; the cluster goes
    // at the end of the run anyway.
    // (DROP DATABASE would wait for it.)
    onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(server.database),
                  QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE datname = '%1'")
                      .arg(server.database));
}

} // namespace quillon
