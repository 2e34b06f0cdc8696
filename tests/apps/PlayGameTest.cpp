// strova play as a player and a game developer use it: a game written only
// as data, played by path and by name; deterministic runner runs compared by
// their state hash; record and replay; the exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "apps/strova/Commands.h"
#include "apps/strova/Play.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int rc;
    std::string out, err;
};

// Runs the command inside the test process, so the current folder and the presenter factory that a
// test sets apply to it.
Outcome Play(const StrovaCli::Args& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int rc = StrovaCli::RunPlay(args);
    std::string out = testing::internal::GetCapturedStdout();
    return {rc, out, testing::internal::GetCapturedStderr()};
}

// Makes the parent folders first, as std::ofstream does not create them. The stream is a temporary
// and closes at the end of its statement, so the text is on disk before a command reads it.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Two balls, instances of one template, are dropped by the script's calls
// into a trigger; its listener raises a channel whose listener counts the
// catch in a run stat. The script ends when two were caught.
void WriteCatchGame(const fs::path& dir) {
    // The order under "outcome" is the order of the summary line, which the tests look for as
    // "outcome END, caught 2, frames ". END is the outcome of a run that meets its script's end
    // rule, and it is the one listed as a success.
    Write(dir / "project.json", R"({
      "kind": "project", "applicationId": "com.example.catch", "productName": "Catch",
      "scenes": ["scenes/main.json"], "assetFolders": ["assets"], "tags": ["Ball"],
      "play": {"autoplay": "autoplay/drop.json", "outcome": ["outcome", "caught", "frames"], "success": ["END"]}})");
    // Scene and script refer to this asset by its file name without the extension, so renaming the
    // file means changing them as well.
    Write(dir / "assets/BallCaught.json", R"({"kind": "asset", "type": "Strova::GameEventSO"})");
    // The tag has to equal the targetTag of the basket's listener.
    Write(dir / "templates/ball.json", R"({"kind": "template", "root": {"name": "Ball", "tag": "Ball", "components": [
      {"type": "Engine::RigidBody", "fields": {"mass": 1}},
      {"type": "Engine::SphereCollider", "fields": {"radius": 0.25}}]}})");
    // Both balls start inactive, so nothing falls before the script says so. The basket reaches 1
    // unit to each side, so ball2, with radius 0.25 at x 0.5, still falls into it. As a trigger it
    // does not hold the balls; they fall through to the floor below.
    Write(dir / "scenes/main.json", R"({"kind": "scene", "objects": [
      {"id": "camera", "tag": "MainCamera", "transform": {"position": [0, 1, -10]},
       "components": [{"type": "Engine::Camera"}]},
      {"id": "basket", "components": [
        {"type": "Engine::BoxCollider", "fields": {"isTrigger": true, "size": [2, 0.5, 2]}},
        {"type": "Strova::TriggerListener", "fields": {"targetTag": "Ball",
          "onFire": [{"asset": "BallCaught", "call": "Dispatch"}]}}]},
      {"id": "floor", "transform": {"position": [0, -1, 0]},
       "components": [{"type": "Engine::BoxCollider", "fields": {"size": [10, 0.2, 10]}}]},
      {"id": "score", "components": [
        {"type": "Engine::RunStat", "fields": {"_name": "caught"}},
        {"type": "Strova::EventListener", "fields": {"eventToListen": {"asset": "BallCaught"},
          "onTrigged": [{"target": "score", "component": "Engine::RunStat", "call": "Increment"}]}}]},
      {"id": "ball1", "template": "templates/ball.json", "active": false, "transform": {"position": [0, 2, 0]}},
      {"id": "ball2", "template": "templates/ball.json", "active": false, "transform": {"position": [0.5, 3, 0]}}]})");
    // The second ball is released ten frames after the first is caught. No step waits for its
    // catch: the end rule on the stat finishes the run.
    Write(dir / "autoplay/drop.json", R"({"kind": "autoplay", "steps": [
      {"tap": {"world": [0, 2, 0]}},
      {"call": "SetActive", "target": "ball1", "arg": true},
      {"wait": {"channel": "BallCaught"}, "timeout": 5},
      {"wait": {"frames": 10}},
      {"call": "SetActive", "target": "ball2", "arg": true}],
      "end": {"stat": "caught", "reaches": 2}})");
}

