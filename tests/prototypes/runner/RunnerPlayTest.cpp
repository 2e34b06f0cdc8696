// `strova play runner` end to end: levels played through the windows' buttons
// with the game's own input script, which swipes on the lane cues. The same
// seed gives the same run; wins advance the level; the wallet grows by
// exactly what each claim paid; the analytics outbox holds each level's
// start and end in order; a finger that does not steer loses level 1, and
// the level stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/strova/Commands.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/sdk/Outbox.h"
#include "framework/core/ServiceContainer.h"
#include "tests/support/SourceDir.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {
struct PlayRun {
    int rc = -1;
    std::string out, err;
    nlohmann::json doc;
};

PlayRun Play(StrovaCli::Args args) {
    args.insert(args.end(), {"--headless", "--json"});
    PlayRun run;
    Strova::ServiceContainer::ResetForTests();  // each run is a process of its own
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.rc = StrovaCli::RunPlay(args);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    Engine::Log::SetSink(&Engine::Log::DefaultSink);
    run.doc = nlohmann::json::parse(run.out, nullptr, false);
    return run;
}

// "start 00001", "complete 00001", "fail 00002" ...
Lines Progressions(const fs::path& folder) {
    auto outbox = Engine::Outbox::OpenFile((folder / "analytics_outbox.db").string());
    Lines out;
    if (!outbox) return out;
    for (const auto& e : outbox->ReadAll())
        if (e.kind == "progression") {
            const auto p = nlohmann::json::parse(e.payload);
            out.push_back(p["status"].get<std::string>() + " " + p["part2"].get<std::string>());
        }
    return out;
}

std::string Part(int level) {
    char text[16];
    std::snprintf(text, sizeof text, "%05d", level);
    return text;
}

class RunnerPlay : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("strova-runner-play-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }
    std::string Store(const std::string& name) const { return (base / name / "prefs.db").string(); }
    fs::path base;
};
}  // namespace

TEST_F(RunnerPlay, ThreeLevelsTwiceGiveTheSameRunAndTheWalletGrowsByTheClaims) {
    const StrovaCli::Args args{"runner", "--fresh", "--levels", "3", "--seed", "7", "--hash"};
    const PlayRun first = Play(args), second = Play(args);
    ASSERT_EQ(first.rc, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    ASSERT_TRUE(first.doc.contains("hash")) << first.out;
    const auto& levels = first.doc["levels"];
    ASSERT_EQ(levels.size(), 3u) << first.out;

    int wallet = 0;
    Lines expected;
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& l = levels[i];
        EXPECT_EQ(l["outcome"], "WIN") << l;
        EXPECT_EQ(l["level"], static_cast<int>(i) + 1);  // each win advances the level
        EXPECT_GT(l["coins"].get<int>(), 0);
        wallet += l["coins"].get<int>() * l["multiplier"].get<int>();
        EXPECT_EQ(l["wallet"], wallet) << "level " << l["level"];
        expected.push_back("start " + Part(l["level"]));
        expected.push_back("complete " + Part(l["level"]));
    }

    // The same run from a store: the outbox beside it and the store hold it.
    const PlayRun stored = Play({"runner", "--prefs", Store("a"), "--levels", "3", "--seed", "7"});
    ASSERT_EQ(stored.rc, 0) << stored.err;
    EXPECT_EQ(stored.doc["levels"], levels);
    EXPECT_EQ(Progressions(base / "a"), expected);
    auto prefs = Engine::PreferencesStore::OpenFile(Store("a"), nullptr);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("LEVEL", 1), 4);
    EXPECT_EQ(prefs->GetInt("_CURRENCY_", 0), wallet);
}

TEST_F(RunnerPlay, AFingerThatDoesNotSteerLosesLevelOneAndTheLevelStays) {
    const std::string script = (StrovaTest::SourceDir() / "tests/prototypes/runner/data/no-steering.json").string();
    const PlayRun run = Play({"runner", "--prefs", Store("b"), "--levels", "2", "--seed", "7", "--input", script});
    EXPECT_EQ(run.rc, 1) << run.err;  // a lost level is not a success
    const auto& levels = run.doc["levels"];
    ASSERT_EQ(levels.size(), 2u) << run.out;
    for (const auto& l : levels) {
        EXPECT_EQ(l["outcome"], "GAME_OVER");
        EXPECT_EQ(l["level"], 1);
        EXPECT_EQ(l["wallet"], 0);
    }
    EXPECT_EQ(Progressions(base / "b"), (Lines{"start 00001", "fail 00001", "start 00001", "fail 00001"}));
    auto prefs = Engine::PreferencesStore::OpenFile(Store("b"), nullptr);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("LEVEL", 1), 1);
}
