#include "SqliteWalWriteVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

// The engine writes each frame of a log as two writes, its 24-byte header and its page, and
// a commit of a dozen pages costs two dozen system calls while the writer holds the write
// lock. Here appended frames are gathered and written at once when the commit frame (the
// one whose header carries the file's new size) is complete. Nothing gathered is ever
// visible to another connection: readers learn of frames only from the log's index, which
// the writer updates after its last frame write returns, and every other call on the file
// (a read, a sync, a size, a truncation, a close) writes what was gathered first.

namespace server {

namespace {

constexpr int kFrameHeader = 24;
// The system's file writes at most 128 KB at once.
constexpr size_t kMostGathered = 120 * 1024;

struct File {
    sqlite3_file base;
    bool log = false;                 // a write-ahead log: its appended frames are gathered
    sqlite3_int64 end = -1;           // where the last write ended
    sqlite3_int64 gatheredAt = 0;     // the file offset of gathered[0]
    std::vector<char> gathered;
    bool commitFrame = false;         // the gathered header last appended is a commit's
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
};

sqlite3_vfs *systemVfs = nullptr;
bool heldAlone = false;

// The system's locks on a file belong to the process, and closing any descriptor of the file
// drops them all. The system's layer keeps a closing file's descriptor open while another
// connection of the process holds a lock on it, but it looks a moment before it unmaps and
// closes: a connection of another thread that takes its first lock in between loses it with
// that descriptor, and another process then finds the file unlocked, folds the log in and
// deletes the log and its index under this process's readers. Here closing a file and
// locking one never overlap. (In write-ahead mode a connection locks the database file once,
// when it first reads, so the lock is rarely asked for.)
std::mutex closingOrLocking;

int flush(File *f)
{
    if (f->gathered.empty())
        return SQLITE_OK;
    int rc = SQLITE_OK;
    for (size_t at = 0; at < f->gathered.size() && rc == SQLITE_OK; at += kMostGathered) {
        const size_t amount = std::min(kMostGathered, f->gathered.size() - at);
        rc = f->real()->pMethods->xWrite(f->real(), f->gathered.data() + at, int(amount), f->gatheredAt + sqlite3_int64(at));
    }
    f->gathered.clear();
    f->commitFrame = false;
    return rc;
}

File *fileOf(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file);
}

// Every call but a write first writes what was gathered.
#define LEDRA_FLUSHED(f, failure)                                                                                      \
    do {                                                                                                               \
        if (flush(f) != SQLITE_OK)                                                                                     \
            return failure;                                                                                            \
    } while (0)

int fileClose(sqlite3_file *file)
{
    File *f = fileOf(file);
    const int flushed = flush(f);
    int rc = SQLITE_OK;
    if (f->real()->pMethods) {
        std::lock_guard<std::mutex> alone(closingOrLocking);
        rc = f->real()->pMethods->xClose(f->real());
    }
    f->~File();
    return flushed != SQLITE_OK ? flushed : rc;
}

int fileRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    File *f = fileOf(file);
    LEDRA_FLUSHED(f, SQLITE_IOERR_READ);
    return f->real()->pMethods->xRead(f->real(), buffer, amount, offset);
}

int fileWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    File *f = fileOf(file);
    if (!f->log)
        return f->real()->pMethods->xWrite(f->real(), data, amount, offset);
    const auto *bytes = static_cast<const char *>(data);
    const bool appended = offset == f->end;
    if (!f->gathered.empty() && !appended)
        LEDRA_FLUSHED(f, SQLITE_IOERR_WRITE);
    // A frame header right after the last write starts a gathering; anything else (the
    // log's own header, a page rewritten in place, a checksum corrected) goes straight on.
    if (f->gathered.empty() && !(appended && amount == kFrameHeader)) {
        f->end = offset + amount;
        return f->real()->pMethods->xWrite(f->real(), data, amount, offset);
    }
    if (f->gathered.empty())
        f->gatheredAt = offset;
    f->gathered.insert(f->gathered.end(), bytes, bytes + amount);
    f->end = offset + amount;
    if (amount == kFrameHeader) {
        // Bytes 4 to 7: the database's size after a commit, zero in the other frames.
        f->commitFrame = bytes[4] || bytes[5] || bytes[6] || bytes[7];
        return SQLITE_OK;
    }
    if (f->commitFrame || f->gathered.size() >= kMostGathered)
        return flush(f) == SQLITE_OK ? SQLITE_OK : SQLITE_IOERR_WRITE;
    return SQLITE_OK;
}

int fileTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    File *f = fileOf(file);
    LEDRA_FLUSHED(f, SQLITE_IOERR_TRUNCATE);
    f->end = -1;
    return f->real()->pMethods->xTruncate(f->real(), size);
}

int fileSync(sqlite3_file *file, int flags)
{
    File *f = fileOf(file);
    LEDRA_FLUSHED(f, SQLITE_IOERR_FSYNC);
    return f->real()->pMethods->xSync(f->real(), flags);
}

int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    File *f = fileOf(file);
    LEDRA_FLUSHED(f, SQLITE_IOERR_FSTAT);
    return f->real()->pMethods->xFileSize(f->real(), size);
}

int fileLock(sqlite3_file *file, int level)
{
    File *f = fileOf(file);
    LEDRA_FLUSHED(f, SQLITE_IOERR_LOCK);
    std::lock_guard<std::mutex> alone(closingOrLocking);
    return f->real()->pMethods->xLock(f->real(), level);
}

int fileUnlock(sqlite3_file *file, int level)
{
    File *f = fileOf(file);
    LEDRA_FLUSHED(f, SQLITE_IOERR_UNLOCK);
    return f->real()->pMethods->xUnlock(f->real(), level);
}

int fileCheckReservedLock(sqlite3_file *file, int *reserved)
{
    File *f = fileOf(file);
    LEDRA_FLUSHED(f, SQLITE_IOERR_CHECKRESERVEDLOCK);
    return f->real()->pMethods->xCheckReservedLock(f->real(), reserved);
}

int fileControl(sqlite3_file *file, int op, void *arg)
{
    File *f = fileOf(file);
    LEDRA_FLUSHED(f, SQLITE_IOERR);
    return f->real()->pMethods->xFileControl(f->real(), op, arg);
}

int fileSectorSize(sqlite3_file *file)
{
    return fileOf(file)->real()->pMethods->xSectorSize(fileOf(file)->real());
}

int fileDeviceCharacteristics(sqlite3_file *file)
{
    return fileOf(file)->real()->pMethods->xDeviceCharacteristics(fileOf(file)->real());
}

// Shared memory and mapping belong to the database file, which gathers nothing.
int fileShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **memory)
{
    return fileOf(file)->real()->pMethods->xShmMap(fileOf(file)->real(), region, size, extend, memory);
}

int fileShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    return fileOf(file)->real()->pMethods->xShmLock(fileOf(file)->real(), offset, n, flags);
}

void fileShmBarrier(sqlite3_file *file)
{
    fileOf(file)->real()->pMethods->xShmBarrier(fileOf(file)->real());
}

int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return fileOf(file)->real()->pMethods->xShmUnmap(fileOf(file)->real(), deleteFlag);
}

int fileFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pointer)
{
    File *f = fileOf(file);
    LEDRA_FLUSHED(f, SQLITE_IOERR_READ);
    return f->real()->pMethods->xFetch(f->real(), offset, amount, pointer);
}

int fileUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    return fileOf(file)->real()->pMethods->xUnfetch(fileOf(file)->real(), offset, pointer);
}

#undef LEDRA_FLUSHED