// Gives each test an empty folder of its own. The process id and the test name are both in the
// path, so tests that run in parallel processes do not share files.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("strova-play-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // Comes before the removal, because a test may have made dir the current folder, and later
        // tests need one that exists.
        fs::current_path(before);
        fs::remove_all(dir);
    }
    fs::path dir;
    // Taken when the fixture is constructed, before a test body can change the folder.
    fs::path before = fs::current_path();
};

using PlayDataGame = TempDir;

TEST_F(PlayDataGame, PlaysByPathAndByNameUntilTheCounterEndRule) {
    WriteCatchGame(dir / "catch");
    const Outcome byPath = Play({(dir / "catch").string(), "--headless", "--fresh"});
    EXPECT_EQ(byPath.rc, 0) << byPath.out << byPath.err;
    // The number of frames is left open here and compared with the second run's at the end.
    EXPECT_NE(byPath.out.find("outcome END, caught 2, frames "), std::string::npos) << byPath.out;
    EXPECT_EQ(byPath.err, "");

    // Placed in a games folder it is found by its name, and --json reports the same.
    fs::create_directories(dir / "games");
    // Moved, not copied, so the second run can find the game only at its new place.
    fs::rename(dir / "catch", dir / "games/catch");
    // The lookup by name starts from the current folder, under which games/catch now lies.
    fs::current_path(dir);
    const Outcome byName = Play({"catch", "--fresh", "--json"});
    EXPECT_EQ(byName.rc, 0) << byName.err;
    const auto doc = nlohmann::json::parse(byName.out);
    EXPECT_EQ(doc["outcome"], "END");
    EXPECT_EQ(doc["stats"]["caught"], 2);
    EXPECT_EQ(doc["stats"]["frames"], doc["frames"]);
    EXPECT_EQ(doc["exitCode"], 0);
    // Ties the two runs together: found by path or by name, the game takes the same number of
    // frames.
    EXPECT_NE(byPath.out.find("frames " + doc["frames"].dump() + "\n"), std::string::npos) << byPath.out;
}

// Each script is given with --input and takes the place of the project's own autoplay. The
// failures happen during a run, so the exit code is 1, not the 2 of a wrong command line.
TEST_F(PlayDataGame, AScriptThatCannotGoOnFailsNamingItsStep) {
    WriteCatchGame(dir);
    // Nothing raises the channel: the wait times out after 0.5 s.
    Write(dir / "never.json", R"({"kind": "autoplay", "steps": [{"wait": {"channel": "BallCaught"}, "timeout": 0.5}],
      "end": {"stat": "caught", "reaches": 1}})");
    Write(dir / "missing.json", R"({"kind": "autoplay", "steps": [{"tap": {"object": "nobody"}}]})");
    const Outcome timeout = Play({dir.string(), "--fresh", "--input", (dir / "never.json").string()});
    EXPECT_EQ(timeout.rc, 1);
    EXPECT_NE(timeout.err.find("never.json: /steps/0: wait for channel BallCaught: timed out after 0.5 s"),
              std::string::npos)
        << timeout.err;
    // A run that fails still prints its summary, with an outcome that the project does not list as
    // a success.
    EXPECT_NE(timeout.out.find("outcome UNFINISHED"), std::string::npos) << timeout.out;

    const Outcome missing = Play({dir.string(), "--fresh", "--input", (dir / "missing.json").string()});
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.err.find("/steps/0: tap: no object with id 'nobody'"), std::string::npos) << missing.err;

    // The end rule not met within the frames given is a time-out.
    const Outcome tooShort = Play({dir.string(), "--fresh", "--frames", "20"});
    // Twenty frames are about 0.33 s of game time, as 30 make 0.50 s. That cannot hold the fall of
    // the first ball, the ten frames of waiting and the fall of the second.
    EXPECT_EQ(tooShort.rc, 1);
    EXPECT_NE(tooShort.err.find("end rule was not met within 20 frames"), std::string::npos) << tooShort.err;
}

