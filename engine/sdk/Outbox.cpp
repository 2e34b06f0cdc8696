/*
 * Keeps events in an SQLite file, or in a vector when there is no database, until a reader
 * acknowledges them by sequence number. OpenFile examines an existing file before changing it,
 * then hands the connection to an Outbox whose statements are prepared once and reused. Append
 * queues an event, writes the queue in order and lets Bound enforce the age and count limits;
 * ReadAll followed by Acknowledge is the delivering side. The connection is opened without
 * SQLite's own mutex, so mutex_ has to guard the statements, the queue and the counters together.
 */
#include "engine/sdk/Outbox.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>

#include <fcntl.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/SqliteFile.h"

namespace Engine {

namespace {

namespace fs = std::filesystem;

// AUTOINCREMENT keeps sequence numbers from being reused once the newest
// events were acknowledged and removed.
constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS outbox ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " id TEXT NOT NULL UNIQUE,"
    " kind TEXT NOT NULL,"
    " time_ms INTEGER NOT NULL,"
    " payload TEXT NOT NULL)";
// Stored in the file as user_version; OpenFile refuses a file with a higher number.
constexpr int kLayout = 1;
constexpr const char* kMemory = ":memory:";

// Prepare compiles entry i into statements_[i], so the order here must match the indices such as
// InsertStmt and AckStmt.
constexpr const char* kSql[] = {
    "INSERT INTO outbox (id, kind, time_ms, payload) VALUES (?1, ?2, ?3, ?4)",
    "SELECT seq, id, kind, time_ms, payload FROM outbox ORDER BY seq",
    "SELECT count(*) FROM outbox",
    "DELETE FROM outbox WHERE seq <= ?1",
    "DELETE FROM outbox WHERE seq IN (SELECT seq FROM outbox ORDER BY seq LIMIT ?1)",
    "DELETE FROM outbox WHERE time_ms < ?1",
};

// How often an appending outbox looks for events past their age.
constexpr size_t kAgeCheckEvery = 256;

// Wall-clock time, since stored times must stay comparable after a restart and between processes.
// A clock that is set forward therefore ages the stored events.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Named(std::string_view path) { return "outbox file '" + std::string(path) + "'"; }

// A null pointer would bind SQL NULL, which the NOT NULL columns reject, so an empty view is bound
// as "". SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call.
void Bind(sqlite3_stmt* s, int i, std::string_view text) {
    sqlite3_bind_text64(s, i, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The text is fetched before its byte count, because the conversion to UTF-8 can change the
// length. Using the count also keeps embedded zero bytes.
std::string Column(sqlite3_stmt* s, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, i)));
}

// First column of each row, joined with "; ". Returns the result code.
int Rows(sqlite3* db, const char* sql, std::string* out) {
    sqlite3_stmt* s = nullptr;
    out->clear();
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (!out->empty()) *out += "; ";
        *out += Column(s, 0);
        // Lets the loop condition step again after a row; a failed prepare never enters the loop
        // body.
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    // Must be read before the finalize below, and replaces any rows gathered so far.
    if (rc != SQLITE_OK) *out = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc;
}

// Guards gOpenFiles, the normalised paths of the files open in this process. OpenFile inserts a
// path, and the destructor or a refused open removes it.
std::mutex gOpenMutex;
std::set<std::string> gOpenFiles;

// Syncing the folder makes the directory entry of a newly created file durable; syncing the file's
// content alone does not ensure that. It is best effort: a failure is ignored.
void SyncFolder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string NewEventId() {
    static std::mutex m;
    // Seeded once per process, on first use; the generator's state is shared between threads,
    // hence the mutex around both draws.
    static std::mt19937_64 gen = [] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }();
    uint64_t hi, lo;
    {
        std::lock_guard lock(m);
        hi = gen();
        lo = gen();
    }
    // Clears bits 12 to 15 and puts 4 there, so the third group of the text starts with 4. The
    // next line sets the top two bits of lo to 10, so the fourth group starts with 8, 9, a or b.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant 1
    // 32 hexadecimal digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
    return text;
}

