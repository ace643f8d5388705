// SPDX-License-Identifier: Apache-2.0
// The fault-injecting VFS: every method forwards to the default VFS (or to
// the real file's methods); xWrite, xSync and xOpen first ask whether the
// armed fault strikes.
#include "tests/testlib/faultyvfs.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QMutex>

#include <cstring>

namespace quillon {

namespace {

// The one fault and its counters, shared by all connections. SQLite may call the VFS from several
// threads, so every access holds the lock.
struct State
{
    QMutex lock;
    bool armed = false;
    FaultyVfs::Operation operation = FaultyVfs::Write;
    // Counted from 1; the 0 here matches no call, since strike() increments before it compares.
    int nth = 0;
    int code = SQLITE_IOERR;
    bool sticky = true;
    // UTF-8, like the names SQLite passes. Empty matches every file; when set, it leaves out
    // temporary files opened without a name.
    QByteArray pathPart;
    bool fired = false;
    // Indexed by FaultyVfs::Operation, so a new operation needs a larger array and a further reset
    // in arm() and disarm().
    int calls[3] = {0, 0, 0};
};

State &state()
{
    static State s;
    return s;
}

// Null until install() has run, which also serves as its "already installed" mark.
sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;

// A file of ours: the real file's structure follows it in the same block.
struct File
{
    // Must stay the first member: SQLite hands back a pointer to this base, and the methods cast
    // it to File.
    sqlite3_file base;
    sqlite3_file *real;
    // Lives only between a successful vfsOpen() and xClose(), as SQLite allocates and frees the
    // block as raw memory.
    QByteArray path;
};

// SQLITE_OK, or the error the armed fault gives this call.
int strike(FaultyVfs::Operation operation, const QByteArray &path)
{
    State &s = state();
    QMutexLocker locker(&s.lock);
    // Files outside the filter return before the count, so they don't use up calls towards nth.
    if (!s.pathPart.isEmpty() && !path.contains(s.pathPart))
        return SQLITE_OK;
    const int n = ++s.calls[operation];
    if (!s.armed || s.operation != operation)
        return SQLITE_OK;
    // With nth 3, calls 1 and 2 pass and call 3 fails. Call 4 fails too if sticky, because fired
    // is now set; otherwise it passes.
    if (n == s.nth || (s.sticky && s.fired)) {
        s.fired = true;
        return s.code;
    }
    return SQLITE_OK;
}

sqlite3_file *real(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->real;
}

int xClose(sqlite3_file *f)
{
    File *file = reinterpret_cast<File *>(f);
    const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
    // Ends by hand the lifetime that placement new began in vfsOpen(); without it the path's
    // buffer would leak.
    file->path.~QByteArray();
    return rc;
}

int xRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}

int xWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    // Asked before forwarding, so a struck write leaves the real file untouched.
    if (const int rc = strike(FaultyVfs::Write, reinterpret_cast<File *>(f)->path))
        return rc;
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}

int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}

int xSync(sqlite3_file *f, int flags)
{
    if (const int rc = strike(FaultyVfs::Sync, reinterpret_cast<File *>(f)->path))
        return rc == SQLITE_FULL ? rc : SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}

int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}

int xLock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}

int xUnlock(sqlite3_file *f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}

int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}

int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}

int xSectorSize(sqlite3_file *f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}

int xDeviceCharacteristics(sqlite3_file *f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}

int xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}

int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}

void xShmBarrier(sqlite3_file *f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}

int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}

int xFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}

int xUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *page)
{
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

// Filled by position, so the entries must keep the order of SQLite's struct. Version 3 is what
// makes SQLite look at xFetch and xUnfetch.
const sqlite3_io_methods kMethods = {
    3,           xClose,      xRead,       xWrite,       xTruncate,
    xSync,       xFileSize,   xLock,       xUnlock,      xCheckReservedLock,
    xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
    xShmBarrier, xShmUnmap,   xFetch,      xUnfetch,
};

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = reinterpret_cast<File *>(f);
    // Stays null until the open has fully succeeded, so after a failure SQLite won't call xClose
    // on a file whose path was never constructed.
    file->base.pMethods = nullptr;
    const QByteArray path = name ? QByteArray(name) : QByteArray();
    if (const int rc = strike(FaultyVfs::Open, path))
        return rc == SQLITE_FULL ? rc : SQLITE_CANTOPEN;
    // The real file starts right behind ours, in the extra room that install() asks for through
    // szOsFile.
    file->real = reinterpret_cast<sqlite3_file *>(file + 1);
    // Zeroed so that the pMethods test after a failed open sees null unless the real VFS set it.
    std::memset(file->real, 0, size_t(g_real->szOsFile));
    // The original pointer goes on, not the copy in path: SQLite keeps URI parameters behind the
    // name's terminator, where a VFS may look for them.
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite calls xClose only on a file whose pMethods is set.
        if (file->real->pMethods)
            file->real->pMethods->xClose(file->real);
        return rc;
    }
    new (&file->path) QByteArray(path);
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return g_real->xAccess(g_real, name, flags, out);
}

int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}

void *vfsDlOpen(sqlite3_vfs *, const char *name) { return g_real->xDlOpen(g_real, name); }
void vfsDlError(sqlite3_vfs *, int size, char *out) { g_real->xDlError(g_real, size, out); }
void (*vfsDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return g_real->xDlSym(g_real, handle, symbol);
}
void vfsDlClose(sqlite3_vfs *, void *handle) { g_real->xDlClose(g_real, handle); }
int vfsRandomness(sqlite3_vfs *, int size, char *out) { return g_real->xRandomness(g_real, size, out); }
int vfsSleep(sqlite3_vfs *, int micro) { return g_real->xSleep(g_real, micro); }
int vfsCurrentTime(sqlite3_vfs *, double *out) { return g_real->xCurrentTime(g_real, out); }
int vfsGetLastError(sqlite3_vfs *, int size, char *out)
{
    return g_real->xGetLastError ? g_real->xGetLastError(g_real, size, out) : 0;
}
int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return g_real->xCurrentTimeInt64(g_real, out);
}

} // namespace

void FaultyVfs::install()
{
    // A second pass would find this VFS as the default and make it its own target, so every
    // forwarded call would recurse without end.
    if (g_real)
        return;
    sqlite3_initialize();
    g_real = sqlite3_vfs_find(nullptr);
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes per file: our File and, behind it, the real VFS's own
    // structure.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "quillon-faulty";
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    g_vfs.xAccess = vfsAccess;
    g_vfs.xFullPathname = vfsFullPathname;
    g_vfs.xDlOpen = vfsDlOpen;
    g_vfs.xDlError = vfsDlError;
    g_vfs.xDlSym = vfsDlSym;
    g_vfs.xDlClose = vfsDlClose;
    g_vfs.xRandomness = vfsRandomness;
    g_vfs.xSleep = vfsSleep;
    g_vfs.xCurrentTime = vfsCurrentTime;
    g_vfs.xGetLastError = vfsGetLastError;
    g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
    // The 1 makes it the default for connections opened from now on without a VFS name; those
    // already open keep the real one.
    sqlite3_vfs_register(&g_vfs, 1);
}

void FaultyVfs::arm(Operation operation, int nth, int sqliteCode, bool sticky,
                    const QString &pathPart)
{
    State &s = state();
    QMutexLocker locker(&s.lock);
    s.armed = true;
    s.operation = operation;
    s.nth = nth;
    s.code = sqliteCode;
    s.sticky = sticky;
    s.pathPart = pathPart.toUtf8();
    s.fired = false;
    // Counting restarts here, so nth is relative to this call and not to earlier traffic.
    s.calls[0] = s.calls[1] = s.calls[2] = 0;
}

// Also forgets that the fault struck, so fired() has to be read first. With the path filter gone,
// calls on all files count again.
void FaultyVfs::disarm()
{
    State &s = state();
    QMutexLocker locker(&s.lock);
    s.armed = false;
    s.fired = false;
    s.pathPart.clear();
    s.calls[0] = s.calls[1] = s.calls[2] = 0;
}

bool FaultyVfs::fired()
{
    State &s = state();
    QMutexLocker locker(&s.lock);
    return s.fired;
}

// Includes the calls that were made to fail; under a path filter, only those on matching files.
int FaultyVfs::calls(Operation operation)
{
    State &s = state();
    QMutexLocker locker(&s.lock);
    return s.calls[operation];
}

} // namespace quillon
