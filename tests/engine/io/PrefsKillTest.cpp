// A process killed with SIGKILL while writing loses nothing that was
// committed: the value read afterwards is the last one whose write returned,
// or the one that was in flight, never older and never a damaged file.
#include "engine/io/Preferences.h"
#include "tests/engine/io/PrefsTestUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace Engine {
namespace {

using Testing::MustOpen;
using Testing::TempDir;

// Child side: announce each write on the pipe before and after it. Never
// returns; the parent kills it long before the loop ends.
[[noreturn]] void RunWriter(const std::string& path, int expectedStart, int out) {
    std::string error;
    auto store = PreferencesStore::OpenFile(path, &error);
    if (!store) {
        dprintf(out, "error %s\n", error.c_str());
        _exit(2);
    }
    const int start = store->GetInt("counter", -1);
    if (start != expectedStart) {
        dprintf(out, "error start %d, expected %d\n", start, expectedStart);
        _exit(2);
    }
    for (int n = start + 1; n <= start + 1000; ++n) {
        dprintf(out, "begin %d\n", n);
        if (!store->SetInt("counter", n)) {
            dprintf(out, "error write %d failed\n", n);
            _exit(2);
        }
        dprintf(out, "done %d\n", n);
    }
    _exit(3);
}

struct Round {
    int lastBegin = -1;
    int lastDone = -1;
    std::string error;
};

// Parent side: read the child's lines and kill it as soon as it announces
// write number `target`; keep reading whatever it managed to send.
Round Watch(pid_t child, int in, int start, int target) {
    Round r;
    r.lastDone = start;
    bool killed = false;
    std::string buffer;
    char chunk[256];
    ssize_t n;
    while ((n = read(in, chunk, sizeof chunk)) > 0 || (n < 0 && errno == EINTR)) {
        if (n < 0) continue;
        buffer.append(chunk, static_cast<size_t>(n));
        size_t eol;
        while ((eol = buffer.find('\n')) != std::string::npos) {
            const std::string line = buffer.substr(0, eol);
            buffer.erase(0, eol + 1);
            int value = 0;
            if (std::sscanf(line.c_str(), "begin %d", &value) == 1) {
                r.lastBegin = value;
                if (value == target && !killed) {
                    kill(child, SIGKILL);
                    killed = true;
                }
            } else if (std::sscanf(line.c_str(), "done %d", &value) == 1) {
                r.lastDone = value;
            } else {
                r.error = line;
            }
        }
    }
    if (!killed) kill(child, SIGKILL);
    return r;
}

TEST(PrefsKill, CommittedWritesSurviveSigkillDuringTheNextWrite) {
    TempDir dir;
    const std::string path = dir.File("prefs.db");
    {
        auto store = MustOpen(path);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("counter", 0));
    }  // no connection may cross the fork

    constexpr int kRounds = 50;
    std::mt19937 rng(2024);
    int value = 0;
    int killedInFlight = 0;
    int inFlightKept = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int target = value + 1 + static_cast<int>(rng() % 4);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            RunWriter(path, value, fds[1]);
        }
        close(fds[1]);
        const Round r = Watch(pid, fds[0], value, target);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(r.error, "");
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
        ASSERT_GE(r.lastBegin, target);
        // The kill landed inside a write when a begin has no matching done.
        if (r.lastBegin > r.lastDone) ++killedInFlight;

        auto store = MustOpen(path);
        ASSERT_NE(store, nullptr) << "the file was refused after the kill";
        const int got = store->GetInt("counter", -1);
        ASSERT_TRUE(got == r.lastDone || got == r.lastBegin)
            << "read " << got << ", last done " << r.lastDone << ", in flight " << r.lastBegin;
        inFlightKept += got == r.lastBegin && r.lastBegin > r.lastDone;
        value = got;
    }
    // Without this the test could pass by killing only between writes.
    EXPECT_GE(killedInFlight, kRounds / 2) << "only " << killedInFlight << " kills landed inside a write";
    RecordProperty("KilledInFlight", killedInFlight);
    RecordProperty("InFlightWriteKept", inFlightKept);
}

}  // namespace
}  // namespace Engine
