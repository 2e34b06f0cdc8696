// strova play traffic: the project's autoplay keeps the crossing flowing and
// sells, the same way twice; a barrier that never opens ends in gridlock.
#include <gtest/gtest.h>

#include <string>

#include "apps/strova/Commands.h"
#include "tests/support/PlayJson.h"
#include "tests/support/SourceDir.h"

namespace {

using StrovaTest::Play;
using StrovaTest::PlayRun;

TEST(TrafficPlay, TheAutoplayFlowsAndSellsTheSameWayTwice) {
    const PlayRun first = Play({"traffic", "--hash"});
    const PlayRun second = Play({"traffic", "--hash"});
    EXPECT_EQ(first.rc, 0) << first.out;
    // Two upgrades and two road updates: the last interval, twice the boost.
    EXPECT_NE(first.out.find("outcome FLOWING, spawned "), std::string::npos) << first.out;
    EXPECT_NE(first.out.find(", speedBoost 6, boothLevel 2, cameraX "), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("sold 0,"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("hash "), std::string::npos) << first.out;
    EXPECT_EQ(first.out, second.out);
}

TEST(TrafficPlay, ABarrierThatNeverOpensEndsInGridlockAndFails) {
    const std::string script = (StrovaTest::SourceDir() / "games/traffic/autoplay/gridlock.json").string();
    const PlayRun run = Play({"traffic", "--input", script});
    EXPECT_EQ(run.rc, 1) << run.out;
    EXPECT_NE(run.out.find("outcome GRIDLOCK, "), std::string::npos) << run.out;
}

}  // namespace
