/*
 * Exercises the preferences store through its public calls, on memory and on SQLite files, and
 * then the static facade that forwards to an installed store. Tests on files act through a store
 * and check the outcome by reopening it, by a separate raw SQLite connection, or by comparing the
 * file's bytes before and after. Stores are often confined to a block, because a file still held
 * by one store is refused to a second one in the same process. The facade's installed store is
 * process-wide state, so its test begins and ends with none installed.
 */
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "tests/engine/io/PrefsTestUtil.h"
#include "tests/support/AllocCounter.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <random>

namespace Engine {
namespace {

using Testing::MustOpen;
using Testing::ReadBytes;
using Testing::TempDir;
using Testing::WriteBytes;

// Raw SQL against a file, for checks and for files the store did not make.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only, and the calling test runs on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs each statement of a semicolon-separated text in turn. The message stays
    // null on success, hence the guard before streaming it; sqlite3_free accepts null.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Returns the first column of the first row as text. A statement that does not prepare, or gives
// no row, yields an empty string, so callers compare with a non-empty value to notice it.
std::string SqlText(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The column text belongs to the statement, so it is copied into out before this. Finalizing
    // also has to come before the close, which sqlite3_close refuses while a statement is alive.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// The in-memory store keeps its keys without a database; each test of the
// values runs on it and on a file.
struct BothStores {
    // Declared before the stores because members are built in order and destroyed in reverse: the
    // path is ready for MustOpen, and the file store closes before the folder object goes.
    TempDir dir;
    std::unique_ptr<PreferencesStore> stores[2] = {PreferencesStore::OpenInMemory(), MustOpen(dir.File("prefs.db"))};
};

TEST(PreferencesStore, ValuesByKindAndDefaults) {
    BothStores both;
    for (auto& store : both.stores) {
        ASSERT_NE(store, nullptr);
        // Names the store in a failure message, since the same checks run for both.
        SCOPED_TRACE(store->Path());
        EXPECT_EQ(store->GetInt("missing", 7), 7);
        EXPECT_EQ(store->GetString("missing", "dflt"), "dflt");
        EXPECT_FALSE(store->HasKey("missing"));

        ASSERT_TRUE(store->SetInt("level", 3));
        // The lowest int checks that the full negative range survives the trip through storage.
        ASSERT_TRUE(store->SetInt("min", INT_MIN));
        ASSERT_TRUE(store->SetString("name", "Ann"));
        EXPECT_EQ(store->GetInt("level"), 3);
        EXPECT_EQ(store->GetInt("min"), INT_MIN);
        EXPECT_EQ(store->GetString("name"), "Ann");
        EXPECT_TRUE(store->HasKey("level"));

        // The other kind reads as the default.
        EXPECT_EQ(store->GetString("level", "none"), "none");
        EXPECT_EQ(store->GetInt("name", -1), -1);

        // Overwriting changes the kind.
        ASSERT_TRUE(store->SetString("level", "three"));
        // The earlier 3 must be gone: a leftover integer beside the new text would be returned
        // here instead of -1.
        EXPECT_EQ(store->GetInt("level", -1), -1);
        EXPECT_EQ(store->GetString("level"), "three");

        ASSERT_TRUE(store->DeleteKey("level"));
        EXPECT_FALSE(store->HasKey("level"));
        EXPECT_TRUE(store->DeleteKey("level")) << "deleting a missing key is not a failure";
        // "min" and "name" are still stored at this point, so the empty list shows that DeleteAll
        // removed something.
        ASSERT_TRUE(store->DeleteAll());
        EXPECT_TRUE(store->List().empty());
    }
}

// Keys and values go in as parameters: SQL text, quotes, NUL bytes and
// empty strings are data.
TEST(PreferencesStore, KeysAndValuesAreData) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    // The explicit length keeps all three bytes; built from the pointer alone, the string would
    // stop at the NUL and equal the plain key "a" that is also in the table.
    const std::string nulKey("a\0b", 3);
    const std::string nulValue("x\0y", 3);
    // 1 << 20 is 1,048,576 characters, a value that has to span many database pages.
    const std::string big(1 << 20, 'z');
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x'); DROP TABLE prefs; --", "'; DELETE FROM prefs; --"},
        {"it's \"quoted\"", "?1 ?2 :name @x $y"},
        {"", "empty key"},
        {"empty value", ""},
        {nulKey, nulValue},
        {"a", "not a\\0b"},
        {"ключ 鍵", "значение 値"},
        {"big", big},
    };
    {
        // The block closes this store, so the reads below come from the file and not from anything
        // the writer held.
        auto store = MustOpen(path);
        for (const auto& [key, value] : cases) ASSERT_TRUE(store->SetString(key, value)) << key;
    }
    auto store = MustOpen(path);
    for (const auto& [key, value] : cases) {
        EXPECT_TRUE(store->HasKey(key)) << key;
        EXPECT_EQ(store->GetString(key, "<default>"), value) << key;
    }
    // These two bytes are a prefix of the stored "a\0b" and one byte longer than the stored "a". A
    // lookup that cut keys at the NUL would find "a" and wrongly answer true.
    EXPECT_FALSE(store->HasKey(std::string_view("a\0", 2)));
    const auto entries = store->List();
    // Equal counts show that no two keys were merged, such as "a" and "a\0b", and that the SQL
    // text used as data removed nothing.
    ASSERT_EQ(entries.size(), cases.size());
    // The strict comparison also rules out duplicates. std::string compares bytes as unsigned, so
    // the non-ASCII key belongs after the ASCII ones.
    for (size_t i = 1; i < entries.size(); ++i) EXPECT_LT(entries[i - 1].key, entries[i].key) << "sorted by key";