// The code tells two kinds of mistake apart: 2 when the command line itself is wrong, and 1 in the
// last two rows, where the options are well formed but the file they name cannot be used.
TEST_F(PlayDataGame, BadUsageExitsTwo) {
    WriteCatchGame(dir);
    Write(dir / "bad.json", R"({"kind": "autoplay", "steps": [{"tap": [1, 2], "hold": [1, 2]}]})");
    const std::string game = dir.string();
    // The says column holds only a fragment, so the wording around it may change. The two large
    // seeds sit at the edge of a 64-bit unsigned number: 18446744073709551615 is 2^64 - 1, named
    // in the message as the highest seed, and the row after it is one more.
    const struct {
        StrovaCli::Args args;
        int rc;
        const char* says;
    } cases[] = {
        {{game, "--bogus"}, 2, "--bogus"},
        {{game, "--seed", "-1"}, 2, "not a whole number from 0 to 18446744073709551615"},
        {{game, "--seed", "18446744073709551616"}, 2, "not a whole number"},
        {{game, "--fresh", "--prefs", "x.db"}, 2, "excludes"},
        {{game, "--window", "--headless"}, 2, "excludes"},
        {{game, "--levels", "0"}, 2, "--levels"},
        {{"no-such-game"}, 2, "unknown game 'no-such-game' (available: "},
        {{game, "--fresh", "--scene", "Menu"}, 2, "no scene 'Menu'"},
        {{game, "--fresh", "--size", "0x10"}, 2, "--size needs WIDTHxHEIGHT"},
        {{game, "--fresh", "--every", "3"}, 2, "--every requires --shots"},
        {{game, "--fresh", "--input", (dir / "bad.json").string()}, 1, "a step does one thing"},
        {{game, "--fresh", "--replay", (dir / "none.json").string()}, 1, "cannot be opened"},
    };
    for (const auto& c : cases) {
        const Outcome r = Play(c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args.back() << "\n" << r.err;
    }
}

// The runner's level contents change as the game grows; these runs only
// rely on it being deterministic.
TEST(PlayRunner, TheSameSeedGivesTheSameRunAndAnotherSeedAnother) {
    const StrovaCli::Args args = {"runner", "--headless", "--fresh", "--levels", "3", "--seed", "7", "--json", "--hash"};
    const Outcome first = Play(args), second = Play(args);
    // The exit codes are compared with each other and not with 0, since a change to the levels may
    // turn this seed into a lost run.
    ASSERT_EQ(first.rc, second.rc) << first.err;
    EXPECT_EQ(first.out, second.out);
    const auto doc = nlohmann::json::parse(first.out);
    ASSERT_TRUE(doc.contains("hash")) << first.out;
    // Demands 3 levels only of a run that succeeded. After a failure the size is compared with
    // itself, which always holds, as such a run may stop earlier.
    EXPECT_EQ(doc["levels"].size(), first.rc == 0 ? 3u : doc["levels"].size());

    StrovaCli::Args other = args;
    // Index 6 is the value that follows --seed at index 5; an argument added before it would move
    // it.
    other[6] = "8";
    const Outcome reseeded = Play(other);
    EXPECT_NE(nlohmann::json::parse(reseeded.out)["hash"], doc["hash"]);
}

using PlayRecording = TempDir;

// The runner's own input script swipes around the crates as the lane cues
// come; the replay gets the same samples from the file instead.
TEST_F(PlayRecording, AReplayOfASwipingRunEndsInTheSameState) {
    const std::string recording = (dir / "run.json").string();
    // Both runs share these arguments, so they differ only in where the input comes from. The
    // hashes are part of the output, and comparing the outputs therefore compares the game's state
    // as well.
    const StrovaCli::Args common = {"runner", "--fresh", "--seed", "3", "--hash-every", "200", "--hash", "--quiet"};
    StrovaCli::Args record = common, replay = common;
    record.insert(record.end(), {"--record", recording});
    replay.insert(replay.end(), {"--replay", recording});
    const Outcome recorded = Play(record);
    // Fatal, because the replay below has nothing to read without this file.
    ASSERT_TRUE(fs::exists(recording)) << recorded.err;
    const Outcome replayed = Play(replay);
    // Measured against the recorded run, not against 0: the replay has to repeat the result,
    // whether it was a win or a loss.
    EXPECT_EQ(replayed.rc, recorded.rc) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
    EXPECT_NE(recorded.out.find("hash "), std::string::npos);

    // One sample per frame, the swipes among them: moves while pressed.
    std::ifstream in(recording);
    const auto samples = nlohmann::json::parse(in);
    // Counts the samples with state 2 whose position differs from the sample before, each
    // comparison adding 1 or 0; the loop starts at 1 because sample 0 has none before it. A
    // recording without any would let the replay pass with no swipe tested.
    int held = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        held += samples[i]["state"] == 2 && samples[i]["mousePosition"] != samples[i - 1]["mousePosition"];
    EXPECT_GT(held, 0);
    EXPECT_EQ(samples[0]["state"], 0);
}

}  // namespace

