#pragma once
// Helpers for the SQLite files of a game (preferences, outboxes).
//
// First opens of a new SQLite file by several processes at once: switching
// the journal to WAL needs a lock that SQLite's busy handler does not wait
// for (two connections that both read and then ask to write would deadlock),
// so the caller retries the whole statement instead.
#include <functional>
#include <string>

namespace Engine {

// Calls step (returning an SQLite result code) again while it reports
// SQLITE_BUSY or SQLITE_LOCKED, with short random pauses, for up to
// timeoutMs. Returns the last result.
int RetryWhileBusy(const std::function<int()>& step, int timeoutMs = 10000);

// Why path cannot be opened for reading (or also writing), in words that
// name the cause: "permission denied: ...", "the folder '...' is read-only".
// Empty when nothing stands in the way.
std::string AccessProblem(const std::string& path, bool write);

// A URI for sqlite3_open_v2 with SQLITE_OPEN_URI. A WAL file in a folder we
// cannot write can only be read as immutable (SQLite cannot make its -shm
// file there); asked only for a read-only open of a file without a -wal
// file, whose content is then wholly in the main file.
std::string ReadableUri(const std::string& path, bool readOnlyWithoutWal);

}  // namespace Engine