    // Held in memory, the same keys list in the same order with the same values.
    auto memory = PreferencesStore::OpenInMemory();
    // Inserted in reverse, so an order that merely followed insertion would differ from the file's
    // listing.
    for (auto it = cases.rbegin(); it != cases.rend(); ++it) ASSERT_TRUE(memory->SetString(it->first, it->second));
    EXPECT_FALSE(memory->HasKey(std::string_view("a\0", 2)));
    const auto held = memory->List();
    ASSERT_EQ(held.size(), entries.size());
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i].key, entries[i].key);
        EXPECT_EQ(held[i].stringValue, entries[i].stringValue);
        EXPECT_FALSE(held[i].isInt);
    }
}

TEST(PreferencesStore, ListAndFindReportKinds) {
    BothStores both;
    for (auto& store : both.stores) {
        SCOPED_TRACE(store->Path());
        // Written as b, c, a and expected back as a, b, c, with the kinds mixed so that each entry
        // has to carry its own.
        store->SetString("b", "two");
        store->SetInt("c", -3);
        store->SetInt("a", 1);
        const auto entries = store->List();
        ASSERT_EQ(entries.size(), 3u);
        EXPECT_EQ(entries[0].key, "a");
        EXPECT_TRUE(entries[0].isInt);
        EXPECT_EQ(entries[0].intValue, 1);
        EXPECT_EQ(entries[1].key, "b");
        EXPECT_FALSE(entries[1].isInt);
        EXPECT_EQ(entries[1].stringValue, "two");
        EXPECT_EQ(entries[2].intValue, -3);
        ASSERT_TRUE(store->Find("b").has_value());
        EXPECT_EQ(store->Find("b")->stringValue, "two");
        EXPECT_FALSE(store->Find("zz").has_value());
    }
}

