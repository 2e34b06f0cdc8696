// The preferences store against the SQLite C API used directly, with the same
// journal (WAL), sync level (FULL), schema and one prepared statement per
// operation. The write rows measure one durable integer write each, so they
// are bound by fsync; the read rows measure one lookup of an existing key.
#include "engine/io/Preferences.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A scratch folder per benchmark, removed afterwards.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "strova-bench-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string File() const { return (dir / "prefs.db").string(); }
};

std::unique_ptr<Engine::PreferencesStore> OpenStore(const Scratch& scratch, benchmark::State& state) {
    std::string error;
    auto store = Engine::PreferencesStore::OpenFile(scratch.File(), &error);
    if (!store) state.SkipWithError(error.c_str());
    return store;
}

// The raw side: what a user of SQLite writes by hand for the same guarantee.
struct Raw {
    sqlite3* db = nullptr;
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* read = nullptr;

    explicit Raw(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                     "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL,"
                     " int_value INTEGER, text_value TEXT) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v3(db,
                           "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, 'int', ?2, NULL)",
                           -1, SQLITE_PREPARE_PERSISTENT, &write, nullptr);
        sqlite3_prepare_v3(db, "SELECT kind, int_value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &read,
                           nullptr);
    }
    ~Raw() {
        sqlite3_finalize(write);
        sqlite3_finalize(read);
        sqlite3_close_v2(db);
    }
    bool Write(const char* key, int value) {
        sqlite3_bind_text(write, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int(write, 2, value);
        const int rc = sqlite3_step(write);
        sqlite3_reset(write);
        return rc == SQLITE_DONE;
    }
    int Read(const char* key, int def) {
        sqlite3_bind_text(read, 1, key, -1, SQLITE_STATIC);
        int value = def;
        if (sqlite3_step(read) == SQLITE_ROW) value = sqlite3_column_int(read, 1);
        sqlite3_reset(read);
        return value;
    }
};

void PrefsWriteStrova(benchmark::State& state) {
    Scratch scratch;
    auto store = OpenStore(scratch, state);
    if (!store) return;
    int i = 0;
    for (auto _ : state)
        if (!store->SetInt("level", ++i)) state.SkipWithError("write failed");
}

void PrefsWriteRawSQLite(benchmark::State& state) {
    Scratch scratch;
    Raw raw(scratch.File());
    int i = 0;
    for (auto _ : state)
        if (!raw.Write("level", ++i)) state.SkipWithError("write failed");
}

void PrefsReadStrova(benchmark::State& state) {
    Scratch scratch;
    auto store = OpenStore(scratch, state);
    if (!store) return;
    for (int k = 0; k < 100; ++k) store->SetInt("key" + std::to_string(k), k);
    store->SetInt("level", 7);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("level", 0));
}

void PrefsReadRawSQLite(benchmark::State& state) {
    Scratch scratch;
    Raw raw(scratch.File());
    for (int k = 0; k < 100; ++k) raw.Write(("key" + std::to_string(k)).c_str(), k);
    raw.Write("level", 7);
    for (auto _ : state) benchmark::DoNotOptimize(raw.Read("level", 0));
}

}  // namespace

int main(int argc, char** argv) {
    // No UseRealTime: it would rename the rows. The Time column is wall time
    // (what a durable write costs); CPU shows the work apart from the disk.
    benchmark::RegisterBenchmark("PrefsWrite/Strova", PrefsWriteStrova);
    benchmark::RegisterBenchmark("PrefsWrite/RawSQLite", PrefsWriteRawSQLite);
    benchmark::RegisterBenchmark("PrefsRead/Strova", PrefsReadStrova);
    benchmark::RegisterBenchmark("PrefsRead/RawSQLite", PrefsReadRawSQLite);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
