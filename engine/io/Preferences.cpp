/*
 * Keeps integer and string preferences in an SQLite table, or in a sorted map when the store has
 * no database handle. Opening a file claims its path in a process-wide registry, checks the
 * content before changing anything, then prepares the cached statements; the store's destructor
 * undoes this in reverse. Reads and writes hold the store's mutex from binding a statement to
 * resetting it, because the statements are shared. The static facade at the end forwards to
 * whichever store is installed, or to an in-memory one that lives until the process ends.
 */
#include "engine/io/Preferences.h"

#include "engine/io/SqliteFile.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace Engine {

namespace {

namespace fs = std::filesystem;

// One row per key; `kind` says which value column is set, the other is NULL.
// WITHOUT ROWID because the key is the only way rows are ever found.
#define STROVA_PREFS_COLUMNS \
    "(" \
    " key TEXT PRIMARY KEY NOT NULL," \
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'string'))," \
    " int_value INTEGER," \
    " text_value TEXT," \
    " CHECK ((kind = 'int' AND int_value IS NOT NULL AND text_value IS NULL) OR" \
    "        (kind = 'string' AND text_value IS NOT NULL AND int_value IS NULL))" \
    ") WITHOUT ROWID"
// Both schemas take their columns from one macro, so the same statements can be prepared against
// either table.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs " STROVA_PREFS_COLUMNS;
// In a read-only store of a file that never held a key.
constexpr const char* kEmptySchema = "CREATE TEMP TABLE prefs " STROVA_PREFS_COLUMNS;
#undef STROVA_PREFS_COLUMNS
// Bumped when the layout changes; a newer file is refused rather than misread.
constexpr int kSchemaVersion = 1;

// Indexed by the Statement enum, so the order here must match the enum's order exactly. The two
// INSERT statements replace the whole row and set the other value column to NULL, which lets a key
// change kind without breaking the table's CHECK.
constexpr const char* kStatementSql[] = {
    "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1",
    "SELECT 1 FROM prefs WHERE key = ?1",
    "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, 'int', ?2, NULL)",
    "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, 'string', NULL, ?2)",
    "DELETE FROM prefs WHERE key = ?1",
    "DELETE FROM prefs",
    "SELECT key, kind, int_value, text_value FROM prefs WHERE key = ?1",
    "SELECT key, kind, int_value, text_value FROM prefs ORDER BY key",
};

// Serves two purposes: the path an in-memory store reports, and the one file name Open has to
// rewrite before SQLite sees it.
constexpr const char* kMemoryPath = ":memory:";

std::string Describe(std::string_view path) {
    std::string s = "preferences file '";
    s += path;
    s += "'";
    return s;
}

// A null data pointer would bind SQL NULL; an empty view is an empty text.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the caller's bytes must
    // stay alive until the statement has been stepped and reset. Old bindings survive a reset,
    // which is harmless because each method binds again before it steps.
    sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Runs one or more statements and ignores any rows. error may be null when the caller does not
// care about the cause.
bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Runs a statement and returns the first column of its first row in *out
// (empty when there is none). Returns the SQLite result code; *error is set
// when it is not SQLITE_OK.
int QueryText(sqlite3* db, const char* sql, std::string* out, std::string* error) {
    // Stays null when preparing fails; sqlite3_finalize accepts that, so there is a single exit
    // path.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            // The text belongs to the statement and dies with it, so it is copied before the
            // finalize below. SQL NULL becomes an empty string.
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out->clear();
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK) *error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc;
}

// Runs quick_check: *out is "ok", or its first findings on one line.
int QuickCheck(sqlite3* db, std::string* out, std::string* error) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(4)", -1, &stmt, nullptr);
    std::string all;
    while (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        all += text ? text : "";
        all += '\n';
    }
    // The loop ends on both completion and error without keeping the step's code. Resetting
    // returns the error of the last step, or SQLITE_OK after a normal end, so the two can be told
    // apart here.
    if (rc == SQLITE_OK) rc = sqlite3_reset(stmt);
    if (rc != SQLITE_OK) *error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    // Findings arrive one per line after a "*** in database main ***" line.
    out->clear();
    size_t begin = 0;
    // Each row was given a trailing newline, so the last line is found too. "*** in database main
    // ***\nA\nB\n" becomes "A; B", and a healthy file's "ok\n" becomes "ok".
    for (size_t end; (end = all.find('\n', begin)) != std::string::npos; begin = end + 1) {
        const std::string_view line(all.data() + begin, end - begin);
        if (line.empty() || line.rfind("*** ", 0) == 0) continue;
        if (!out->empty()) *out += "; ";
        *out += line;
    }
    return rc;
}

