// SPDX-License-Identifier: Apache-2.0
// The test cluster's databases: one per test store, named at random, made
// and dropped over the cluster's maintenance database.
#include "tests/testlib/testbackend.h"

#include "platform/store/db/storebackend.h"

#include <QAtomicInteger>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstdlib>

namespace quillon {

namespace {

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
    std::fflush(stderr);
    std::abort();
}

// Runs `sql` on the maintenance database unless `unless` (a query there)
// finds a row.
void onMaintenance(const QString &sql, const QString &unless = {})
{
    static QAtomicInteger<int> counter;
    const QString name = QStringLiteral("quillon-test-maintenance-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isValid())
            clusterFailed(QStringLiteral("the Qt PostgreSQL driver is not installed"));
        db.setHostName(clusterHost());
        db.setDatabaseName(QStringLiteral("quillon"));
        db.setUserName(kClusterUser);
        if (!db.open())
            clusterFailed(QStringLiteral("the test cluster at \"%1\" cannot be reached: %2")
                              .arg(clusterHost(), db.lastError().text()));
        QSqlQuery q(db);
        if (!unless.isEmpty() && (!q.exec(unless) || q.next()))
            ;
        else if (!q.exec(sql))
            clusterFailed(QStringLiteral("\"%1\" failed: %2").arg(sql, q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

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
        foreignKeysOff = QStringLiteral("SET session_replication_role = replica");
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(location);
        foreignKeysOff = QStringLiteral("PRAGMA foreign_keys = OFF");
    }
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
    const QString database =
        QStringLiteral("store_%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                       QLatin1Char('0'));
    onMaintenance(QStringLiteral("CREATE DATABASE %1").arg(database));
    ServerLocation server;
    server.host = clusterHost();
    server.database = database;
    server.user = kClusterUser;
    return server.toUri();
}

void dropTestStore(const QString &location)
{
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