// Takes over the connection and the registered path, both of which the destructor gives up. A null
// db selects the in-memory mode throughout.
Outbox::Outbox(sqlite3* db, std::string path, std::string registeredPath, OutboxLimits limits)
    : db_(db), path_(std::move(path)), registeredPath_(std::move(registeredPath)), limits_(limits) {}

Outbox::~Outbox() {
    // Statements go before their connection, and the path is released last, so that the file
    // cannot be reopened here while this connection is still closing. With a null db the close
    // does nothing.
    for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
    sqlite3_close_v2(db_);
    if (!registeredPath_.empty()) {
        std::lock_guard lock(gOpenMutex);
        gOpenFiles.erase(registeredPath_);
    }
}

bool Outbox::Prepare(std::string* error) {
    for (int i = 0; i < StatementCount; ++i)
        if (sqlite3_prepare_v3(db_, kSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) != SQLITE_OK) {
            *error = sqlite3_errmsg(db_);
            // Statements compiled before the failure are left to the destructor.
            return false;
        }
    return true;
}

std::unique_ptr<Outbox> Outbox::OpenFileToDeliver(const std::string& path, std::string* error) {
    // Limits that no event can exceed, so opening a file for delivery drops nothing from it.
    return OpenFile(path, error, {SIZE_MAX, INT64_MAX});
}