// What a failed check says about the file, for the message that names it.
std::string Diagnose(int rc, const std::string& detail) {
    // The connection reports extended codes, which keep the primary code in the low byte. For
    // example 267, a corruption subtype, gives 267 & 0xff = 11, which is SQLITE_CORRUPT.
    switch (rc & 0xff) {
        case SQLITE_NOTADB: return ": is not an SQLite database (" + detail + ")";
        case SQLITE_CORRUPT: return ": is damaged (" + detail + ")";
        default: return ": cannot be read (" + detail + ")";
    }
}

// Files open in this process: one connection per file, so two stores never
// race on the same cached state or see each other's writes late.
std::mutex& RegistryMutex() {
    // A function-local static is built on first use, so a store may be opened while other static
    // objects are still being initialized.
    static std::mutex m;
    return m;
}
// Touch the set only while holding RegistryMutex, as Claim and Release do.
std::set<std::string>& OpenFiles() {
    static std::set<std::string> files;
    return files;
}

// Test and insertion are one step under the lock, so of two threads opening the same file just one
// gets true. Each successful claim must be paired with one Release.
bool Claim(const std::string& key) {
    std::lock_guard lock(RegistryMutex());
    return OpenFiles().insert(key).second;
}

void Release(const std::string& key) {
    // In-memory stores carry an empty key because they claimed nothing.
    if (key.empty()) return;
    std::lock_guard lock(RegistryMutex());
    OpenFiles().erase(key);
}

// Resolves symlinks and dot segments, so different spellings of an existing file share one key. If
// that fails, the absolute path is tidied by its text alone, without following links.
std::string RegistryKey(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(path, ec);
    if (ec) canonical = fs::absolute(path, ec).lexically_normal();
    return canonical.string();
}

