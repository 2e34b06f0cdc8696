#pragma once
// A durable queue of SDK events waiting for delivery, in one SQLite file.
//
// Append commits the event (WAL, synchronous=FULL) before it returns, so a
// killed process loses nothing appended. Delivery is at least once: a
// deliverer reads the waiting events, sends them, and acknowledges up to the
// last sequence number sent; whatever it did not acknowledge is read again,
// also after a restart. Each event has a unique id for the receiver to drop
// repeats, and a sequence number that only grows (never reused, even after
// acknowledged events are removed).
//
// A file that is not an outbox, or is damaged, is refused when opened, named
// in the error, and left exactly as it was.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

struct OutboxEvent {
    int64_t sequence = 0;   // order of appending; grows by at least 1 per event
    std::string id;         // unique 128-bit id, 8-4-4-4-12 hex digits
    std::string kind;       // e.g. "progression", "design", "app_event"
    int64_t timeMs = 0;     // wall clock, milliseconds since 1970 (UTC)
    std::string payload;    // a JSON object
};

struct OutboxResult {
    bool ok = false;
    std::string error;  // names the file and the cause when !ok
    explicit operator bool() const { return ok; }
};

// Nothing may grow for ever while no deliverer runs: past either bound the
// oldest events are dropped, counted (DroppedCount) and logged.
struct OutboxLimits {
    size_t maxEvents = 10000;
    int64_t maxAgeMs = 30LL * 24 * 3600 * 1000;  // 30 days
};

class Outbox {
public:
    // Opens (creating folders and the file when missing). On failure returns
    // nullptr, logs the error and stores it in *error when given. One Outbox
    // per file per process.
    static std::unique_ptr<Outbox> OpenFile(const std::string& path, std::string* error = nullptr,
                                            OutboxLimits limits = {});
    // For reading and acknowledging from a tool (strova outbox): drops
    // nothing by age or count on its own.
    static std::unique_ptr<Outbox> OpenFileToDeliver(const std::string& path, std::string* error = nullptr);
    // Held in memory only, so its bound is smaller. It needs no database: its
    // events are kept in a list, numbered, bounded and read as a file's are.
    static std::unique_ptr<Outbox> OpenInMemory(OutboxLimits limits = {1000, OutboxLimits{}.maxAgeMs});

    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // The file path, or ":memory:".
    const std::string& Path() const { return path_; }

    // Appends with a fresh id and the current time; committed when it returns
    // ok. On failure the event is kept in memory and written before the next
    // one, so the order holds; PendingCount tells how many wait so.
    OutboxResult Append(std::string_view kind, std::string_view payload);
    size_t PendingCount() const;

    // Events not yet acknowledged, oldest first.
    std::vector<OutboxEvent> ReadAll() const;
    size_t Count() const;
    // Removes every event with sequence <= upToSequence.
    OutboxResult Acknowledge(int64_t upToSequence);
    // Events dropped by the bounds since this outbox was opened.
    size_t DroppedCount() const;
    const OutboxLimits& limits() const { return limits_; }

private:
    enum Statement { InsertStmt, ReadStmt, CountStmt, AckStmt, DropOldestStmt, DropOlderStmt, StatementCount };
    Outbox(sqlite3* db, std::string path, std::string registeredPath, OutboxLimits limits);
    bool Prepare(std::string* error);
    void Bound(int64_t nowMs);
    OutboxResult Insert(const OutboxEvent& e);
    OutboxResult Failure(std::string_view what) const;

    sqlite3* db_ = nullptr;  // null for an in-memory outbox
    sqlite3_stmt* statements_[StatementCount] = {};
    std::vector<OutboxEvent> memory_;  // an in-memory outbox's events, oldest first
    int64_t lastSequence_ = 0;         // of memory_: numbers are never reused
    std::string path_;
    std::string registeredPath_;
    std::vector<OutboxEvent> pending_;  // failed appends, in order
    OutboxLimits limits_;
    size_t stored_ = 0;   // events in the file, as far as this process knows
    size_t dropped_ = 0;
    size_t appendsSinceAgeCheck_ = 0;
    mutable std::mutex mutex_;
};

// A fresh random 128-bit id, from the operating system's entropy (never from
// the game's seeded Random, whose draws must stay reproducible).
std::string NewEventId();

}  // namespace Engine
