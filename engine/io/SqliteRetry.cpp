/*
 * Runs an SQLite step again and again until it gets past a lock or the time is up, sleeping 1 to
 * 20 ms between tries.
 */
#include "engine/io/SqliteRetry.h"

#include <sqlite3.h>

#include <chrono>
#include <random>
#include <thread>

namespace Engine {

int RetryWhileBusy(const std::function<int()>& step, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::minstd_rand jitter(std::random_device{}());
    for (;;) {
        const int rc = step();
        // Drops the extended part of the code, so that variants such as SQLITE_BUSY_SNAPSHOT are
        // retried too.
        const int primary = rc & 0xff;
        if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline)
            return rc;
        // Random, so that processes that collided once do not collide again.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + jitter() % 20));
    }
}

}  // namespace Engine
