// SPDX-License-Identifier: Apache-2.0
// The raw read the tree build is measured against: every fact the build
// turns into nodes (each folder of an Exchange store with its parent, name,
// store and the user's rights; each binding message with its folder,
// subject and handler class), in two queries through Qt's driver.
#pragma once

#include <QSqlDatabase>
#include <QString>

namespace quillon::bench {

struct TreeFacts
{
    qint64 folders = 0;
    qint64 agents = 0;
};

// At `location`, a store file (opened read-only) or a server location; the
// connection's opening counts with the read.
TreeFacts treeRawRead(const QString &location, const QString &user);
// Over a connection already open.
TreeFacts treeRawRead(const QSqlDatabase &db, const QString &user);

} // namespace quillon::bench