// New directory entries reach the disk only when their folder is synced.
void SyncDirectory(const fs::path& dir) {
    // A bare file name has an empty parent path, which stands for the current folder. Syncing is
    // best effort: a folder that cannot be opened is skipped and the open still succeeds.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string HomeDirectory() {
    // An empty HOME counts as unset, and the user database is asked instead.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // The strings that entry points to are stored in this buffer, so the folder is copied into the
    // returned string before the buffer goes away. An entry too large for it makes the lookup fail
    // and the result empty.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening

PreferencesStore::PreferencesStore(sqlite3* db, std::string path, std::string registeredPath)
    : db_(db), path_(std::move(path)), registeredPath_(std::move(registeredPath)) {}

// The order matters: statements are finalized before their connection closes, and the path is
// released last so that no other store in this process can open the file while this connection
// still has it. With a null db_ all of these calls do nothing.
PreferencesStore::~PreferencesStore() {
    for (sqlite3_stmt*& stmt : statements_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    // Closing checkpoints the WAL into the main file; every write was durable
    // already, so a failure here loses nothing.
    sqlite3_close_v2(db_);
    Release(registeredPath_);
}

// Compiles all statements once so that later calls only bind and step. On failure the ones already
// prepared stay in statements_ for the destructor to finalize, and the rest are still null.
bool PreferencesStore::PrepareAll(std::string* error) {
    for (int i = 0; i < StatementCount; ++i) {
        if (sqlite3_prepare_v3(db_, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) !=
            SQLITE_OK) {
            *error = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenFile(const std::string& path, std::string* error) {
    return Open(path, error, false);
}

std::unique_ptr<PreferencesStore> PreferencesStore::OpenFileReadOnly(const std::string& path, std::string* error) {
    return Open(path, error, true);
}

// Works in stages: path checks, missing folders, registry claim, SQLite open, content checks, and
// for a writable store the WAL switch and table creation. Cleanup depends on the stage. Before the
// claim, fail is enough; between the claim and the store's construction, refuse must be used,
// since it closes the handle and releases the claim; afterwards the store's destructor does both.
std::unique_ptr<PreferencesStore> PreferencesStore::Open(const std::string& path, std::string* error, bool readOnly) {
    auto fail = [&](const std::string& message) -> std::unique_ptr<PreferencesStore> {
        Log::Error(message);
        if (error) *error = message;
        return nullptr;
    };
    if (path.empty()) return fail("preferences: the file path is empty");

    // ":memory:" is a file name here, not SQLite's in-memory database.
    const std::string sqlitePath = path == kMemoryPath ? std::string("./") + path : path;
    const fs::path fsPath(sqlitePath);
    std::error_code ec;
    // Follows symlinks, so a link to a regular file is accepted.
    const fs::file_status status = fs::status(fsPath, ec);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status))
        return fail(Describe(path) + ": is not a regular file; pass the path of a preferences file");
    if (readOnly && !exists) return fail(Describe(path) + ": does not exist");
    // An empty string means no problem was found. Write access is asked for only when the store
    // will be writable.
    if (const std::string problem = AccessProblem(sqlitePath, !readOnly); !problem.empty())
        return fail(Describe(path) + ": cannot be opened: " + problem);

    // Folders this call creates; their entries are synced once the file exists.
    std::vector<fs::path> createdDirs;
    if (!exists) {
        fs::path parent = fsPath.parent_path();
        // Collects missing folders from the deepest upwards, before create_directories makes them
        // and the difference is lost. For "a/b/prefs.db" with neither folder present the list is
        // "a/b", "a".
        for (fs::path p = parent; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
            createdDirs.push_back(p);
            // A root folder is its own parent, so without this the walk would not end.
            if (p == p.parent_path()) break;
        }
        if (!createdDirs.empty()) {
            fs::create_directories(parent, ec);
            if (ec) return fail(Describe(path) + ": cannot create folder '" + parent.string() + "': " + ec.message());
        }
    }

    const std::string registryKey = RegistryKey(fsPath);
    // Uses fail, not refuse: the claim belongs to the store that made it, and releasing it here
    // would let a second connection in.
    if (!Claim(registryKey))
        return fail(Describe(path) + ": is already open in this process; use the store that opened it");

    // Reading a file whose header says WAL makes SQLite create the -wal and
    // -shm files; a refused file gets them removed again when we made them.
    const std::string walPath = sqlitePath + "-wal";
    const std::string shmPath = sqlitePath + "-shm";
    // Must be noted before SQLite opens the file, because afterwards our own side files look the
    // same as those that were already there.
    const bool hadWal = fs::exists(walPath, ec);
    const bool hadShm = fs::exists(shmPath, ec);

    sqlite3* db = nullptr;
    // SQLITE_OPEN_CREATE is given only when the file was missing, so a file that vanishes in the
    // meantime is not silently made anew. NOMUTEX drops SQLite's own locking, which makes the
    // store's mutex_ mandatory around each use of the connection. EXRESCODE is why Diagnose masks
    // its code.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | (exists ? 0 : SQLITE_OPEN_CREATE) |
                      SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(ReadableUri(sqlitePath, readOnly && !hadWal).c_str(), &db, flags, nullptr);
    // The message arrives as a finished string, so it stays valid after the connection it may
    // quote is closed.
    auto refuse = [&](const std::string& message) {
        // A refused file must stay byte-for-byte as it was: no checkpoint into
        // it on close.
        if (db) {
            // SQLite usually returns a handle even when opening failed, and that handle must be
            // closed as well.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_close_v2(db);
        }
        std::error_code ignored;
        // Only an empty WAL that was absent before is removed; one with content may hold another
        // process's commits. If the size cannot be read, file_size returns its maximum value
        // rather than 0, so the file stays.
        if (!hadWal && fs::exists(walPath, ignored) && fs::file_size(walPath, ignored) == 0) {
            fs::remove(walPath, ignored);
            if (!hadShm) fs::remove(shmPath, ignored);
        }
        // Released after the close, in the same order as the destructor.
        Release(registryKey);
        return fail(message);
    };
    if (rc != SQLITE_OK) return refuse(Describe(path) + ": cannot open: " + (db ? sqlite3_errmsg(db) : "out of memory"));
    // Holds for the whole checking phase, and for good in a read-only store. A writable store
    // turns it off again once its table is in place.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Blocks SQL features that could corrupt the database file directly.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db, 5000);  // another process (strova prefs) may hold the write lock briefly

    // SQLite may fall back to a read-only connection when it cannot get write access and still
    // report success, so the actual mode has to be asked for.
    if (!readOnly && sqlite3_db_readonly(db, "main") == 1)
        return refuse(Describe(path) + ": is read-only; preferences could not be saved");

    // Checks run before anything is written, so a file we refuse is untouched.
    const std::string untouched = "; the file was left untouched";
    std::string detail;
    std::string value;
    // Each call overwrites rc, value and detail, so a result must be used before the next check. A
    // query without rows leaves value empty.
    auto check = [&](const char* sql) {
        rc = RetryWhileBusy([&] { return QueryText(db, sql, &value, &detail); });
        return rc == SQLITE_OK;
    };
    // Two kinds of failure follow: the check could not run, told by rc, or it ran and listed
    // damage, told by any text other than "ok".
    rc = RetryWhileBusy([&] { return QuickCheck(db, &value, &detail); });
    if (rc != SQLITE_OK) return refuse(Describe(path) + Diagnose(rc, detail) + untouched);
    if (value != "ok") return refuse(Describe(path) + ": is damaged (" + value + ")" + untouched);
    if (!check("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'prefs'"))
        return refuse(Describe(path) + Diagnose(rc, detail) + untouched);
    // Counts arrive as text. A new or empty database gives "0" here and for the prefs table below,
    // so it passes as a preferences file that still needs its table.
    const bool hasOtherTables = value != "0";
    if (!check("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'"))
        return refuse(Describe(path) + Diagnose(rc, detail) + untouched);
    const bool hasPrefs = value != "0";
    if (!hasPrefs && hasOtherTables)
        return refuse(Describe(path) + ": is an SQLite database of another program, not a preferences file" +
                      untouched);
    // LIMIT 0 fetches no rows, but preparing the query still fails if any of the four columns is
    // missing.
    if (hasPrefs && !check("SELECT key, kind, int_value, text_value FROM prefs LIMIT 0"))
        return refuse(Describe(path) + ": has a prefs table of an unknown layout (" + detail + ")" + untouched);
    // SQLite reports 0 for a database that never set a version, which passes. With the current
    // layout at 1, a file marked 2 is refused.
    if (!check("PRAGMA user_version")) return refuse(Describe(path) + Diagnose(rc, detail) + untouched);
    if (std::atoi(value.c_str()) > kSchemaVersion)
        return refuse(Describe(path) + ": was written by a newer version (layout " + value + ")" + untouched);

    if (readOnly) {
        // A file that never held a key has no table yet: it lists as empty.
        if (!hasPrefs && !Exec(db, kEmptySchema, &detail))
            return refuse(Describe(path) + ": cannot be read (" + detail + ")");
        // From here the store owns both the connection and the claim. That is why the next line
        // uses fail: refuse would close and release what the store's destructor also closes and
        // releases.
        std::unique_ptr<PreferencesStore> store(new PreferencesStore(db, path, registryKey));
        if (!store->PrepareAll(&detail)) return fail(Describe(path) + ": cannot prepare statements (" + detail + ")");
        return store;
    }

    // WAL + FULL: a commit appends to the WAL and fsyncs it before returning.
    if (!check("PRAGMA journal_mode = WAL") || value != "wal")
        return refuse(Describe(path) + ": cannot switch to WAL journal mode (" +
                      (detail.empty() ? "got '" + value + "'" : detail) + ")");
    // The journal mode is stored in the file, but this setting belongs to the connection and must
    // be made on each open.
    if (!Exec(db, "PRAGMA synchronous = FULL", &detail))
        return refuse(Describe(path) + ": cannot set synchronous mode (" + detail + ")");
    if (!hasPrefs) {
        // Table and version are committed together, so no reader finds one without the other.
        // BEGIN IMMEDIATE takes the write lock up front instead of midway through.
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kSchema + "; PRAGMA user_version = " +
                                   std::to_string(kSchemaVersion) + "; COMMIT;";
        // IF NOT EXISTS: another process may have made it since we looked.
        const int created = RetryWhileBusy([&] {
            if (Exec(db, create.c_str(), &detail)) return SQLITE_OK;
            // Saved before the rollback, which would replace the connection's last error. The
            // rollback passes no error string, so detail keeps the original cause; it may fail
            // harmlessly when BEGIN itself was what failed.
            const int code = sqlite3_extended_errcode(db);
            Exec(db, "ROLLBACK", nullptr);
            return code;
        });
        if (created != SQLITE_OK)
            return refuse(Describe(path) + ": cannot create the preferences table (" + detail + ")");
    }
    // All checks have passed and the table exists, so closing may again copy the WAL into the main
    // file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // A new file survives a power loss only if its folder entry does, and so on up the path. For
    // "a/b/prefs.db" with both folders new, this syncs "a/b" for the file, then "a" for "b", then
    // the current folder for "a".
    if (!exists) {
        SyncDirectory(fsPath.parent_path());
        for (const fs::path& dir : createdDirs) SyncDirectory(dir.parent_path());
    }

    std::unique_ptr<PreferencesStore> store(new PreferencesStore(db, path, registryKey));
    if (!store->PrepareAll(&detail)) return fail(Describe(path) + ": cannot prepare statements (" + detail + ")");
    return store;
}

// The null handle is what sends each read and write to memory_ instead of SQLite. Nothing is
// claimed in the registry, so any number of these can exist side by side.
std::unique_ptr<PreferencesStore> PreferencesStore::OpenInMemory() {
    return std::unique_ptr<PreferencesStore>(new PreferencesStore(nullptr, kMemoryPath, {}));
}

// "my-game_2" passes; "../x" fails on its first character and "a/b" on the slash. Explicit ranges
// keep the result independent of the locale and reject non-ASCII bytes.
bool PreferencesStore::IsValidApplicationId(std::string_view id) {
    if (id.empty() || id.front() == '.') return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// Only builds the path and creates nothing. With XDG_DATA_HOME "/data" and id "game" the result is
// "/data/strova/game/prefs.db"; with "data" the variable is skipped and the home folder is used.
std::string PreferencesStore::DefaultPath(const std::string& applicationId) {
    if (!IsValidApplicationId(applicationId)) return {};
    fs::path base;
    // Relative values are invalid by the XDG rules and are ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else {
        const std::string home = HomeDirectory();
        if (home.empty()) return {};
        base = fs::path(home) / ".local" / "share";
    }
    return (base / "strova" / applicationId / "prefs.db").string();
}

// ---------------------------------------------------------------------------
// Reads

void PreferencesStore::LogReadError(std::string_view key) const {
    // Call it with mutex_ held and straight after the failing step, since sqlite3_errmsg describes
    // the connection's most recent call.
    Log::Error(Describe(path_) + ": cannot read '" + std::string(key) + "': " + sqlite3_errmsg(db_) +
               "; using the default");
}

// A failed read is logged and then looks like a missing key to the caller. Find and HasKey treat
// errors the same way.
int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_) {
        const auto it = memory_.find(key);
        return it != memory_.end() && it->second.isInt ? static_cast<int>(it->second.intValue) : defaultValue;
    }
    // The same statement also serves GetString, so the lock has to cover everything from binding
    // to reset.
    sqlite3_stmt* stmt = statements_[GetStmt];
    BindText(stmt, 1, key);
    int result = defaultValue;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // Read as 64 bits so that a wider value is noticed: 3000000000 is above INT_MAX,
        // 2147483647, and gives the default instead of a truncated number.
        const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
        // A value out of int range (written by another tool) is not this int.
        if (kind && std::strcmp(kind, "int") == 0 && value >= INT_MIN && value <= INT_MAX)
            result = static_cast<int>(value);
    } else if (rc != SQLITE_DONE) {
        LogReadError(key);
    }
    // Needed on each path. Until the reset the statement keeps its read transaction open, and
    // binding the next key to it would be rejected.
    sqlite3_reset(stmt);
    return result;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    if (!db_) {
        const auto it = memory_.find(key);
        return it != memory_.end() && !it->second.isInt ? it->second.stringValue : std::string(defaultValue);
    }
    sqlite3_stmt* stmt = statements_[GetStmt];
    BindText(stmt, 1, key);
    std::string result(defaultValue);
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (kind && std::strcmp(kind, "string") == 0) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            // The length is asked for after the text, so it counts the UTF-8 bytes just returned.
            // Passing it explicitly keeps any NUL characters inside the value.
            result.assign(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        }
    } else if (rc != SQLITE_DONE) {
        LogReadError(key);
    }
    sqlite3_reset(stmt);
    return result;
}

