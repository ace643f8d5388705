// SPDX-License-Identifier: Apache-2.0
// Before a store file is replaced or removed to make room for a new one
// (create, generate --force, copy --force): SQLite's exclusive lock on the
// file there, held until the new file is in its place. A program that has
// the old store open holds a shared lock on it for as long as it does, so
// the claim fails while one does: replacing the file under it would leave
// it saving into a file nobody else sees, acknowledged and lost. And while
// the claim is held, no program can open the old store.
#pragma once

#include <QString>

struct sqlite3;

namespace quillon {

inline const QString kStoreInUseText = QStringLiteral(
    "The store file \"%1\" is open in another program (Quillon, quillon-store or an SQLite "
    "client). Close it there first: replacing it now would lose what that program saves.");

class StoreFileClaim
{
public:
    // Nothing to claim when there is no file at `path` or it is no SQLite
    // database (then no program can have it open as a store). Throws
    // MapiError Busy with kStoreInUseText when another program, or another
    // connection of this one, has the store open.
    explicit StoreFileClaim(const QString &path);
    // The old file has been removed or replaced: letting go must then
    // neither write to it nor remove any file by its name, which may be the
    // new store's by then. Until this is called, letting go leaves the old
    // store as SQLite leaves a store it closes.
    void replaced();
    ~StoreFileClaim();
    StoreFileClaim(const StoreFileClaim &) = delete;
    StoreFileClaim &operator=(const StoreFileClaim &) = delete;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace quillon