TEST(PreferencesStore, ValuesPersistAndFileUsesWal) {
    TempDir dir;
    const std::string path = dir.File("deep/er/prefs.db");  // parent folders are created
    {
        // MustOpen's store lives only in this block; closing it lets the same path be opened again
        // below.
        auto store = MustOpen(path);
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->Path(), path);
        ASSERT_TRUE(store->SetInt("coins", 120));
        ASSERT_TRUE(store->SetString("skin", "red"));
    }
    // WAL mode is recorded in the database file itself, so a fresh connection reports it. The
    // other journal modes are not recorded, and a new connection would show its own default.
    EXPECT_EQ(SqlText(path, "PRAGMA journal_mode"), "wal");
    // Reads the table directly, which pins the names prefs, key and text_value that existing files
    // depend on.
    EXPECT_EQ(SqlText(path, "SELECT text_value FROM prefs WHERE key = 'skin'"), "red");
    auto store = MustOpen(path);
    EXPECT_EQ(store->GetInt("coins"), 120);
    EXPECT_EQ(store->GetString("skin"), "red");
}

TEST(PreferencesStore, OneStorePerFileInAProcess) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    auto first = MustOpen(path);
    LogCapture log;
    std::string error;
    // The same file under another spelling: comparing the paths as plain text would miss that it
    // is already open.
    EXPECT_EQ(PreferencesStore::OpenFile(dir.File("./prefs.db"), &error), nullptr);
    EXPECT_NE(error.find("already open"), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "already open"));
    first.reset();
    // Opens only because the reset above dropped the first store. The new one is a temporary and
    // closes at the end of this statement.
    EXPECT_NE(PreferencesStore::OpenFile(path, &error), nullptr) << "closing releases the file";
}

TEST(PreferencesStore, ReadsOfAnExistingKeyDoNotAllocate) {
    auto store = PreferencesStore::OpenInMemory();
    store->SetInt("level", 4);
    // Built before counting starts, so that only what the reads themselves allocate is measured.
    const std::string key = "level";
    int sum = 0;
    Testing::AllocScope scope;
    for (int i = 0; i < 100; ++i) {
        sum += store->GetInt(key, 0);
        sum += store->HasKey(key) ? 1 : 0;
    }
    EXPECT_EQ(scope.Count(), 0u);
    // 100 rounds of 4 from GetInt plus 1 from HasKey make 500, which proves the reads found the
    // key and did not return the default.
    EXPECT_EQ(sum, 500);
}

// ---------------------------------------------------------------------------
// Files that are not ours, or damaged, are refused and left as they were.

std::string RandomBytes(size_t n) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated. The cast
    // keeps the low eight bits of each number.
    std::mt19937 rng(42);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    return bytes;
}

// A real store large enough to span many pages.
std::string RealDatabaseBytes(const TempDir& dir) {
    const std::string path = dir.File("source.db");
    {
        // The store has to close before the bytes are read: in WAL mode recent writes may sit
        // beside the main file until the last connection closes and moves them in.
        auto store = MustOpen(path);
        // 300 values of 200 characters are 60,000 bytes before keys and overhead, enough for the
        // cuts made by the caller.
        for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    return ReadBytes(path);
}

TEST(PreferencesStore, RefusesBadFilesAndLeavesThemUntouched) {
    TempDir scratch;
    const std::string real = RealDatabaseBytes(scratch);
    // The cases cut and overwrite at multiples of 4096, so the source must reach well past those
    // offsets or they would not damage what their names say.
    ASSERT_GT(real.size(), 16u * 4096u);

    struct Case {
        const char* name;
        std::string bytes;
        const char* expected;
    };
    // The first two lack SQLite's opening signature, while the others keep it and so count as
    // damaged. The cut at 3 * 4096 + 100 = 12,388 bytes ends inside the fourth page; 60 bytes is
    // less than the 100-byte header but still holds the signature. The zeroed page replaces bytes
    // 4096 to 8191 and leaves the length unchanged, so the size alone cannot give it away.
    const std::vector<Case> cases = {
        {"random bytes", RandomBytes(8192), "is not an SQLite database"},
        {"text file", "volume=3\n", "is not an SQLite database"},
        {"truncated to half", real.substr(0, real.size() / 2), "is damaged"},
        {"truncated inside a page", real.substr(0, 3 * 4096 + 100), "is damaged"},
        {"truncated header", real.substr(0, 60), "is damaged"},
        {"zeroed page", real.substr(0, 4096) + std::string(4096, '\0') + real.substr(8192), "is damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so the file count at the end concerns this case alone.
        TempDir dir;
        const std::string path = dir.File("prefs.db");
        WriteBytes(path, c.bytes);
        LogCapture log;
        std::string error;
        EXPECT_EQ(PreferencesStore::OpenFile(path, &error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("left untouched"), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, path));
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole binary files.
        EXPECT_TRUE(ReadBytes(path) == c.bytes) << "the file changed";
        size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path())) files += e.exists();
        EXPECT_EQ(files, 1u) << "no journal or WAL left beside it";
    }
}