// True for either kind, so GetInt can still return its default for a key that exists as a string.
// A read error gives false.
bool PreferencesStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (!db_) return memory_.find(key) != memory_.end();
    sqlite3_stmt* stmt = statements_[HasStmt];
    BindText(stmt, 1, key);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogReadError(key);
    sqlite3_reset(stmt);
    return rc == SQLITE_ROW;
}

// Reads (key, kind, int_value, text_value) starting at firstColumn.
PreferencesStore::Entry PreferencesStore::ReadEntry(sqlite3_stmt* stmt, int firstColumn) {
    auto text = [stmt](int column) {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
    };
    Entry e;
    e.key = text(firstColumn);
    const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(stmt, firstColumn + 1));
    e.isInt = kind && std::strcmp(kind, "int") == 0;
    // The field of the other kind is filled with 0 or left empty, matching the entries that SetInt
    // and SetString put in the map.
    e.intValue = e.isInt ? sqlite3_column_int64(stmt, firstColumn + 2) : 0;
    if (!e.isInt) e.stringValue = text(firstColumn + 3);
    return e;
}

// Returns a copy that stays valid after later writes. Unlike GetInt it does not limit integers to
// the int range, so a large number written by another tool shows in full.
std::optional<PreferencesStore::Entry> PreferencesStore::Find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (!db_) {
        const auto it = memory_.find(key);
        return it != memory_.end() ? std::optional<Entry>(it->second) : std::nullopt;
    }
    sqlite3_stmt* stmt = statements_[FindStmt];
    BindText(stmt, 1, key);
    std::optional<Entry> entry;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW)
        entry = ReadEntry(stmt, 0);
    else if (rc != SQLITE_DONE)
        LogReadError(key);
    sqlite3_reset(stmt);
    return entry;
}

