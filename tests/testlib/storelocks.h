// SPDX-License-Identifier: Apache-2.0
// What shows that an open store is still safe from other programs: the
// POSIX locks this process holds on the store file and its index, as the
// kernel lists them in /proc/locks. SQLite takes them when the store is
// read and keeps them while it is open; closing any other descriptor of the
// same files in this process drops them all, and another program that then
// opens the store believes it is alone.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace quillon {

// Another program on the store, as an administrator's sqlite3 shell is: it
// opens the file read-write, runs `sql`, prints the rows (one line each,
// columns joined by '|') and closes the file, which a last user does by
// writing the log into the file and removing the log and the index. Fails
// the running test when the shell is missing or reports an error.
QStringList sqliteShell(const QString &storePath, const QString &sql);

class Session;
class StoreFixture;

// A store with one folder and one message in it, registered as the default
// profile, with no connection of this process left on it.
struct OneMessageStore
{
    std::unique_ptr<StoreFixture> fixture;
    QString messageId;
};
OneMessageStore oneMessageStore();

// A change a session acknowledges once it returns: a message renamed.
void renameMessage(Session &session, const QString &messageId, const QString &subject);

// Locks this process holds on the file at `path` (0 when it holds none or
// the file is missing).
int locksHeldOn(const QString &path);
// Whether this process still holds what an open store holds all the time:
// a lock on the store file and one on its index.
bool storeLocked(const QString &storePath);

} // namespace quillon
