// How the tail follows the head each physics step, and how growing adds a
// piece and runs a punch wave down the tail.
#include <gtest/gtest.h>

#include "tests/prototypes/snake/SnakeRig.h"
#include "tests/support/AllocCounter.h"

namespace SnakeTesting {
namespace {

using Engine::Vector3;
using Mirelle::MRTailPiece;

Vector3 At(const MRTailPiece* p) { return p->transform()->position(); }

TEST(SnakeMovement, SetUpDetachesTheTipAndLaysPiecesAlongWorldBackFromTheHead) {
    SnakeRig rig(3);
    EXPECT_EQ(rig.tip->transform()->parent(), nullptr);
    ASSERT_EQ(rig.snake->Tail().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(At(rig.Piece(i)), Vector3(0, 0.5f, -0.5f * static_cast<float>(i + 1)));
        EXPECT_EQ(rig.Piece(i)->transform()->parent(), nullptr);
    }
    EXPECT_EQ(At(rig.tip), Vector3(0, 0.5f, -2.0f));
}

TEST(SnakeMovement, PieceZeroMovesFirstThenTheRestFromTheBackThenTheTip) {
    SnakeRig rig(3);
    rig.movement->_speed = 1000;  // every piece reaches its target in one step
    // Gaps of 2 along -Z: each piece lands 0.5 behind where its leader is
    // when it moves.
    for (size_t i = 0; i < 3; ++i)
        rig.Piece(i)->transform()->setPosition({0, 0.5f, -2.0f * static_cast<float>(i + 1)});
    rig.tip->transform()->setPosition({0, 0.5f, -8});
    rig.f.RunPhysicsSteps(1);
    EXPECT_EQ(At(rig.Piece(0)), Vector3(0, 0.5f, -0.5f));  // after the head
    EXPECT_EQ(At(rig.Piece(1)), Vector3(0, 0.5f, -1.0f));  // after piece 0, already moved
    EXPECT_EQ(At(rig.Piece(2)), Vector3(0, 0.5f, -4.5f));  // after piece 1 where it was
    EXPECT_EQ(At(rig.tip), Vector3(0, 0.5f, -5.0f));       // after the moved last piece
}

TEST(SnakeMovement, APieceStepsAtMostSpeedTimesStepKeepsItsHeightAndLooksAtItsLeader) {
    SnakeRig rig(1);
    rig.movement->_speed = 5;  // 0.1 per step of 0.02 s
    MRTailPiece* p = rig.Piece(0);
    p->transform()->setPosition({3, 2, 0});  // head at (0, 0.5, 0)
    rig.f.RunPhysicsSteps(1);
    const Vector3 dir = (Vector3(0, 0.5f, 0) - Vector3(3, 2, 0)).normalized();
    const Vector3 moved = Vector3(3, 2, 0) + dir * 0.1f;
    EXPECT_EQ(At(p), Vector3(moved.x, 2, moved.z));
    // The look direction keeps its vertical part.
    EXPECT_EQ(p->transform()->forward(), dir);
    // At its place behind the leader a piece stays; on top of it (no
    // direction) it keeps the position and turns to the identity rotation.
    p->transform()->setPosition({0, 0.5f, 0});
    rig.f.RunPhysicsSteps(1);
    EXPECT_EQ(At(p), Vector3(0, 0.5f, 0));
    EXPECT_EQ(p->transform()->forward(), Vector3(0, 0, 1));
}

TEST(SnakeMovement, WithoutPiecesTheTipFollowsTheHeadUntilTheFirstGrow) {
    SnakeRig rig(0);
    rig.player->transform()->setPosition({2, 0.5f, 4});
    rig.f.RunPhysicsSteps(60);
    const Vector3 tip = At(rig.tip);
    EXPECT_NEAR(Vector3::Distance(tip, {2, 0.5f, 4}), 0.5f, 1e-3f);
    rig.snake->Grow();
    ASSERT_EQ(rig.snake->Tail().size(), 1u);
    EXPECT_EQ(At(rig.Piece(0)), Vector3(2, 0.5f, 3.5f));
    EXPECT_EQ(At(rig.tip), Vector3(2, 0.5f, 3.0f));
}

// Whether each piece's scale leaves (1, 1, 1) during the next frames.
std::vector<bool> Punching(SnakeRig& rig, int frames) {
    std::vector<bool> moved(rig.snake->Tail().size(), false);
    for (int f = 0; f < frames; ++f) {
        rig.f.RunFrame();
        for (size_t i = 0; i < moved.size(); ++i)
            if (rig.Piece(i)->transform()->localScale() != Vector3::one) moved[i] = true;
    }
    return moved;
}

TEST(SnakeGrow, PunchesRunDownTheTailATenthOfASecondApartAndEndAtScaleOne) {
    SnakeRig rig(2);
    rig.snake->Grow();
    ASSERT_EQ(rig.snake->Tail().size(), 3u);
    // Delays 0, 0.1, 0.2: in the first 0.08 s only piece 0 punches.
    EXPECT_EQ(Punching(rig, 5), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Punching(rig, 6), (std::vector<bool>{true, true, false}));
    Punching(rig, 30);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.Piece(i)->transform()->localScale(), Vector3::one);
        EXPECT_FALSE(rig.Piece(i)->scalePunch.IsActive());
    }
}

TEST(SnakeGrow, ASecondGrowDuringTheWavePunchesOnlyPiecesWhosePunchEndedWithDelaysOverThoseOnly) {
    SnakeRig rig(2);
    rig.snake->Grow();  // punches 0, 1, 2 ending at 0.25, 0.35, 0.45 s
    Punching(rig, 18);  // 0.3 s: piece 0 is done
    ASSERT_FALSE(rig.Piece(0)->scalePunch.IsActive());
    ASSERT_TRUE(rig.Piece(1)->scalePunch.IsActive());
    const Engine::Tween second1 = rig.Piece(1)->scalePunch;
    rig.snake->Grow();
    ASSERT_EQ(rig.snake->Tail().size(), 4u);
    EXPECT_TRUE(rig.Piece(1)->scalePunch == second1) << "a running punch is kept, not restarted";
    // Punched now: piece 0 at delay 0 and the new piece 3 at 0.1 (not 0.3).
    const std::vector<bool> early = Punching(rig, 5);
    EXPECT_TRUE(early[0]);
    EXPECT_FALSE(early[3]);
    EXPECT_TRUE(Punching(rig, 6)[3]);
    // Pieces 1 and 2 finish their first punch on time: by 0.5 s after the first grow.
    Punching(rig, 2);
    EXPECT_FALSE(rig.Piece(2)->scalePunch.IsActive());
    EXPECT_TRUE(rig.Piece(3)->scalePunch.IsActive());
}

}  // namespace
}  // namespace SnakeTesting

namespace SnakeTesting {
namespace {

TEST(SnakeMovement, SteadyFramesOfAFollowingTailAllocateNothing) {
    SnakeRig rig(50);
    auto* body = rig.player->GetComponent<Engine::RigidBody>();
    auto frame = [&](int i) {
        body->MovePosition(body->position() + Vector3(i % 40 < 20 ? 0.05f : -0.05f, 0, 0.1f));
        rig.f.RunFrame();
    };
    for (int i = 0; i < 60; ++i) frame(i);
    Engine::Testing::AllocScope scope;
    for (int i = 60; i < 180; ++i) frame(i);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
}  // namespace SnakeTesting