std::vector<PreferencesStore::Entry> PreferencesStore::List() const {
    std::lock_guard lock(mutex_);
    if (!db_) {
        std::vector<Entry> entries;
        for (const auto& [key, e] : memory_) entries.push_back(e);
        return entries;  // std::string orders keys byte by byte, as the table does
    }
    sqlite3_stmt* stmt = statements_[ListStmt];
    std::vector<Entry> entries;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) entries.push_back(ReadEntry(stmt, 0));
    // An error midway drops the rows already read, so callers get the complete list or an empty
    // one, never a part of it.
    if (rc != SQLITE_DONE) {
        Log::Error(Describe(path_) + ": cannot list preferences: " + sqlite3_errmsg(db_));
        entries.clear();
    }
    sqlite3_reset(stmt);
    return entries;
}

// ---------------------------------------------------------------------------
// Writes: each statement runs in autocommit mode, so it is one transaction
// that is durable when sqlite3_step returns SQLITE_DONE.

PrefsResult PreferencesStore::RunWrite(Statement which, std::string_view what, std::string_view key) {
    // The caller must hold mutex_ and have bound the statement's parameters. The key argument is
    // used only in the error text.
    sqlite3_stmt* stmt = statements_[which];
    const int rc = sqlite3_step(stmt);
    PrefsResult result;
    if (rc == SQLITE_DONE) {
        result.ok = true;
    } else {
        result.error = Describe(path_) + ": cannot " + std::string(what);
        if (which != DeleteAllStmt) result.error += " '" + std::string(key) + "'";
        result.error += ": ";
        // Copied before the reset and the rollback, either of which may change the connection's
        // message.
        result.error += sqlite3_errmsg(db_);
        result.error += "; the previous value is kept";
    }
    sqlite3_reset(stmt);
    // Some I/O errors leave the transaction open; end it so the old state is
    // what the next read sees.
    if (!result.ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!result.ok) Log::Error(result.error);
    return result;
}

