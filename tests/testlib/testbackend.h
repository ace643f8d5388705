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
// A plain connection to a test store, bypassing the store's own checks and
// its foreign keys, as a careless script would change it. Named
// `connectionName`; the caller removes it.
QSqlDatabase openRawStore(const QString &location, const QString &connectionName);

} // namespace quillon
