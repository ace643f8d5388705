// SPDX-License-Identifier: Apache-2.0
// The claim on a store file about to be replaced: a connection of its own
// in exclusive locking mode with an exclusive transaction open. In
// write-ahead-log mode that takes the exclusive lock on the file itself
// before the log is even opened, which every other user's shared lock
// refuses.
#include "platform/store/db/storefileclaim.h"

#include "platform/mapierror.h"
#include "platform/store/db/storeconnection.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace quillon {

namespace {

// A program busy with the store for a moment (a check, a save) is waited
// for; one that has it open for a session is not going to let go.
constexpr int kWaitMs = 2000;

} // namespace

StoreFileClaim::StoreFileClaim(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                        nullptr)
        != SQLITE_OK) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return;
    }
    sqlite3_busy_timeout(m_db, kWaitMs);
    int rc = sqlite3_exec(m_db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return;
    const int primary = rc & 0xFF;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw MapiError(err::Busy, kStoreSource, kStoreInUseText.arg(path));
    // Not a database, or one too damaged to lock: nobody has it open as a
    // store, and it goes like any other file.
}

void StoreFileClaim::replaced()
{
    if (m_db)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

StoreFileClaim::~StoreFileClaim()
{
    if (!m_db)
        return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(m_db);
}

} // namespace quillon
