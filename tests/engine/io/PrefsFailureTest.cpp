// Writes that the disk refuses, and the sync that makes a write durable.
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "tests/engine/io/FaultyVfs.h"
#include "tests/engine/io/PrefsTestUtil.h"

#include <gtest/gtest.h>

#include <functional>

namespace Engine {
namespace {

using Testing::DiskFault;
using Testing::FaultyVfsScope;
using Testing::MustOpen;
using Testing::TempDir;

TEST(PrefsFailure, EveryWriteSyncsTheWalBeforeReturning) {
    FaultyVfsScope vfs;
    TempDir dir;
    auto store = MustOpen(dir.File("prefs.db"));
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < 5; ++i) {
        // Read afresh for each write. The check allows more than one sync, as the rule is only
        // that at least one happened before the call returned.
        const int before = vfs.WalSyncs();
        ASSERT_TRUE(store->SetInt("n", i));
        EXPECT_GE(vfs.WalSyncs(), before + 1) << "write " << i << " returned before its WAL was synced";
    }
    const int before = vfs.WalSyncs();
    ASSERT_TRUE(store->SetString("s", "x"));
    ASSERT_TRUE(store->DeleteKey("s"));
    // Two calls need two syncs: one shared sync would mean that SetString returned before its
    // change was durable.
    EXPECT_GE(vfs.WalSyncs(), before + 2);
}

// A full disk or an I/O error fails the call, logs an error naming the file,
// keeps the old value readable (now and after reopening), and the store
// works again once the disk does.
TEST(PrefsFailure, FailedWriteKeepsThePreviousValue) {
    // The operations run through one signature, so each is tried against each fault: 4 operations
    // by 3 faults, 12 rounds.
    struct Op {
        const char* name;
        std::function<PrefsResult(PreferencesStore&)> run;
    };
    const std::vector<Op> ops = {
        {"SetInt", [](PreferencesStore& s) { return s.SetInt("score", 999); }},
        {"SetString", [](PreferencesStore& s) { return s.SetString("score", "lost"); }},
        {"DeleteKey", [](PreferencesStore& s) { return s.DeleteKey("score"); }},
        {"DeleteAll", [](PreferencesStore& s) { return s.DeleteAll(); }},
    };
    const std::vector<std::pair<DiskFault, const char*>> faults = {
        {DiskFault::WriteFull, "full"},      // ENOSPC
        {DiskFault::WriteIo, "I/O error"},   // EIO on write
        {DiskFault::SyncIo, "I/O error"},    // EIO on fsync
    };
    // In place before the first store opens, and kept until the last one has closed.
    FaultyVfsScope vfs;
    for (const auto& [fault, cause] : faults) {
        for (const Op& op : ops) {
            SCOPED_TRACE(std::string(op.name) + " with " + cause);
            TempDir dir;
            const std::string path = dir.File("prefs.db");
            auto store = MustOpen(path);
            ASSERT_NE(store, nullptr);
            ASSERT_TRUE(store->SetInt("score", 41));
            // The second write makes "previous" precise: after a failure the value must be 42, not
            // the older 41.
            ASSERT_TRUE(store->SetInt("score", 42));

            LogCapture log;
            // Armed around the one call only, so the opening, the setup writes and the later reads
            // work on a healthy disk.
            vfs.Arm(fault);
            const PrefsResult result = op.run(*store);
            vfs.Arm(DiskFault::None);
            // Without this check, an operation that never reached the disk would be mistaken for
            // one that handled the fault.
            ASSERT_GT(vfs.FailedCalls(), 0) << "the fault was not hit";
            EXPECT_FALSE(result);
            EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
            EXPECT_NE(result.error.find(cause), std::string::npos) << result.error;
            EXPECT_TRUE(log.Contains(LogLevel::Error, path));
            EXPECT_EQ(store->GetInt("score"), 42);

            // Closed first, because a second store on the same file is refused while this one is
            // open.
            store.reset();
            store = MustOpen(path);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->GetInt("score"), 42) << "after reopening";
            // The same operation as before, now expected to succeed, on the reopened file.
            EXPECT_TRUE(op.run(*store)) << "the store works again";
        }
    }
}

// Unlike the test above, the store is not reopened: a failed transaction left pending would block
// the next write or be committed along with it.
TEST(PrefsFailure, StoreRecoversOnTheSameConnection) {
    FaultyVfsScope vfs;
    TempDir dir;
    auto store = MustOpen(dir.File("prefs.db"));
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("a", 1));
    vfs.Arm(DiskFault::WriteFull);
    // "a" already exists and "b" does not, so both overwriting and inserting fail, one right after
    // the other.
    EXPECT_FALSE(store->SetInt("a", 2));
    EXPECT_FALSE(store->SetInt("b", 2));
    vfs.Arm(DiskFault::None);
    ASSERT_TRUE(store->SetInt("c", 3));
    // Read after "c" was committed: the old 1 and the absent "b" show that this commit carried
    // neither failed write with it.
    EXPECT_EQ(store->GetInt("a"), 1);
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("c"), 3);
}

}  // namespace
}  // namespace Engine
