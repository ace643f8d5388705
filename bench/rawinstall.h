// SPDX-License-Identifier: Apache-2.0
// What the install benchmarks share: the folders to install into, and the
// raw rows an installation leaves, written straight through Qt's driver as
// the floor the installation is measured against.
#pragma once

#include <QList>
#include <QString>

namespace quillon {
class Session;
}

namespace quillon::bench {

struct InstallTarget
{
    QString entryId;
    QString storeId;
    QString path;
};

// Up to `wanted` folders where the session's user holds every right, in
// the order of a walk of every store.
QList<InstallTarget> installTargets(const Session &session, int wanted);

struct RawInstall
{
    QString agentName;
    QString user;
    QString script;
    // The start of the rows' entry IDs, unique to this run in the store.
    QString idPrefix = QStringLiteral("RAW");
    // Also the version that keeps the new agent's replaced (empty) script,
    // which an installation writes too since agents keep their scripts'
    // history.
    bool keepVersion = false;
};

// The binding, its binding message with script and handler class, and the
// rights check, one transaction a folder, into the store at `location` (a
// file or a server location); each folder's wall time in nanoseconds goes
// to `perFolder`. False when a row could not be written.
[[gnu::noinline]] bool rawInserts(const QString &location, const QList<InstallTarget> &targets,
                                  const RawInstall &what, QList<qint64> &perFolder);

} // namespace quillon::bench
