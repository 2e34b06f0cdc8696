// The game as `strova play snake` plays it: its own input scripts through the
// left lane's blue pickups and the blue gate to the finish, or along the
// right lane into the blue gate with a red head; deterministic by hash.
#include <gtest/gtest.h>

#include "tests/support/PlayJson.h"

namespace SnakeTesting {
namespace {

using PlayRun = StrovaTest::PlayJsonRun;

PlayRun Play(StrovaCli::Args args) {
    args.insert(args.begin(), {"snake", "--headless", "--levels", "1", "--json", "--hash"});
    return StrovaTest::PlayJson(args);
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