// A killed writer leaves committed frames in the WAL; if the main file is
// damaged too, refusing it must not checkpoint those frames into it.
TEST(PreferencesStore, RefusedFileKeepsItsWal) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    { MustOpen(path)->SetString("seed", std::string(100000, 's')); }
    // A raw connection plays the killed writer, since a store that closes normally would not leave
    // its WAL behind.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // With automatic checkpoints off, the row for 'late' stays in the WAL. The values follow the
    // column order key, kind, int_value, text_value.
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; INSERT INTO prefs VALUES ('late', 'int', 1, NULL)", nullptr, nullptr, nullptr);
    // Without this, closing the last connection would checkpoint the WAL into the main file and
    // delete it, leaving nothing to protect.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    const std::string wal = ReadBytes(path + "-wal");
    ASSERT_FALSE(wal.empty());
    std::string damaged = ReadBytes(path);
    ASSERT_GT(damaged.size(), 10u * 4096u);
    // Zeroes bytes 20,480 to 24,575, the sixth page. The 100,000-character seed fills over twenty
    // pages, so this one falls within its overflow chain.
    damaged.replace(5 * 4096, 4096, std::string(4096, '\0'));  // an overflow page of "seed"
    WriteBytes(path, damaged);

    std::string error;
    EXPECT_EQ(PreferencesStore::OpenFile(path, &error), nullptr);
    EXPECT_NE(error.find("is damaged"), std::string::npos) << error;
    EXPECT_TRUE(ReadBytes(path) == damaged);
    // Both files are compared: a checkpoint would show in the main file, and a reset or removed
    // log would show here.
    EXPECT_TRUE(ReadBytes(path + "-wal") == wal);
}