namespace {

// A presenter that presses Ctrl-C at frame 30 and counts what it saw.
class InterruptingPresenter : public StrovaCli::Presenter {
public:
    // Static, because the run owns the presenter that the factory makes and the test has no other
    // way to read its counts. Nothing resets them, so the expected values hold for a single run
    // with this class.
    static inline int began = 0, frames = 0, ended = 0;
    bool Begin(Engine::Application&, std::string&) override {
        ++began;
        return true;
    }
    void AfterFrame(Engine::Application&, int frame) override {
        frames = frame;
        // std::raise returns only after the signal handler has run, so the interrupt is already
        // noted when frame 30 finishes. This counts on the play command handling SIGINT by then;
        // the default action would end the test process.
        if (frame == 30) std::raise(SIGINT);
    }
    bool End(Engine::Application&) override {
        ++ended;
        return true;
    }
};

using PlayInterrupted = TempDir;

// An interrupt must not cut off the orderly end: the frame is finished, the summary printed, the
// presenter's End called once and the recording written.
TEST_F(PlayInterrupted, CtrlCEndsTheRunAfterItsFrameAndTheRecordingIsSaved) {
    WriteCatchGame(dir);
    StrovaCli::SetPresenterFactory([](const StrovaCli::PlayOptions&, const Engine::ProjectSettings&, std::string&) {
        return std::make_unique<InterruptingPresenter>();
    });
    const std::string recording = (dir / "cut.json").string();
    const Outcome r = Play({dir.string(), "--fresh", "--record", recording});
    // The factory outlives the run, so it is reset before the checks; otherwise later runs in this
    // process would get the interrupting presenter too.
    StrovaCli::SetPresenterFactory(nullptr);
    // The interrupt came before the end rule was met, so the run does not count as a success.
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("30 frames, 0.50 s of game time; interrupted"), std::string::npos) << r.out;
    EXPECT_EQ(InterruptingPresenter::began, 1);
    EXPECT_EQ(InterruptingPresenter::frames, 30);
    EXPECT_EQ(InterruptingPresenter::ended, 1);
    std::ifstream in(recording);
    // One sample for each of the 30 frames, the interrupted one included.
    EXPECT_EQ(nlohmann::json::parse(in).size(), 30u);
}

}  // namespace
