// The game as `strova play snake` plays it: its own input scripts through the
// left lane's blue pickups and the blue gate to the finish, or along the
// right lane into the blue gate with a red head; deterministic by hash.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/strova/Commands.h"

namespace SnakeTesting {
namespace {

struct PlayRun {
    int rc = -1;
    nlohmann::json doc;
};

PlayRun Play(StrovaCli::Args args) {
    args.insert(args.begin(), {"snake", "--headless", "--levels", "1", "--json", "--hash"});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PlayRun run;
    run.rc = StrovaCli::RunPlay(args);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    run.doc = nlohmann::json::parse(out, nullptr, false);
    EXPECT_FALSE(run.doc.is_discarded()) << out << err;
    return run;
}

TEST(SnakeCourse, TheDefaultScriptSteersThroughTheBlueGateToTheFinish) {
    const PlayRun run = Play({});
    ASSERT_TRUE(run.doc.is_object());
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.doc["outcome"], "WIN");
    const auto& stats = run.doc["stats"];
    EXPECT_EQ(stats["headColour"], "Blue");
    EXPECT_EQ(stats["tail"], 4) << "cut to two at the gate, then two grown";
    EXPECT_EQ(stats["cuts"], 1);
    EXPECT_EQ(Play({}).doc["hash"], run.doc["hash"]) << "the same run twice";
}

TEST(SnakeCourse, ARedHeadInTheBlueGateEndsTheRun) {
    const PlayRun run = Play({"--input", StrovaCli::GamesPath("snake/autoplay/game-over.json")});
    ASSERT_TRUE(run.doc.is_object());
    EXPECT_EQ(run.rc, 1) << "GAME_OVER is not a success";
    EXPECT_EQ(run.doc["outcome"], "GAME_OVER");
    EXPECT_EQ(run.doc["stats"]["headColour"], "Red");
    EXPECT_EQ(run.doc["stats"]["tail"], 0);
    EXPECT_EQ(run.doc["stats"]["cuts"], 1);
    EXPECT_EQ(Play({"--input", StrovaCli::GamesPath("snake/autoplay/game-over.json")}).doc["hash"], run.doc["hash"]);
}

}  // namespace
}  // namespace SnakeTesting
