#pragma once
// First opens of a new SQLite file by several processes at once: switching
// the journal to WAL needs a lock that SQLite's busy handler does not wait
// for (two connections that both read and then ask to write would deadlock),
// so the caller retries the whole statement instead.
#include <functional>

namespace Engine {

// Calls step (returning an SQLite result code) again while it reports
// SQLITE_BUSY or SQLITE_LOCKED, with short random pauses, for up to
// timeoutMs. Returns the last result.
int RetryWhileBusy(const std::function<int()>& step, int timeoutMs = 10000);

}  // namespace Engine
