/*
 * Sits between SQLite and the platform's own VFS: Open places the real file object behind a small
 * header, and the file methods unwrap that header and pass the call on. Only Write and Sync look
 * at the armed fault, and they return an error code before the real file is touched. The fault and
 * the counters are shared by the whole process, so FaultyVfsScope objects control one common
 * state. Setup has to run before the shim is registered, because it fills both method tables and
 * finds the VFS that calls are forwarded to.
 */
#include "tests/engine/io/FaultyVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>

namespace Engine::Testing {

namespace {

// SQLite hands every method a plain sqlite3_file pointer, so base must stay the first member for
// the casts in this file to hold.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* real;  // lives right after this struct
    int openFlags;
};

// Null until the first Setup, which makes it the marker for setup already done as well as the
// target of forwarded calls.
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gShim;
sqlite3_io_methods gMethods;
// Atomic, so a test can arm a fault while another thread is inside a file call.
std::atomic<DiskFault> gFault{DiskFault::None};
std::atomic<int> gFailed{0};
// Never reset, not even by a new scope, so a test has to compare the values before and after the
// step it checks.
std::atomic<int> gWalSyncs{0};

// The real VFS casts the pointer to its own file type, so forwarded calls must pass this one and
// not the shim's.
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) { return Real(f)->pMethods->xRead(Real(f), buf, n, off); }
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // Loaded once, so the test and the choice of error code agree even if Arm runs in between.
    const DiskFault fault = gFault.load();
    if (fault == DiskFault::WriteFull || fault == DiskFault::WriteIo) {
        ++gFailed;
        return fault == DiskFault::WriteFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
int Sync(sqlite3_file* f, int flags) {
    if (gFault.load() == DiskFault::SyncIo) {
        ++gFailed;
        return SQLITE_IOERR_FSYNC;
    }
    const int rc = Real(f)->pMethods->xSync(Real(f), flags);
    // Counted only after the real sync succeeded, so a failed one never looks durable. The WAL
    // flag comes from the flags SQLite passed to Open.
    if (rc == SQLITE_OK && (reinterpret_cast<ShimFile*>(f)->openFlags & SQLITE_OPEN_WAL)) ++gWalSyncs;
    return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 off, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), off, n, out); }
int Unfetch(sqlite3_file* f, sqlite3_int64 off, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), off, p); }

// The name goes on as the same pointer, since SQLite can keep URI parameters behind the visible
// text and a copy would lose them.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->openFlags = flags;
    const int rc = gReal->xOpen(gReal, name, shim->real, flags, outFlags);
    // SQLite calls xClose only when pMethods is set, so follow the real file.
    file->pMethods = shim->real->pMethods ? &gMethods : nullptr;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return gReal->xDelete(gReal, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return gReal->xAccess(gReal, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return gReal->xFullPathname(gReal, name, n, out); }
int Randomness(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int Sleep(sqlite3_vfs*, int micros) { return gReal->xSleep(gReal, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return gReal->xCurrentTime(gReal, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return gReal->xGetLastError(gReal, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return gReal->xCurrentTimeInt64(gReal, out); }

void Setup() {
    if (gReal) return;
    sqlite3_initialize();
    gReal = sqlite3_vfs_find(nullptr);
    // Version 2 is the first with xCurrentTimeInt64, which CurrentTimeInt64 calls without
    // checking.
    if (!gReal || gReal->iVersion < 2) {
        std::fprintf(stderr, "FaultyVfs: the default VFS is missing or too old\n");
        std::abort();
    }
    gShim = sqlite3_vfs{};
    gShim.iVersion = 2;
    // SQLite allocates this many bytes for each file, and Open relies on the room after the
    // header. With a 24-byte ShimFile and a real size of 120, it is 144, and the real object
    // starts at byte 24.
    gShim.szOsFile = static_cast<int>(sizeof(ShimFile)) + gReal->szOsFile;
    gShim.mxPathname = gReal->mxPathname;
    gShim.zName = "strova-faulty";
    gShim.xOpen = Open;
    gShim.xDelete = Delete;
    gShim.xAccess = Access;
    gShim.xFullPathname = FullPathname;
    gShim.xRandomness = Randomness;
    gShim.xSleep = Sleep;
    gShim.xCurrentTime = CurrentTime;
    gShim.xGetLastError = GetLastError;
    gShim.xCurrentTimeInt64 = CurrentTimeInt64;

    gMethods = sqlite3_io_methods{};
    // SQLite uses the shared-memory methods from version 2 and xFetch and xUnfetch from version 3,
    // so the number must match what is filled in below.
    gMethods.iVersion = 3;
    gMethods.xClose = Close;
    gMethods.xRead = Read;
    gMethods.xWrite = Write;
    gMethods.xTruncate = Truncate;
    gMethods.xSync = Sync;
    gMethods.xFileSize = FileSize;
    gMethods.xLock = Lock;
    gMethods.xUnlock = Unlock;
    gMethods.xCheckReservedLock = CheckReservedLock;
    gMethods.xFileControl = FileControl;
    gMethods.xSectorSize = SectorSize;
    gMethods.xDeviceCharacteristics = DeviceCharacteristics;
    gMethods.xShmMap = ShmMap;
    gMethods.xShmLock = ShmLock;
    gMethods.xShmBarrier = ShmBarrier;
    gMethods.xShmUnmap = ShmUnmap;
    gMethods.xFetch = Fetch;
    gMethods.xUnfetch = Unfetch;
}

}  // namespace

FaultyVfsScope::FaultyVfsScope() {
    Setup();
    gFault = DiskFault::None;
    sqlite3_vfs_register(&gShim, 1);
}

// A connection that is still open keeps using gMethods, so the fault is cleared to let its later
// writes through.
FaultyVfsScope::~FaultyVfsScope() {
    gFault = DiskFault::None;
    sqlite3_vfs_unregister(&gShim);
    sqlite3_vfs_register(gReal, 1);  // unregistering the default does not restore the old one
}

void FaultyVfsScope::Arm(DiskFault fault) {
    // Arm(None) keeps the count, so a test can end the fault first and read FailedCalls
    // afterwards. The reset comes before the new fault is stored, so no failure of that fault is
    // lost.
    if (fault != DiskFault::None) gFailed = 0;
    gFault = fault;
}

int FaultyVfsScope::FailedCalls() const { return gFailed; }
int FaultyVfsScope::WalSyncs() const { return gWalSyncs; }

}  // namespace Engine::Testing