std::unique_ptr<Outbox> Outbox::OpenFile(const std::string& path, std::string* error, OutboxLimits limits) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Outbox> {
        const std::string message = path.empty() ? "outbox: " + what : Named(path) + ": " + what;
        Log::Error(message);
        if (error) *error = message;
        return nullptr;
    };
    if (path.empty()) return fail("the file path is empty");
    // SQLite takes the bare name ":memory:" for a database without a file; the "./" prefix makes
    // it an ordinary file name.
    const fs::path file(path == kMemory ? "./" + path : path);
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    if (exists && !fs::is_regular_file(file, ec)) return fail("is not a regular file");
    if (!exists && !file.parent_path().empty()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) return fail("cannot create its folder: " + ec.message());
    }

    // Different spellings of one path, including those through symbolic links, should give the
    // same key. This runs after the folder was created, so that the folder can be resolved as
    // well.
    std::string key = fs::weakly_canonical(file, ec).string();
    if (ec) key = fs::absolute(file).lexically_normal().string();
    {
        std::lock_guard lock(gOpenMutex);
        if (!gOpenFiles.insert(key).second) return fail("is already open in this process");
    }
    auto release = [&] {
        std::lock_guard lock(gOpenMutex);
        gOpenFiles.erase(key);
    };

    const std::string wal = file.string() + "-wal", shm = file.string() + "-shm";
    // Remembered so that a refusal removes only side files that this open brought about.
    const bool hadWal = fs::exists(wal, ec), hadShm = fs::exists(shm, ec);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db,
                             SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX |
                                 SQLITE_OPEN_EXRESCODE,
                             nullptr);
    // Until the checks pass nothing may be written, not even a checkpoint.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Undoes an open that failed a check: closes first, then removes a new WAL file only if it is
    // empty, and a new shared-memory file only if no WAL remains. Callers build their message
    // before the call, while the connection can still supply its error text.
    auto refuse = [&](const std::string& what) {
        sqlite3_close_v2(db);
        if (!hadWal && fs::exists(wal, ec) && fs::file_size(wal, ec) == 0) fs::remove(wal, ec);
        if (!hadShm && !fs::exists(wal, ec)) fs::remove(shm, ec);
        release();
        return fail(what + (exists ? "; the file was left untouched" : ""));
    };
    if (rc != SQLITE_OK) return refuse(std::string("cannot open: ") + (db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, 5000);  // a deliverer in another process may hold the lock briefly
    if (sqlite3_db_readonly(db, "main") == 1) return refuse("is read-only");

    std::string out;
    // Another process may be making the same new file: wait for its locks.
    const auto rows = [&](const char* sql) { return RetryWhileBusy([&] { return Rows(db, sql, &out); }); };
    // A sound database answers with the single row "ok"; otherwise up to 4 problems are listed and
    // end up in the message.
    if ((rc = rows("PRAGMA quick_check(4)")) != SQLITE_OK || out != "ok") {
        // The connection reports extended result codes, whose low byte is the primary code.
        const bool notDb = (rc & 0xff) == SQLITE_NOTADB;
        return refuse(notDb ? "is not an SQLite database (" + out + ")" : "is damaged (" + out + ")");
    }
    if (rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT IN ('outbox', 'sqlite_sequence')") !=
        SQLITE_OK)
        return refuse("cannot be read (" + out + ")");
    const std::string others = out;
    if (rows("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'outbox'") != SQLITE_OK)
        return refuse("cannot be read (" + out + ")");
    const bool hasTable = out == "1";
    // A database without any tables is accepted and gets the outbox table below; other tables are
    // tolerated only beside an existing outbox.
    if (!hasTable && !others.empty())
        return refuse("is an SQLite database of another program (tables " + others + "), not an outbox");
    // Compiling the query already fails if a column is missing, and LIMIT 0 avoids reading rows.
    if (hasTable && rows("SELECT seq, id, kind, time_ms, payload FROM outbox LIMIT 0") != SQLITE_OK)
        return refuse("has an outbox table of an unknown layout (" + out + ")");
    if (rows("PRAGMA user_version") != SQLITE_OK) return refuse("cannot be read (" + out + ")");
    if (std::atoi(out.c_str()) > kLayout) return refuse("was written by a newer version (layout " + out + ")");

    if (rows("PRAGMA journal_mode = WAL") != SQLITE_OK || out != "wal")
        return refuse("cannot use WAL journal mode (" + out + ")");
    // In WAL mode FULL syncs the log at every commit, so an acknowledged insert survives a power
    // failure.
    if (Rows(db, "PRAGMA synchronous = FULL", &out) != SQLITE_OK) return refuse("cannot set synchronous mode (" + out + ")");
    // Appends touch the last pages and the oldest rows alone: the default
    // 2 MB page cache would only fill up as the outbox does and stay full.
    Rows(db, "PRAGMA cache_size = -256", &out);
    if (!hasTable) {
        // IMMEDIATE takes the write lock at the start, and IF NOT EXISTS makes it harmless if
        // another process created the table first. The table and its layout number are committed
        // together or not at all.
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreate + "; PRAGMA user_version = " +
                                   std::to_string(kLayout) + "; COMMIT";
        std::string why;
        const int created = RetryWhileBusy([&] {
            char* message = nullptr;
            if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return SQLITE_OK;
            // Code and message are taken before the ROLLBACK, which would overwrite them. The
            // rollback ends a half-run batch so that a retry can begin a new transaction.
            const int code = sqlite3_extended_errcode(db);
            why = message ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return code;
        });
        if (created != SQLITE_OK) return refuse("cannot create the outbox table (" + why + ")");
    }
    // The checks have passed, so closing may again move the WAL content into the main file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!exists) SyncFolder(file.parent_path());

    // From here the object owns the connection and the key. A later failure therefore uses fail,
    // not refuse, which would close and release a second time.
    std::unique_ptr<Outbox> box(new Outbox(db, path, key, limits));
    if (!box->Prepare(&out)) return fail("cannot prepare statements (" + out + ")");
    // Count locks mutex_ itself, so it has to run before the lock below is taken.
    box->stored_ = box->Count();
    std::lock_guard lock(box->mutex_);
    box->Bound(NowMs());
    return box;
}

std::unique_ptr<Outbox> Outbox::OpenInMemory(OutboxLimits limits) {
    return std::unique_ptr<Outbox>(new Outbox(nullptr, kMemory, {}, limits));
}

// Reads the connection's latest error, so call it before anything else uses the connection,
// including a statement reset.
OutboxResult Outbox::Failure(std::string_view what) const {
    OutboxResult r;
    r.error = Named(path_) + ": cannot " + std::string(what) + ": " + sqlite3_errmsg(db_);
    return r;
}