PrefsResult PreferencesStore::SetInt(std::string_view key, int value) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        // Replaces an entry of either kind, as the SQL version does. The key is stored in the
        // entry too, because Find and List return entries without the map's own key.
        memory_.insert_or_assign(std::string(key), Entry{std::string(key), true, value, {}});
        return {true, {}};
    }
    BindText(statements_[SetIntStmt], 1, key);
    sqlite3_bind_int64(statements_[SetIntStmt], 2, value);
    return RunWrite(SetIntStmt, "set", key);
}

PrefsResult PreferencesStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        memory_.insert_or_assign(std::string(key), Entry{std::string(key), false, 0, std::string(value)});
        return {true, {}};
    }
    // Both views are bound without copying, which works because RunWrite steps the statement
    // before this method returns. An empty value is bound as empty text; NULL would be rejected by
    // the table's CHECK.
    BindText(statements_[SetStringStmt], 1, key);
    BindText(statements_[SetStringStmt], 2, value);
    return RunWrite(SetStringStmt, "set", key);
}

PrefsResult PreferencesStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (!db_) {
        // The map's transparent comparison lets find take the view without building a string.
        if (const auto it = memory_.find(key); it != memory_.end()) memory_.erase(it);
        return {true, {}};
    }
    BindText(statements_[DeleteStmt], 1, key);
    // Deleting no rows still ends in SQLITE_DONE, so a missing key gives ok here as it does in
    // memory.
    return RunWrite(DeleteStmt, "delete", key);
}

