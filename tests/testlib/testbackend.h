// SPDX-License-Identifier: Apache-2.0
// Which backend the store suites run on: a file (the default) or, with
// QUILLON_TEST_BACKEND=server, a database of its own on the test cluster
// whose socket directory QUILLON_TEST_PGHOST names (ctest sets both for the
// "_server" run of each store suite). A suite that cannot reach the cluster
// fails at once with the reason.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace quillon {

bool testOnServer();
// Where a new test store goes: `filePath` on the file backend, else a new,
// empty database on the test cluster (dropped by dropTestStore()).
QString newTestStoreLocation(const QString &filePath);
void dropTestStore(const QString &location);
// On the server, a login role of its own with `password` (which the
// cluster checks on its socket for every role but its owner's), given the
// rights to the store at `location`, and that location for the role; on a
// file, `location` as it is.
QString withPasswordRole(const QString &location, const QString &password);

// The second test cluster, which takes TCP connections with TLS on the
// loopback address and checks passwords (ctest's pgcluster_tls fixture
// names its directory in QUILLON_TEST_PGTLS): its port, the CA file its
// certificate (made for "localhost") is signed with, a role that logs on
// with a password, and that password. A suite that cannot reach it fails at
// once with the reason.
struct TlsCluster
{
    QString socketDir; // for the owner's maintenance, password-free
    int port = 0;
    QString caFile;
    QString role;
    QString password;
};
TlsCluster tlsCluster();
// A new, empty database on the TLS cluster owned by its password role,
// reached over TCP at `host` with `sslMode` (and the CA file).
QString newTlsStoreLocation(const QString &host, const QString &sslMode);

// A plain connection to a test store, bypassing the store's own checks and
// its foreign keys, as a careless script would change it. Named
// `connectionName`; the caller removes it.
QSqlDatabase openRawStore(const QString &location, const QString &connectionName);

} // namespace quillon
