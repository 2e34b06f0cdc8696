// Screenshots do not change the game: a run that draws off-screen reports
// exactly what the same headless run reports, and writes its pictures.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "apps/strova/Commands.h"
#include "engine/core/Log.h"
#include "tests/support/DriverLeaks.h"

namespace {

namespace fs = std::filesystem;

// The play command is run inside the test process through Play, which returns its standard output
// as text and its exit code by reference. The first test plays one game twice, headless in a
// forked child and with pictures in the parent, and compares the two texts. The child's text comes
// back through a file in a folder named after the process id. The second test feeds Play option
// sets that contradict each other and looks only at the exit code.
std::string Play(const StrovaCli::Args& args, int& rc) {
    testing::internal::CaptureStdout();
    rc = StrovaCli::RunPlay(args);
    const std::string out = testing::internal::GetCapturedStdout();
    // The default sink goes back in after the run, so no sink set during the command stays in
    // place for the next one.
    Engine::Log::SetSink(&Engine::Log::DefaultSink);
    return out;
}

TEST(PlayView, ScreenshotsLeaveTheRunAsItIsHeadless) {
    StrovaTest::DriverLeaksIgnored driverLeaks;
    const fs::path folder = fs::temp_directory_path() / ("strova-shots-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The headless run goes in a child process: one process plays one run.
    const fs::path headlessOut = folder / "headless.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 0;
        const std::string out = Play({"runner", "--fresh", "--headless", "--json"}, code);
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // That must happen before _exit, which runs no destructors.
        std::ofstream(headlessOut) << out;
        // Leaving with _exit keeps the child from returning into the test runner and going on with
        // the remaining tests a second time.
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The exit code below has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(headlessOut);
    const std::string headless((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int rc = 0;
    const std::string shot = (folder / "end.png").string();
    const std::string viewed = Play({"runner", "--fresh", "--json", "--size", "90x160", "--screenshot", shot, "--shots",
                                     (folder / "seq").string(), "--every", "400"},
                                    rc);
    EXPECT_EQ(rc, 0) << viewed;
    EXPECT_EQ(viewed, headless);
    EXPECT_NE(headless.find("\"outcome\": \"WIN\""), std::string::npos) << headless;
    EXPECT_GT(fs::file_size(shot), 0u);
    // Names carry the frame number padded to six digits. With a picture every 400 frames, 400 is
    // the first and 1200 the third, so the run has to last at least that long.
    EXPECT_TRUE(fs::exists(folder / "seq" / "frame-000400.png"));
    EXPECT_TRUE(fs::exists(folder / "seq" / "frame-001200.png"));
    fs::remove_all(folder);
}

TEST(PlayView, RefusesOptionsThatDoNotGoTogether) {
    testing::internal::CaptureStderr();
    int rc = 0;
    for (const StrovaCli::Args& bad : {StrovaCli::Args{"demo", "--window", "--headless"},
                                       StrovaCli::Args{"demo", "--at", "5"},
                                       StrovaCli::Args{"demo", "--shots", "x"},
                                       StrovaCli::Args{"demo", "--size", "10by10", "--screenshot", "x.png"},
                                       StrovaCli::Args{"demo", "--every", "0", "--shots", "x"}}) {
        Play(bad, rc);
        // Element 1 is the first option after the game name, which tells the failing set apart in
        // the message.
        EXPECT_NE(rc, 0) << bad[1];
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace
