// SPDX-License-Identifier: Apache-2.0
// Real I/O errors for tests: an SQLite VFS that wraps the default one and
// makes the Nth write, sync or open fail with the error a full disk or a
// failing device gives. Every store connection of the process goes through
// it once it is installed (the Qt driver and the tests share one SQLite
// library); unarmed, it only counts.
//
//   FaultyVfs::install();
//   FaultyVfs::arm(FaultyVfs::Write, 3, SQLITE_FULL);   // the 3rd write from now
//   ... run the operation ...
//   bool hit = FaultyVfs::fired();
//   FaultyVfs::disarm();
//
// A full disk stays full: with `sticky` every later call of that kind fails
// too, until disarm(). Sweeping N from 1 until the operation no longer hits
// the fault walks every point at which it can fail.
#pragma once

#include <QString>

namespace quillon {

class FaultyVfs
{
public:
    enum Operation { Write, Sync, Open };

    // Registers the VFS as the process's default. Idempotent.
    static void install();

    // The `nth` call of `operation` from now (1-based) fails with
    // `sqliteCode` (SQLITE_FULL, SQLITE_IOERR, ...); only files whose path
    // contains `pathPart` count, when it is set.
    static void arm(Operation operation, int nth, int sqliteCode, bool sticky = true,
                    const QString &pathPart = {});
    static void disarm();
    // Whether the armed fault has struck since arm().
    static bool fired();
    // Calls of `operation` seen since the last arm() or disarm().
    static int calls(Operation operation);
};

} // namespace quillon
