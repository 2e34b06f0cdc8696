// The outbox: durable, ordered, at-least-once, and careful with foreign files.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <set>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Outbox.h"
#include "tests/engine/io/PrefsTestUtil.h"

using namespace Engine;
using Engine::Testing::ReadBytes;
using Engine::Testing::TempDir;
using Engine::Testing::WriteBytes;

namespace {
// Opens a file outbox and, on failure, puts the outbox's own error text into the test's message.
std::unique_ptr<Outbox> MustOpen(const std::string& path) {
    std::string error;
    auto box = Outbox::OpenFile(path, &error);
    EXPECT_TRUE(box) << error;
    return box;
}
std::vector<std::string> Payloads(const std::vector<OutboxEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.payload);
    return out;
}
}  // namespace

TEST(Outbox, EventsSurviveReopeningInOrderEachOnceUntilAcknowledged) {
    TempDir dir;
    const std::string path = dir.File("nested/box.db");  // the folder is made on open
    {
        // The block closes the box before the file is opened again; a file can be open only once
        // in a process.
        auto box = MustOpen(path);
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(box->Append("design", "{\"n\":" + std::to_string(i) + "}"));
    }
    auto box = MustOpen(path);
    auto events = box->ReadAll();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(Payloads(events), (std::vector<std::string>{"{\"n\":0}", "{\"n\":1}", "{\"n\":2}", "{\"n\":3}", "{\"n\":4}"}));
    std::set<std::string> ids;
    for (size_t i = 0; i < events.size(); ++i) {
        ids.insert(events[i].id);
        EXPECT_EQ(events[i].kind, "design");
        EXPECT_EQ(events[i].id.size(), 36u);
        // A time in seconds would be a thousand times smaller and fail here.
        EXPECT_GT(events[i].timeMs, 1600000000000);  // wall clock, ms
        // The first event has nothing to compare with, and i - 1 would wrap around at 0.
        if (i) {
            EXPECT_GT(events[i].sequence, events[i - 1].sequence);
        }
    }
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(box->ReadAll().size(), 5u);  // reading alone delivers nothing: at least once

    // Acknowledged events are gone for good, also after reopening; the rest stay.
    ASSERT_TRUE(box->Acknowledge(events[2].sequence));
    EXPECT_EQ(Payloads(box->ReadAll()), (std::vector<std::string>{"{\"n\":3}", "{\"n\":4}"}));
    ASSERT_TRUE(box->Acknowledge(events[4].sequence));
    // Needed before the next line: the assignment would open the file first and release the old
    // box afterwards, so the open would be refused.
    box.reset();
    box = MustOpen(path);
    EXPECT_EQ(box->Count(), 0u);
    // Sequence numbers are never reused, even when every event was removed.
    ASSERT_TRUE(box->Append("design", "{}"));
    // Since an acknowledgement removes everything up to its number, a reused number could let a
    // late one delete a new event.
    EXPECT_GT(box->ReadAll().at(0).sequence, events[4].sequence);
}

TEST(Outbox, AnalyticsEventsSurviveReopeningTheirOutbox) {
    TempDir dir;
    const std::string path = dir.File("analytics_outbox.db");
    {
        // The analytics object takes over the box, so the end of the block closes the file.
        LocalAnalytics analytics(MustOpen(path));
        analytics.Initialize();
        analytics.AddProgressionEvent(ProgressionStatus::Start, "1.0", "00001");
        analytics.AddProgressionEvent(ProgressionStatus::Complete, "1.0", "00001", 120);
        analytics.AddDesignEvent("com.strova.tests");
    }
    LocalAnalytics reopened(MustOpen(path));
    const auto events = reopened.outbox().ReadAll();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, "progression");
    // Looks for the value inside the payload and leaves its exact layout open.
    EXPECT_NE(events[0].payload.find("00001"), std::string::npos) << events[0].payload;
    EXPECT_NE(events[1].payload.find("120"), std::string::npos) << events[1].payload;
    EXPECT_EQ(events[2].kind, "design");
    std::set<std::string> ids;
    for (const auto& e : events) ids.insert(e.id);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_LT(events[0].sequence, events[1].sequence);
    EXPECT_LT(events[1].sequence, events[2].sequence);
}