// The methods of the system's files, version by version as the system's file has them.
const sqlite3_io_methods *methodsFor(int version)
{
    static const sqlite3_io_methods methods[] = {
        {1, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock,
         fileCheckReservedLock, fileControl, fileSectorSize, fileDeviceCharacteristics, nullptr, nullptr, nullptr,
         nullptr, nullptr, nullptr},
        {2, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock,
         fileCheckReservedLock, fileControl, fileSectorSize, fileDeviceCharacteristics, fileShmMap, fileShmLock,
         fileShmBarrier, fileShmUnmap, nullptr, nullptr},
        {3, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock,
         fileCheckReservedLock, fileControl, fileSectorSize, fileDeviceCharacteristics, fileShmMap, fileShmLock,
         fileShmBarrier, fileShmUnmap, fileFetch, fileUnfetch},
    };
    return &methods[std::min(std::max(version, 1), 3) - 1];
}

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    File *f = new (file) File;
    f->base.pMethods = nullptr;
    f->log = (flags & SQLITE_OPEN_WAL) != 0;
    std::memset(f->real(), 0, size_t(systemVfs->szOsFile));
    const int rc = systemVfs->xOpen(systemVfs, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK || !f->real()->pMethods) {
        // The engine calls no method of a file whose open failed.
        if (f->real()->pMethods)
            f->real()->pMethods->xClose(f->real());
        f->~File();
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    f->base.pMethods = methodsFor(f->real()->pMethods->iVersion);
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return systemVfs->xDelete(systemVfs, name, syncDir);
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return systemVfs->xAccess(systemVfs, name, flags, result);
}

int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return systemVfs->xFullPathname(systemVfs, name, size, out);
}

void *vfsDlOpen(sqlite3_vfs *, const char *name)
{
    return systemVfs->xDlOpen(systemVfs, name);
}

void vfsDlError(sqlite3_vfs *, int size, char *message)
{
    systemVfs->xDlError(systemVfs, size, message);
}

void (*vfsDlSym(sqlite3_vfs *, void *library, const char *symbol))(void)
{
    return systemVfs->xDlSym(systemVfs, library, symbol);
}

void vfsDlClose(sqlite3_vfs *, void *library)
{
    systemVfs->xDlClose(systemVfs, library);
}

int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return systemVfs->xRandomness(systemVfs, size, out);
}

int vfsSleep(sqlite3_vfs *, int microseconds)
{
    return systemVfs->xSleep(systemVfs, microseconds);
}

int vfsCurrentTime(sqlite3_vfs *, double *now)
{
    return systemVfs->xCurrentTime(systemVfs, now);
}

int vfsGetLastError(sqlite3_vfs *, int size, char *out)
{
    return systemVfs->xGetLastError ? systemVfs->xGetLastError(systemVfs, size, out) : 0;
}

int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return systemVfs->xCurrentTimeInt64(systemVfs, now);
}

} // namespace

const char *walWriteVfs()
{
    static const char *name = [] {
        static sqlite3_vfs vfs;
        // "unix-excl": the system's own locking for files one process holds alone.
        systemVfs = sqlite3_vfs_find(heldAlone ? "unix-excl" : nullptr);
        vfs.iVersion = 2;
        vfs.szOsFile = int(sizeof(File)) + systemVfs->szOsFile;
        vfs.mxPathname = systemVfs->mxPathname;
        vfs.zName = "ledra-wal-writes";
        vfs.xOpen = vfsOpen;
        vfs.xDelete = vfsDelete;
        vfs.xAccess = vfsAccess;
        vfs.xFullPathname = vfsFullPathname;
        vfs.xDlOpen = vfsDlOpen;
        vfs.xDlError = vfsDlError;
        vfs.xDlSym = vfsDlSym;
        vfs.xDlClose = vfsDlClose;
        vfs.xRandomness = vfsRandomness;
        vfs.xSleep = vfsSleep;
        vfs.xCurrentTime = vfsCurrentTime;
        vfs.xGetLastError = vfsGetLastError;
        vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

void holdFilesAlone()
{
    if (systemVfs)
        throw std::logic_error("files are held alone only from before the first connection");
    heldAlone = true;
}

} // namespace server
