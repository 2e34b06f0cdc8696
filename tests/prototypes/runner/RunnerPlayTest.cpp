// `strova play runner` end to end: three levels from a store, played through
// the windows' buttons with swipes on the lane cues, twice with the same
// outcome; levels advance on wins, the wallet grows by exactly what the
// claims paid, and the analytics outbox holds each level's start and end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/strova/Commands.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/sdk/Outbox.h"
#include "framework/core/ServiceContainer.h"

namespace fs = std::filesystem;

namespace {
struct Level {
    int level = 0, score = 0, coins = 0, multiplier = 0, wallet = 0;
    std::string outcome;
};

struct PlayRun {
    int rc = -1;
    std::string out;
    std::vector<Level> levels;
};

PlayRun Play(const fs::path& folder, std::vector<std::string> extra) {
    std::vector<std::string> args{"runner", "--headless", "--json", "--prefs", (folder / "prefs.db").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    PlayRun run;
    Strova::ServiceContainer::ResetForTests();  // each run is a process of its own
    testing::internal::CaptureStdout();
    run.rc = StrovaCli::RunPlay(args);
    run.out = testing::internal::GetCapturedStdout();
    Engine::Log::SetSink(&Engine::Log::DefaultSink);
    const auto doc = nlohmann::json::parse(run.out, nullptr, false);
    if (doc.is_discarded() || !doc.contains("levels")) return run;
    for (const auto& l : doc["levels"])
        run.levels.push_back({l["level"].get<int>(), l["score"].get<int>(), l.value("coins", 0),
                              l["multiplier"].get<int>(), l.value("wallet", 0), l["outcome"].get<std::string>()});
    return run;
}

// "start 00001", "complete 00001", "fail 00002" ...
std::vector<std::string> Progressions(const fs::path& folder) {
    auto outbox = Engine::Outbox::OpenFile((folder / "analytics_outbox.db").string());
    std::vector<std::string> out;
    if (!outbox) return out;
    for (const auto& e : outbox->ReadAll())
        if (e.kind == "progression") {
            const auto p = nlohmann::json::parse(e.payload);
            out.push_back(p["status"].get<std::string>() + " " + p["part2"].get<std::string>());
        }
    return out;
}

class RunnerPlay : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("strova-runner-play-" + std::to_string(::getpid()));
        fs::remove_all(base);
    }
    void TearDown() override { fs::remove_all(base); }
    fs::path base;
};
}  // namespace

TEST_F(RunnerPlay, ThreeLevelsTwiceGiveTheSameRunAndTheWalletGrowsByTheClaims) {
    const PlayRun first = Play(base / "a", {"--levels", "3", "--seed", "7"});
    const PlayRun second = Play(base / "b", {"--levels", "3", "--seed", "7"});
    ASSERT_EQ(first.rc, 0) << first.out;
    EXPECT_EQ(first.out, second.out);
    ASSERT_EQ(first.levels.size(), 3u) << first.out;

    int wallet = 0;
    std::vector<std::string> expected;
    for (size_t i = 0; i < first.levels.size(); ++i) {
        const Level& l = first.levels[i];
        EXPECT_EQ(l.outcome, "WIN") << first.out;
        EXPECT_EQ(l.level, static_cast<int>(i) + 1);  // a win advances the level
        EXPECT_GT(l.coins, 0);
        wallet += l.coins * l.multiplier;
        EXPECT_EQ(l.wallet, wallet) << "level " << l.level;
        char part[8];
        std::snprintf(part, sizeof part, "%05d", l.level);
        expected.push_back(std::string("start ") + part);
        expected.push_back(std::string("complete ") + part);
    }
    EXPECT_EQ(Progressions(base / "a"), expected);

    // The next run continues from the store.
    const PlayRun next = Play(base / "a", {"--levels", "1", "--seed", "7"});
    ASSERT_EQ(next.levels.size(), 1u) << next.out;
    EXPECT_EQ(next.levels[0].level, 4);
    EXPECT_EQ(next.levels[0].wallet, wallet + next.levels[0].coins * next.levels[0].multiplier);
    auto prefs = Engine::PreferencesStore::OpenFile((base / "a" / "prefs.db").string(), nullptr);
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetInt("LEVEL", 1), 5);
    EXPECT_EQ(prefs->GetInt("_CURRENCY_", 0), next.levels[0].wallet);
}