TEST(PreferencesStore, RefusesDatabasesOfOtherPrograms) {
    TempDir dir;
    const std::string foreign = dir.File("scores.db");
    Sql(foreign, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
    // The table has the store's own column names, so only the user_version of 99 can give this
    // file away.
    const std::string newer = dir.File("newer.db");
    Sql(newer, "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind TEXT, int_value INTEGER, text_value TEXT);"
               "PRAGMA user_version = 99");
    // Deducing std::pair turns the literals, which differ in length, into const char*, so both
    // elements have the one type that a braced list in a range-for needs.
    for (const auto& [path, expected] : {std::pair{foreign, "another program"}, std::pair{newer, "newer version"}}) {
        const std::string before = ReadBytes(path);
        std::string error;
        EXPECT_EQ(PreferencesStore::OpenFile(path, &error), nullptr);
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
        EXPECT_TRUE(ReadBytes(path) == before);
    }
}

TEST(PreferencesStore, OpenFailsClearlyOnFoldersAndEmptyPaths) {
    TempDir dir;
    std::string error;
    // The path exists but is a folder, so a check for existence alone would not catch it.
    EXPECT_EQ(PreferencesStore::OpenFile(dir.Path().string(), &error), nullptr);
    EXPECT_NE(error.find(dir.Path().string()), std::string::npos) << error;
    EXPECT_EQ(PreferencesStore::OpenFile("", &error), nullptr);
    EXPECT_NE(error.find("empty"), std::string::npos) << error;
    // A file in the way of a parent folder.
    WriteBytes(dir.File("blocker"), "x");
    // "blocker" is a regular file, so the folder needed above prefs.db cannot be created; the
    // message has to name what is in the way.
    EXPECT_EQ(PreferencesStore::OpenFile(dir.File("blocker/prefs.db"), &error), nullptr);
    EXPECT_NE(error.find("blocker"), std::string::npos) << error;
}

// ---------------------------------------------------------------------------
// Default location

class EnvVar {
public:
    // Sets the variable for the object's lifetime, or removes it when value is nullopt. An empty
    // string is a different case: the variable is then set but empty. The old value is copied at
    // once because the pointer from getenv may not outlast the setenv that follows.
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Puts back the earlier state, including "not set", so later tests in the process see the
    // environment they would have had.
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the uses here pass string literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PreferencesStore, DefaultPathFollowsXdgRules) {
    struct Case {
        std::optional<std::string> xdg;
        std::string id;
        std::string expected;
    };
    // An absolute XDG directory is used as given; an unset, empty or relative one falls back to
    // .local/share under HOME. The last four ids could leave or split the folder, or name none,
    // and an empty result marks them as rejected.
    const std::vector<Case> cases = {
        {"/data/xdg", "com.strova.demo", "/data/xdg/strova/com.strova.demo/prefs.db"},
        {std::nullopt, "com.strova.demo", "/home/ann/.local/share/strova/com.strova.demo/prefs.db"},
        {"", "a_b-c", "/home/ann/.local/share/strova/a_b-c/prefs.db"},
        {"relative/dir", "app", "/home/ann/.local/share/strova/app/prefs.db"},  // relative: ignored
        {"/data/xdg", "../escape", ""},
        {"/data/xdg", "a/b", ""},
        {"/data/xdg", ".", ""},
        {"/data/xdg", "", ""},
    };
    EnvVar home("HOME", "/home/ann");
    for (const Case& c : cases) {
        // Built inside the loop, so each case's value is undone before the next is set.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(PreferencesStore::DefaultPath(c.id), c.expected) << c.id << " " << c.xdg.value_or("<unset>");
    }
}

// ---------------------------------------------------------------------------
// Facade

TEST(Prefs, FacadeUsesTheInstalledStoreElseMemory) {
    // The installed store outlives a test, so the test first makes sure that none is installed.
    Prefs::SetStore(nullptr);
    PreferencesStore* fallback = nullptr;
    {
        LogCapture log;
        fallback = Prefs::Store();
        ASSERT_NE(fallback, nullptr);
        EXPECT_EQ(fallback->Path(), ":memory:");
        Prefs::Store();
        // Zero is accepted too, because the single warning may have been given earlier in the same
        // process, before this capture began.
        EXPECT_LE(log.Count(LogLevel::Warning), 1u) << "warned at most once";
    }
    ASSERT_TRUE(Prefs::SetInt("fallback", 1));
    EXPECT_EQ(Prefs::GetInt("fallback"), 1);

    auto mine = PreferencesStore::OpenInMemory();
    // SetStore takes a raw pointer and mine keeps the ownership, so the store has to be
    // uninstalled before mine goes out of scope.
    Prefs::SetStore(mine.get());
    EXPECT_EQ(Prefs::Store(), mine.get());
    // Installing a store switches to it and copies nothing: the key written to the fallback does
    // not show through.
    EXPECT_FALSE(Prefs::HasKey("fallback"));
    ASSERT_TRUE(Prefs::SetString("name", "Bo"));
    ASSERT_TRUE(Prefs::SetInt("lives", 3));
    EXPECT_EQ(mine->GetString("name"), "Bo");
    EXPECT_EQ(Prefs::GetString("name"), "Bo");
    ASSERT_TRUE(Prefs::DeleteKey("name"));
    EXPECT_FALSE(mine->HasKey("name"));
    ASSERT_TRUE(Prefs::DeleteAll());
    EXPECT_FALSE(mine->HasKey("lives"));

    Prefs::SetStore(nullptr);
    // The same fallback object returns, so the pointer saved at the start still identifies it.
    EXPECT_EQ(Prefs::Store(), fallback);
}

}  // namespace
}  // namespace Engine