// Each statement runs on its own in autocommit mode: one durable transaction.
OutboxResult Outbox::Insert(const OutboxEvent& e) {
    sqlite3_stmt* s = statements_[InsertStmt];
    Bind(s, 1, e.id);
    Bind(s, 2, e.kind);
    sqlite3_bind_int64(s, 3, e.timeMs);
    Bind(s, 4, e.payload);
    const int rc = sqlite3_step(s);
    OutboxResult r = rc == SQLITE_DONE ? OutboxResult{true, {}} : Failure("append an event");
    // Makes the statement ready for the next event, and clearing the bindings frees the copied
    // texts.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // If a failed insert left a transaction open, later inserts would join it instead of
    // committing on their own.
    if (!r.ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return r;
}

namespace {
// Drops the oldest events beyond `max`; how many it dropped.
size_t DropOldest(std::vector<OutboxEvent>& events, size_t max) {
    // With 10 events and a maximum of 8, the first 2 are erased.
    if (events.size() <= max) return 0;
    const size_t over = events.size() - max;
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(over));
    return over;
}
}  // namespace

OutboxResult Outbox::Append(std::string_view kind, std::string_view payload) {
    OutboxEvent e;
    // Id and time are fixed before the first attempt, so an event that is written later keeps
    // both.
    e.id = NewEventId();
    e.kind = kind;
    e.payload = payload;
    e.timeMs = NowMs();
    std::lock_guard lock(mutex_);
    if (!db_) {
        e.sequence = ++lastSequence_;
        memory_.push_back(std::move(e));
        ++stored_;
        Bound(NowMs());
        return {true, {}};
    }
    // The new event joins behind those that failed earlier, which keeps the order. If two were
    // waiting and the third insert fails, written is 2 and only the new event stays queued.
    pending_.push_back(std::move(e));
    size_t written = 0;
    OutboxResult r{true, {}};
    while (written < pending_.size() && (r = Insert(pending_[written]))) ++written;
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
    stored_ += written;
    // The queue has the same maximum as the stored events, so a disk that keeps failing cannot
    // make it grow without end.
    dropped_ += DropOldest(pending_, limits_.maxEvents);
    if (written > 0) Bound(NowMs());
    if (!r) {
        r.error += "; " + std::to_string(pending_.size()) + " event(s) kept in memory, written with the next one";
        Log::Error(r.error);
    }
    // A failed result can mean that the event is waiting in memory, so appending it again would
    // record it twice.
    return r;
}

// Oldest first, past the age and then past the count. Another process may
// append too, so the count is read again before anything is dropped.
void Outbox::Bound(int64_t nowMs) {
    const size_t before = dropped_;
    // Each check sets the counter back to 1, so the next periodic one comes 255 calls later, when
    // it reaches 256. A counter at 0 becomes 1 here and checks at once.
    const bool ageCheck = ++appendsSinceAgeCheck_ >= kAgeCheckEvery || stored_ > limits_.maxEvents ||
                          appendsSinceAgeCheck_ == 1;
    if (!db_) {
        if (ageCheck && limits_.maxAgeMs != INT64_MAX) {
            appendsSinceAgeCheck_ = 1;
            // An event exactly maxAgeMs old is kept. The whole list is scanned, as times need not
            // ascend when the clock was set back.
            const auto kept = std::remove_if(memory_.begin(), memory_.end(),
                                             [&](const OutboxEvent& e) { return e.timeMs < nowMs - limits_.maxAgeMs; });
            dropped_ += static_cast<size_t>(memory_.end() - kept);
            memory_.erase(kept, memory_.end());
        }
        dropped_ += DropOldest(memory_, limits_.maxEvents);
        stored_ = memory_.size();
    } else if (ageCheck && limits_.maxAgeMs != INT64_MAX) {
        appendsSinceAgeCheck_ = 1;
        sqlite3_stmt* s = statements_[DropOlderStmt];
        sqlite3_bind_int64(s, 1, nowMs - limits_.maxAgeMs);
        if (sqlite3_step(s) == SQLITE_DONE) dropped_ += static_cast<size_t>(sqlite3_changes(db_));
        else Log::Error(Failure("drop events past their age").error);
        sqlite3_reset(s);
        // Rows from another process may be among those deleted without being in stored_; the
        // minimum keeps the unsigned count from wrapping.
        stored_ -= std::min(stored_, dropped_ - before);
    }
    if (db_ && stored_ > limits_.maxEvents) {
        sqlite3_stmt* c = statements_[CountStmt];
        stored_ = sqlite3_step(c) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(c, 0)) : stored_;
        sqlite3_reset(c);
    }
    if (db_ && stored_ > limits_.maxEvents) {
        sqlite3_stmt* s = statements_[DropOldestStmt];
        // With a maximum of 1000 and 1003 rows counted, the 3 lowest sequence numbers go.
        sqlite3_bind_int64(s, 1, static_cast<int64_t>(stored_ - limits_.maxEvents));
        if (sqlite3_step(s) == SQLITE_DONE) {
            const auto n = static_cast<size_t>(sqlite3_changes(db_));
            dropped_ += n;
            stored_ -= std::min(stored_, n);
        } else {
            Log::Error(Failure("drop the oldest events").error);
        }
        sqlite3_reset(s);
    }
    // Logged at the first drop and then once per thousand, not per event.
    if (dropped_ > before && (before == 0 || dropped_ / 1000 != before / 1000))
        Log::Warning(Named(path_) + ": dropped the oldest undelivered events (" + std::to_string(dropped_) +
                     " since it was opened; at most " + std::to_string(limits_.maxEvents) + " events, " +
                     std::to_string(limits_.maxAgeMs / 86400000) + " days old, are kept)");
}

