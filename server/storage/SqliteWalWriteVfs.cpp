#include "SqliteWalWriteVfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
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
// The locks of the log's index that readers take shared, one each: its read marks (the
// engine's WAL_READ_LOCK(0) to WAL_READ_LOCK(4), after the write, checkpoint and recovery
// locks).
constexpr int kFirstReadMark = 3;
constexpr int kReadMarks = 5;

struct File;

// The connections of the process to one database file, among which read marks stay held
// (see fileShmLock).
struct Readers {
    std::mutex mutex;   // over members, and over stripping their kept marks
    std::vector<File *> members;
    std::atomic<int> exclusiveWanted{0};   // locks of read marks asked for alone, in hand
};
// The system's file writes at most 128 KB at once.
constexpr size_t kMostGathered = 120 * 1024;

struct File {
    sqlite3_file base;
    bool log = false;                 // a write-ahead log: its appended frames are gathered
    sqlite3_int64 end = -1;           // where the last write ended
    sqlite3_int64 gatheredAt = 0;     // the file offset of gathered[0]
    std::vector<char> gathered;
    bool commitFrame = false;         // the gathered header last appended is a commit's
    std::string path;                 // a main database's, whose index it locks
    // Read marks: held shared by the system's layer for this connection, and of those the
    // ones the engine let go of (kept, see fileShmLock). Bit i is read mark i.
    std::mutex marksMutex;
    unsigned heldMarks = 0;
    unsigned keptMarks = 0;
    std::chrono::steady_clock::time_point keptSince;   // the last let go of
    std::shared_ptr<Readers> readers;   // once it locked its index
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

void leaveReaders(File *f);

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
    leaveReaders(f);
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

// A read takes a read mark's lock shared as it begins and lets it go as it ends, and the
// system's layer takes and drops the system's lock with the first and the last reader of the
// process: two system calls a request, under a mutex all the file's connections queue on.
// Here a read mark a connection let go of stays held in the system's layer (kept) until a
// connection of the process asks for a read mark alone (to move it, or to fold the log in or
// start it again): then every kept one in the way is let go first, and none is kept while
// such a lock is asked for. A reader that takes its mark again finds it held. Another process
// finds a kept mark in use, as it would a reader's, until it goes unused for kKeptAtMost.
// The process's readers by database file, and the sweeper that lets kept marks go once
// unused a while: another process's checkpoint waits for no connection of ours that has
// stopped reading. Never destroyed: the sweeper may run while the process exits.
struct AllReaders {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<Readers>> byPath;
    std::condition_variable marksKept;
    std::atomic<bool> anyKept{false};
    std::once_flag sweeping;
};
AllReaders &allReaders()
{
    static AllReaders *all = new AllReaders;
    return *all;
}
constexpr auto kKeptAtMost = std::chrono::milliseconds(50);

std::shared_ptr<Readers> readersOf(const std::string &path)
{
    AllReaders &all = allReaders();
    std::lock_guard<std::mutex> locked(all.mutex);
    std::shared_ptr<Readers> readers = all.byPath[path].lock();
    if (!readers) {
        readers = std::make_shared<Readers>();
        all.byPath[path] = readers;
    }
    return readers;
}

void dropKept(File *f, unsigned marks);

// Lets go of the marks kept longer than kKeptAtMost; true when younger ones are left.
bool sweep()
{
    AllReaders &all = allReaders();
    std::vector<std::shared_ptr<Readers>> groups;
    {
        std::lock_guard<std::mutex> locked(all.mutex);
        for (const auto &[path, known] : all.byPath)
            if (std::shared_ptr<Readers> readers = known.lock())
                groups.push_back(std::move(readers));
    }
    const auto now = std::chrono::steady_clock::now();
    bool left = false;
    for (const std::shared_ptr<Readers> &readers : groups) {
        std::lock_guard<std::mutex> members(readers->mutex);
        for (File *member : readers->members) {
            std::lock_guard<std::mutex> kept(member->marksMutex);
            if (member->keptMarks && now - member->keptSince >= kKeptAtMost)
                dropKept(member, ~0u);
            left = left || member->keptMarks;
        }
    }
    return left;
}

void sweepForever()
{
    AllReaders &all = allReaders();
    for (;;) {
        {
            std::unique_lock<std::mutex> locked(all.mutex);
            all.marksKept.wait(locked, [&] { return all.anyKept.load(); });
        }
        std::this_thread::sleep_for(kKeptAtMost);
        // Cleared first: a mark kept during the sweep either is seen by it or sets it again.
        all.anyKept = false;
        if (sweep())
            all.anyKept = true;
    }
}

// A mark was kept (the caller holds the file's marks).
void noteKept(File *f)
{
    f->keptSince = std::chrono::steady_clock::now();
    AllReaders &all = allReaders();
    if (all.anyKept.load(std::memory_order_relaxed))
        return;
    std::call_once(all.sweeping, [] { std::thread(sweepForever).detach(); });
    {
        std::lock_guard<std::mutex> locked(all.mutex);
        all.anyKept = true;
    }
    all.marksKept.notify_one();
}

unsigned marksIn(int offset, int n)
{
    unsigned marks = 0;
    for (int i = 0; i < kReadMarks; ++i)
        if (kFirstReadMark + i >= offset && kFirstReadMark + i < offset + n)
            marks |= 1u << i;
    return marks;
}

// Lets the system's layer drop the kept marks among `marks` (the caller holds the file's).
void dropKept(File *f, unsigned marks)
{
    const unsigned drop = f->keptMarks & marks;
    for (int i = 0; i < kReadMarks; ++i) {
        if (drop & (1u << i))
            f->real()->pMethods->xShmLock(f->real(), kFirstReadMark + i, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_SHARED);
    }
    f->keptMarks &= ~drop;
    f->heldMarks &= ~drop;
}

void leaveReaders(File *f)
{
    if (!f->readers)
        return;
    std::lock_guard<std::mutex> members(f->readers->mutex);
    {
        std::lock_guard<std::mutex> marks(f->marksMutex);
        dropKept(f, ~0u);
    }
    std::erase(f->readers->members, f);
    f->readers.reset();
}

int fileShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    File *f = fileOf(file);
    sqlite3_file *real = f->real();
    const unsigned marks = marksIn(offset, n);
    if (heldAlone || f->path.empty() || marks == 0)
        return real->pMethods->xShmLock(real, offset, n, flags);
    if (!f->readers) {
        auto readers = readersOf(f->path);
        std::lock_guard<std::mutex> members(readers->mutex);
        readers->members.push_back(f);
        f->readers = std::move(readers);
    }
    Readers &readers = *f->readers;
    if (flags & SQLITE_SHM_EXCLUSIVE) {
        if (flags & SQLITE_SHM_UNLOCK)
            return real->pMethods->xShmLock(real, offset, n, flags);
        // No mark is kept meanwhile, so that the lock waits for actual readers alone.
        ++readers.exclusiveWanted;
        std::lock_guard<std::mutex> members(readers.mutex);
        for (File *member : readers.members) {
            std::lock_guard<std::mutex> kept(member->marksMutex);
            dropKept(member, marks);
        }
        const int rc = real->pMethods->xShmLock(real, offset, n, flags);
        --readers.exclusiveWanted;
        return rc;
    }
    // A shared lock or unlock of one read mark.
    std::lock_guard<std::mutex> own(f->marksMutex);
    if (flags & SQLITE_SHM_UNLOCK) {
        if ((f->heldMarks & marks) == marks && readers.exclusiveWanted.load() == 0) {
            f->keptMarks |= marks;
            noteKept(f);
            return SQLITE_OK;
        }
        f->keptMarks &= ~marks;
        f->heldMarks &= ~marks;
        return real->pMethods->xShmLock(real, offset, n, flags);
    }
    if ((f->keptMarks & marks) == marks) {
        f->keptMarks &= ~marks;   // held all along
        return SQLITE_OK;
    }
    const int rc = real->pMethods->xShmLock(real, offset, n, flags);
    if (rc == SQLITE_OK)
        f->heldMarks |= marks;
    return rc;
}

void fileShmBarrier(sqlite3_file *file)
{
    fileOf(file)->real()->pMethods->xShmBarrier(fileOf(file)->real());
}

int fileShmUnmap(sqlite3_file *file, int deleteFlag)
{
    File *f = fileOf(file);
    leaveReaders(f);
    return f->real()->pMethods->xShmUnmap(f->real(), deleteFlag);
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
    if ((flags & SQLITE_OPEN_MAIN_DB) && name)
        f->path = name;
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