PrefsResult PreferencesStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (!db_) {
        memory_.clear();
        return {true, {}};
    }
    // Removes the rows but keeps the table, so the other prepared statements remain usable. This
    // statement has no parameters to bind.
    return RunWrite(DeleteAllStmt, "delete all preferences", {});
}

// ---------------------------------------------------------------------------
// Facade

namespace {
// Not owned. The release store in SetStore pairs with the acquire load in Store, so a thread that
// sees the pointer also sees the finished object. It does not extend the store's life: the owner
// must keep the store alive while other threads may still be using it.
std::atomic<PreferencesStore*> gInstalled{nullptr};

// Never destroyed: code running in static destructors may still ask for it.
PreferencesStore* FallbackStore() {
    // Initialized once even when several threads arrive together, so the warning appears once.
    // Values written here stay here; installing a store later does not copy them over.
    static PreferencesStore* const store = [] {
        Log::Warning("Prefs used before a preferences store was installed; using an in-memory store, nothing will be "
                     "saved (call Engine::Prefs::SetStore at start)");
        return PreferencesStore::OpenInMemory().release();
    }();
    return store;
}

PrefsResult NoStore() { return {false, "preferences: no store is available"}; }
}  // namespace

void Prefs::SetStore(PreferencesStore* store) { gInstalled.store(store, std::memory_order_release); }

PreferencesStore* Prefs::Store() {
    if (PreferencesStore* store = gInstalled.load(std::memory_order_acquire)) return store;
    return FallbackStore();
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    // The pointer is fetched once, so the test and the call use the same store even if SetStore
    // runs in between. The other forwarding methods do the same.
    PreferencesStore* s = Store();
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    PreferencesStore* s = Store();
    return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}

bool Prefs::HasKey(std::string_view key) {
    PreferencesStore* s = Store();
    return s && s->HasKey(key);
}

PrefsResult Prefs::SetInt(std::string_view key, int value) {
    PreferencesStore* s = Store();
    return s ? s->SetInt(key, value) : NoStore();
}

PrefsResult Prefs::SetString(std::string_view key, std::string_view value) {
    PreferencesStore* s = Store();
    return s ? s->SetString(key, value) : NoStore();
}

PrefsResult Prefs::DeleteKey(std::string_view key) {
    PreferencesStore* s = Store();
    return s ? s->DeleteKey(key) : NoStore();
}

PrefsResult Prefs::DeleteAll() {
    // Clears only the store that is current at this moment. With none installed that is the
    // in-memory fallback, and no file is touched.
    PreferencesStore* s = Store();
    return s ? s->DeleteAll() : NoStore();
}

}  // namespace Engine