size_t Outbox::DroppedCount() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

size_t Outbox::PendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

// Events still waiting in pending_ are left out, since they have no sequence number to acknowledge
// yet.
std::vector<OutboxEvent> Outbox::ReadAll() const {
    std::lock_guard lock(mutex_);
    if (!db_) return memory_;
    sqlite3_stmt* s = statements_[ReadStmt];
    std::vector<OutboxEvent> events;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        events.push_back({sqlite3_column_int64(s, 0), Column(s, 1), Column(s, 2), sqlite3_column_int64(s, 3),
                          Column(s, 4)});
    if (rc != SQLITE_DONE) {
        Log::Error(Failure("read events").error);
        // An empty list rather than a partial one; the log is what tells a failure from an empty
        // outbox.
        events.clear();
    }
    // Ends the read, which would otherwise hold its snapshot and keep checkpoints from completing.
    sqlite3_reset(s);
    return events;
}

size_t Outbox::Count() const {
    std::lock_guard lock(mutex_);
    if (!db_) return memory_.size();
    sqlite3_stmt* s = statements_[CountStmt];
    // A failed read counts as 0 and is not logged.
    const size_t n = sqlite3_step(s) == SQLITE_ROW ? static_cast<size_t>(sqlite3_column_int64(s, 0)) : 0;
    sqlite3_reset(s);
    return n;
}

OutboxResult Outbox::Acknowledge(int64_t upToSequence) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        // memory_ is in ascending sequence order, so everything before the first higher number is
        // done: with 4, 5 and 6 stored, acknowledging 5 leaves 6.
        const auto first = std::find_if(memory_.begin(), memory_.end(),
                                        [&](const OutboxEvent& e) { return e.sequence > upToSequence; });
        memory_.erase(memory_.begin(), first);
        stored_ = memory_.size();
        return {true, {}};
    }
    // Events appended since the reader's ReadAll have higher numbers, so passing the last sequence
    // it delivered leaves them stored.
    sqlite3_stmt* s = statements_[AckStmt];
    sqlite3_bind_int64(s, 1, upToSequence);
    OutboxResult r = sqlite3_step(s) == SQLITE_DONE ? OutboxResult{true, {}} : Failure("acknowledge events");
    if (r.ok) stored_ -= std::min(stored_, static_cast<size_t>(sqlite3_changes(db_)));
    sqlite3_reset(s);
    if (!r.ok) Log::Error(r.error);
    return r;
}

}  // namespace Engine
