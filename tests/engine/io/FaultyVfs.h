#pragma once
// An SQLite VFS that wraps the default one and, on demand, fails writes the
// way a full or broken disk does (SQLite maps ENOSPC to SQLITE_FULL and EIO
// to SQLITE_IOERR_WRITE / SQLITE_IOERR_FSYNC). It also counts syncs of WAL
// files, which is how a test sees that a commit was made durable.
//
// While a FaultyVfsScope lives it is the default VFS, so stores opened in that
// time use it without knowing.

namespace Engine::Testing {

enum class DiskFault { None, WriteFull, WriteIo, SyncIo };

class FaultyVfsScope {
public:
    FaultyVfsScope();
    ~FaultyVfsScope();
    FaultyVfsScope(const FaultyVfsScope&) = delete;
    FaultyVfsScope& operator=(const FaultyVfsScope&) = delete;

    // Every write (or sync) of any file fails from now on until Arm(None).
    void Arm(DiskFault fault);
    int FailedCalls() const;  // calls failed since the last fault was armed
    int WalSyncs() const;     // successful syncs of WAL files so far
};

}  // namespace Engine::Testing