TEST(Outbox, RefusedFilesAreNamedAndLeftUntouched) {
    TempDir dir;
    const std::string garbage = dir.File("garbage.db");
    WriteBytes(garbage, std::string(4096, 'x'));
    const std::string foreign = dir.File("foreign.db");
    {
        sqlite3* db = nullptr;
        sqlite3_open(foreign.c_str(), &db);
        // A valid database with a table that is not the outbox's; the refusal has to name that
        // table.
        sqlite3_exec(db, "CREATE TABLE scores (name TEXT, points INTEGER)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    const std::string damaged = dir.File("damaged.db");
    {
        auto box = MustOpen(damaged);
        // 200 payloads of 200 bytes are 40000 bytes, enough to spread over many pages.
        for (int i = 0; i < 200; ++i) box->Append("design", std::string(200, 'p'));
    }
    {
        std::string bytes = ReadBytes(damaged);
        // The bytes from 4096 to 4159 are overwritten next, so the file must reach past its second
        // page. The first page stays whole, so the file still looks like SQLite and fails later
        // than the garbage one.
        ASSERT_GT(bytes.size(), 8192u);
        for (size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\xEE';  // the second page's header
        WriteBytes(damaged, bytes);
    }
    struct Case {
        std::string path, expected;
    };
    for (const Case& c : {Case{garbage, "is not an SQLite database"}, Case{foreign, "is an SQLite database of another program (tables scores)"},
                          Case{damaged, "is damaged"}}) {
        // Taken before the attempt, to prove below that a refused open changes no byte.
        const std::string before = ReadBytes(c.path);
        LogCapture log;
        std::string error;
        EXPECT_FALSE(Outbox::OpenFile(c.path, &error)) << c.path;
        EXPECT_NE(error.find("outbox file '" + c.path + "': " + c.expected), std::string::npos) << error;
        EXPECT_NE(error.find("left untouched"), std::string::npos) << error;
        // The caller and the log get the same text.
        EXPECT_TRUE(log.Contains(LogLevel::Error, error));
        EXPECT_EQ(ReadBytes(c.path), before) << c.path;
        // SQLite's write-ahead log is a file of this name beside the database; a refused open must
        // not leave one.
        EXPECT_FALSE(std::filesystem::exists(c.path + "-wal")) << c.path;
    }

    // Kept alive through the next open, which is what makes that one fail.
    auto first = MustOpen(dir.File("once.db"));
    std::string error;
    LogCapture log;
    EXPECT_FALSE(Outbox::OpenFile(dir.File("once.db"), &error));
    EXPECT_NE(error.find("is already open in this process"), std::string::npos) << error;
}

// A process killed at any moment keeps every event whose Append returned.
TEST(Outbox, AppendIsDurableWhenItReturns) {
    TempDir dir;
    const std::string path = dir.File("kill.db");
    // The child reports each finished Append through this pipe, so the parent knows which events
    // must be on disk.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // Opened after the fork, because an SQLite connection must not be carried into a child
        // process.
        auto box = Outbox::OpenFile(path);
        for (int n = 1; box && n <= 100000; ++n) {
            // _exit ends the child without running the test framework's cleanup a second time.
            if (!box->Append("design", std::to_string(n))) _exit(2);
            // Written after Append has returned and without a buffer, so a number the parent reads
            // stands for a stored event.
            dprintf(fds[1], "%d\n", n);
        }
        _exit(3);
    }
    // While the parent holds a writing end too, the reading loop would never see the end of the
    // pipe.
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    int last = 0, n = 0;
    while (std::fscanf(in, "%d", &n) == 1) {
        last = n;
        // Reading goes on after the kill to collect numbers already in the pipe, so last can end
        // above 40.
        if (n == 40) kill(child, SIGKILL);
    }
    fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    // Exit code 2 would mean a failed Append, and 3 a box that did not open or a loop that ran to
    // its end.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

    auto box = MustOpen(path);
    const auto events = box->ReadAll();
    // More events than numbers is fine: the kill can fall between Append and the report.
    ASSERT_GE(static_cast<int>(events.size()), last);
    // Payloads count from 1, so this also shows that there is no gap and no changed order.
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].payload, std::to_string(i + 1));
}

