#pragma once
// The preferences store: integers and strings by key, kept in one SQLite file
// per installation (or in memory for tests).
//
// Durability: the connection runs in WAL mode with synchronous=FULL, so each
// write is its own transaction whose WAL frames are fsynced before the call
// returns. A committed write survives a killed process and a power loss; a
// failed write leaves the previous value readable and says why.
//
// A file that is not a database, is damaged or belongs to another program is
// refused at open time, logged with its path, and left exactly as it was.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

struct PrefsResult {
    bool ok = false;
    std::string error;  // names the file and the cause when !ok
    explicit operator bool() const { return ok; }
};

class PreferencesStore {
public:
    // Opens (creating parent folders and the file when missing) and checks the
    // file. On failure returns nullptr, logs the error and stores it in *error
    // when error is not null. A file may have only one store per process.
    static std::unique_ptr<PreferencesStore> OpenFile(const std::string& path, std::string* error);
    // For commands that only read: never creates, converts or writes the
    // file, so a read-only file or folder can still be listed. Writes
    // through such a store fail.
    static std::unique_ptr<PreferencesStore> OpenFileReadOnly(const std::string& path, std::string* error);
    // Needs no database: the keys are kept in a sorted map, read and written
    // as a file's are.
    static std::unique_ptr<PreferencesStore> OpenInMemory();

    // $XDG_DATA_HOME/strova/<id>/prefs.db when XDG_DATA_HOME is an absolute
    // path, else ~/.local/share/strova/<id>/prefs.db. Empty when the id is not
    // a valid application id (see IsValidApplicationId) or no home is known.
    static std::string DefaultPath(const std::string& applicationId);
    // Letters, digits, '.', '_' and '-', not starting with '.': it becomes a
    // folder name, so it must never climb out of the data folder.
    static bool IsValidApplicationId(std::string_view applicationId);

    ~PreferencesStore();
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // The file path, or ":memory:" for an in-memory store.
    const std::string& Path() const { return path_; }

    // Reads return the default when the key is missing or holds the other
    // kind (an int read as a string and vice versa). Reading an existing int
    // allocates nothing.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    // Each write is committed and durable when it returns ok.
    PrefsResult SetInt(std::string_view key, int value);
    PrefsResult SetString(std::string_view key, std::string_view value);
    PrefsResult DeleteKey(std::string_view key);  // ok when the key was already missing
    PrefsResult DeleteAll();

    struct Entry {
        std::string key;
        bool isInt;
        long long intValue;       // when isInt
        std::string stringValue;  // when !isInt
    };
    std::optional<Entry> Find(std::string_view key) const;  // either kind; nullopt when missing
    std::vector<Entry> List() const;                         // sorted by key (byte order)

private:
    enum Statement { GetStmt, HasStmt, SetIntStmt, SetStringStmt, DeleteStmt, DeleteAllStmt, FindStmt, ListStmt,
                     StatementCount };

    static std::unique_ptr<PreferencesStore> Open(const std::string& path, std::string* error, bool readOnly);
    PreferencesStore(sqlite3* db, std::string path, std::string registeredPath);
    bool PrepareAll(std::string* error);
    PrefsResult RunWrite(Statement which, std::string_view what, std::string_view key);
    void LogReadError(std::string_view key) const;
    static Entry ReadEntry(sqlite3_stmt* stmt, int firstColumn);

    sqlite3* db_ = nullptr;  // null for an in-memory store
    sqlite3_stmt* statements_[StatementCount] = {};
    std::map<std::string, Entry, std::less<>> memory_;  // an in-memory store's keys
    std::string path_;
    std::string registeredPath_;  // key in the open-files registry; empty for memory
    mutable std::mutex mutex_;    // the cached statements are shared state
};

// Process-wide facade the games use; the application installs the store at
// start and keeps ownership.
class Prefs {
public:
    static void SetStore(PreferencesStore* store);  // not owned; nullptr uninstalls
    // The installed store, or (with one warning) an in-memory one, so game
    // code never crashes when no store was installed.
    static PreferencesStore* Store();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static PrefsResult SetInt(std::string_view key, int value);
    static PrefsResult SetString(std::string_view key, std::string_view value);
    static PrefsResult DeleteKey(std::string_view key);
    static PrefsResult DeleteAll();
};

}  // namespace Engine
