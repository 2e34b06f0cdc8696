// The game as `strova play blaster` plays it: its script blasts the blue
// field, steers through the red gate, blasts the red field, fills the
// collector, sells at the station and wins; without the gate the character
// stays blue and the red field stands. Deterministic by hash.
#include <gtest/gtest.h>

#include "tests/support/PlayJson.h"

namespace BlasterTesting {
namespace {

using PlayRun = StrovaTest::PlayJsonRun;

PlayRun Play(StrovaCli::Args args) {
    args.insert(args.begin(), {"blaster", "--headless", "--fresh", "--levels", "1", "--json", "--hash"});
    return StrovaTest::PlayJson(args);
}

TEST(BlasterCourse, TheDefaultScriptBlastsBothFieldsFillsTheCollectorSellsAndWins) {
    const PlayRun run = Play({});
    ASSERT_TRUE(run.doc.is_object());
    EXPECT_EQ(run.rc, 0);
    EXPECT_EQ(run.doc["outcome"], "WIN");
    const auto& stats = run.doc["stats"];
    EXPECT_EQ(stats["blasted"], 26) << "every item of the blue field, then of the red one";
    EXPECT_EQ(stats["spawned"], 26);
    EXPECT_EQ(stats["collected"], 12);
    EXPECT_EQ(stats["full"], 1);
    EXPECT_EQ(stats["sold"], 12);
    EXPECT_EQ(Play({}).doc["hash"], run.doc["hash"]) << "the same run twice";
}

TEST(BlasterCourse, WithoutTheGateTheRedFieldStands) {
    const PlayRun run = Play({"--input", StrovaCli::GamesPath("blaster/autoplay/no-gate.json")});
    ASSERT_TRUE(run.doc.is_object());
    EXPECT_EQ(run.doc["outcome"], "WIN");
    EXPECT_LT(run.doc["stats"]["blasted"], 26);
    EXPECT_GE(run.doc["stats"]["blasted"], 13);
}

}  // namespace
}  // namespace BlasterTesting