// The in-memory outbox keeps its events without a database; the same calls
// on it and on a file give the same numbers, events, drops and warnings.
TEST(Outbox, InMemoryOutboxBehavesTheSame) {
    TempDir dir;
    const OutboxLimits limits{4, OutboxLimits{}.maxAgeMs};
    // What one run leaves behind, as plain values that can be compared. Ids and times are not
    // among them.
    struct Seen {
        std::vector<int64_t> sequences;
        std::vector<std::string> payloads, kinds;
        size_t count = 0, dropped = 0, warnings = 0;
    };
    const auto run = [](Outbox& box) {
        LogCapture log;
        Seen seen;
        EXPECT_TRUE(box.Append("a", "1"));
        EXPECT_TRUE(box.Append("b", "2"));
        const auto first = box.ReadAll();
        EXPECT_EQ(first.size(), 2u);
        EXPECT_NE(first.at(0).id, first.at(1).id);
        EXPECT_TRUE(box.Acknowledge(first.at(1).sequence));  // all of them: numbers still are not reused
        // Seven events against a bound of 4: 3, 4 and 5 are dropped, and 6 to 9 stay.
        for (int i = 3; i <= 9; ++i) EXPECT_TRUE(box.Append("c", std::to_string(i)));  // past the bound of 4
        // Removes 6, the oldest one left, so 7, 8 and 9 remain.
        EXPECT_TRUE(box.Acknowledge(box.ReadAll().at(0).sequence));
        for (const auto& e : box.ReadAll()) {
            seen.sequences.push_back(e.sequence);
            seen.payloads.push_back(e.payload);
            seen.kinds.push_back(e.kind);
        }
        seen.count = box.Count();
        seen.dropped = box.DroppedCount();
        seen.warnings = log.Count(LogLevel::Warning);
        EXPECT_EQ(box.PendingCount(), 0u);
        return seen;
    };
    auto memory = Outbox::OpenInMemory(limits);
    ASSERT_TRUE(memory);
    EXPECT_EQ(memory->Path(), ":memory:");
    auto file = Outbox::OpenFile(dir.File("box.db"), nullptr, limits);
    ASSERT_TRUE(file);
    // Both kinds go through the same calls, then each result is compared between them.
    const Seen m = run(*memory), f = run(*file);
    EXPECT_EQ(m.payloads, (std::vector<std::string>{"7", "8", "9"}));
    EXPECT_EQ(m.sequences, f.sequences);
    EXPECT_EQ(m.payloads, f.payloads);
    EXPECT_EQ(m.kinds, f.kinds);
    EXPECT_EQ(m.count, 3u);
    EXPECT_EQ(m.count, f.count);
    EXPECT_EQ(m.dropped, 3u);
    EXPECT_EQ(m.dropped, f.dropped);
    EXPECT_EQ(m.warnings, 1u);
    EXPECT_EQ(m.warnings, f.warnings);
}

TEST(Outbox, BeyondItsBoundsTheOldestEventsAreDroppedCountedAndLogged) {
    TempDir dir;
    const std::string path = dir.File("box.db");
    {
        LogCapture log;
        // Eight events against a bound of 5, so 0, 1 and 2 go.
        auto box = Outbox::OpenFile(path, nullptr, {5, OutboxLimits{}.maxAgeMs});
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(box->Append("design", "{\"n\":" + std::to_string(i) + "}"));
        EXPECT_EQ(Payloads(box->ReadAll()),
                  (std::vector<std::string>{"{\"n\":3}", "{\"n\":4}", "{\"n\":5}", "{\"n\":6}", "{\"n\":7}"}));
        EXPECT_EQ(box->DroppedCount(), 3u);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);  // not once per event
        // The warning comes with the first drop and therefore says 1, although the count reaches
        // 3.
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "dropped the oldest undelivered events (1 since it was opened"));
    }
    {
        // An event past its age goes when the outbox opens.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // Makes one event look decades old by writing to the database directly, while no box has
        // it open.
        ASSERT_EQ(sqlite3_exec(db, "UPDATE outbox SET time_ms = 1000 WHERE payload = '{\"n\":3}'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        LogCapture log;
        // The limit is 60000 ms, one minute; the other four events were written moments ago and
        // stay.
        auto box = Outbox::OpenFile(path, nullptr, {5, 60000});
        EXPECT_EQ(box->Count(), 4u);
        // The count starts again with each opening: the 3 drops from before are not in it.
        EXPECT_EQ(box->DroppedCount(), 1u);
        EXPECT_EQ(box->ReadAll().front().payload, "{\"n\":4}");
    }
    // The in-memory fallback is bounded too.
    auto memory = Outbox::OpenInMemory();
    for (size_t i = 0; i < memory->limits().maxEvents + 10; ++i) ASSERT_TRUE(memory->Append("design", "{}"));
    EXPECT_EQ(memory->Count(), memory->limits().maxEvents);
}
