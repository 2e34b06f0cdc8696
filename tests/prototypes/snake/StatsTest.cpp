// The snake's run stats: tail length, head colour name, and one cut per
// frame in which the tail lost pieces or the head was cut.
#include <gtest/gtest.h>

#include "engine/core/RunStats.h"
#include "prototypes/snake/MRSnakeStats.h"
#include "tests/prototypes/snake/SnakeRig.h"

namespace SnakeTesting {
namespace {

using Engine::RunStats;

TEST(SnakeStats, TailHeadColourAndCutsArePublishedEachFrame) {
    RunStats::Reset();
    SnakeRig rig(3);
    auto* stats = rig.player->AddComponent<Mirelle::MRSnakeStats>();
    stats->_snake = rig.snake;
    rig.f.RunFrame();
    EXPECT_EQ(RunStats::Get("tail"), 3);
    EXPECT_EQ(RunStats::GetText("headColour"), "none");
    EXPECT_EQ(RunStats::Get("cuts", -1), 0);

    auto* red = rig.NewColor("Red", Engine::Color(1, 0, 0, 1));
    rig.snake->Tint(red);
    rig.snake->Grow();
    rig.f.RunFrame();
    EXPECT_EQ(RunStats::Get("tail"), 4);
    EXPECT_EQ(RunStats::GetText("headColour"), "Red");
    EXPECT_EQ(RunStats::Get("cuts"), 0) << "growing is not a cut";

    // A cut and a grow in one frame still count as a cut.
    Mirelle::MRObstable::OnCollide.Invoke(rig.Piece(1));
    rig.snake->Grow();
    rig.f.RunFrame();
    EXPECT_EQ(RunStats::Get("tail"), 2);
    EXPECT_EQ(RunStats::Get("cuts"), 1);

    Mirelle::MRColorGate::OnCut.Invoke(rig.head);
    rig.f.RunFrame();
    EXPECT_EQ(RunStats::Get("tail"), 0);
    EXPECT_EQ(RunStats::Get("cuts"), 2);
    rig.f.RunFrames(3);
    EXPECT_EQ(RunStats::Get("cuts"), 2);
}

}  // namespace
}  // namespace SnakeTesting
