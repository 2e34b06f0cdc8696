// Fixed joints: holding, breaking under load, notifying.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;
using Engine::Testing::MakeBox;
using Engine::Testing::MakeFloor;
using Engine::Testing::PhysicsRecorder;

namespace {

// Holds plain pointers into the scene. They stay good because a break removes a joint component,
// not the brick or its recorder. The joints field counts what was built and doesn't go down on a
// break.
struct Wall {
    std::vector<SceneObject*> bricks;
    std::vector<PhysicsRecorder*> recorders;
    int joints = 0;
    int Breaks() const {
        int n = 0;
        for (auto* r : recorders) n += r->breaks;
        return n;
    }
};

// Light bricks in a running bond, each joined to its left and lower
// neighbours (and diagonally), as a wall builder joins them.
Wall BuildWall(Scene& s, int width, int height, float breakForce) {
    Wall w;
    const Vector3 size(0.4f, 0.2f, 0.2f);
    // Indexed [y][x] and filled from the bottom row up, left to right, so the left and lower
    // neighbours exist by the time a brick is joined to them.
    std::vector<std::vector<RigidBody*>> grid(static_cast<size_t>(height), std::vector<RigidBody*>(width));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Odd rows shift by half of the 0.4 brick length, so each of their bricks spans a seam
            // below, save at the right end.
            const float offset = y % 2 ? 0.2f : 0.0f;
            SceneObject* b = MakeBox(s, "Brick", Vector3(x * 0.4f + offset, 0.1f + y * 0.2f, 0), size, 0.001f);
            w.bricks.push_back(b);
            w.recorders.push_back(b->AddComponent<PhysicsRecorder>());
            RigidBody* body = b->GetComponent<RigidBody>();
            grid[y][x] = body;
            // One brick may carry several joints, which is why JointComponents sums GetComponents
            // instead of looking for a single one.
            auto join = [&](SceneObject* on, RigidBody* to) {
                auto* j = on->AddComponent<FixedJoint>();
                j->setConnectedBody(to);
                j->setBreakForce(breakForce);
                j->setBreakTorque(breakForce);
                ++w.joints;
            };
            if (x > 0) join(b, grid[y][x - 1]);
            if (y > 0) {
                join(b, grid[y - 1][x]);
                // Ties the left neighbour to the brick below the current one. In an odd row those
                // two overlap by half a brick. A 5 by 4 wall gets 16 sideways, 15 downward and 12
                // diagonal joints, 43 in all.
                if (x > 0) join(grid[y][x - 1]->sceneObject(), grid[y - 1][x]);
            }
        }
    return w;
}

int JointComponents(const Wall& w) {
    int n = 0;
    for (auto* b : w.bricks) n += static_cast<int>(b->GetComponents<FixedJoint>().size());
    return n;
}

}  // namespace

TEST(Joints, AWallOfBricksStandsAlone) {
    EngineFixture f;
    MakeFloor(f.scene());
    Wall w = BuildWall(f.scene(), 5, 4, 0.1f);
    f.RunPhysicsSteps(100);
    EXPECT_EQ(w.Breaks(), 0);
    EXPECT_EQ(PhysicsWorld::Current().jointCount(), w.joints);
    // The last brick is in the fourth row, so its centre belongs at 0.1 + 3 * 0.2 = 0.7; a sagging
    // wall would leave it lower.
    EXPECT_NEAR(w.bricks.back()->transform()->position().y, 0.1f + 3 * 0.2f, 0.02f);
}

TEST(Joints, ADroppedWeightBreaksTheWallAndEachBreakNotifies) {
    EngineFixture f;
    MakeFloor(f.scene());
    Wall w = BuildWall(f.scene(), 5, 4, 0.1f);
    f.RunPhysicsSteps(10);
    // Makes sure the wall held on its own, so the breaks counted later come from the weight.
    ASSERT_EQ(w.Breaks(), 0);
    // The 20 bricks have a mass of 0.02 together, so this is 250 times the wall. It falls over the
    // middle, as the wall runs from x = -0.2 to 2.
    SceneObject* weight = MakeBox(f.scene(), "Weight", Vector3(0.9f, 3, 0), Vector3(0.5f, 0.5f, 0.5f), 5);
    f.RunPhysicsSteps(60);
    // On top of an intact wall, 0.8 high, its centre would rest at 1.05, so a value under 1 shows
    // that it went through or knocked the wall down.
    EXPECT_LT(weight->transform()->position().y, 1.0f);
    const int breaks = w.Breaks();
    EXPECT_GT(breaks, 0);
    // Each broken joint stopped acting and its component went away.
    EXPECT_EQ(PhysicsWorld::Current().jointCount(), w.joints - breaks);
    EXPECT_EQ(JointComponents(w), w.joints - breaks);
    // Joints also have a torque limit, so only the largest reported force is required to exceed
    // the 0.1 limit, not each one.
    float force = 0;
    for (auto* r : w.recorders) force = std::max(force, r->lastBreakForce);
    EXPECT_GT(force, 0.1f);
}

TEST(Joints, AJointWithoutABodyIsReported) {
    EngineFixture f;
    // The default mass of 0 gives the box no RigidBody, which is the case under test. The error is
    // looked for after a step has run.
    SceneObject* o = MakeBox(f.scene(), "Loose", Vector3::zero, Vector3::one);
    o->AddComponent<FixedJoint>();
    PhysicsWorld::Current().Step(0.02f);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "FixedJoint on 'Loose' needs a RigidBody on the same object"));
}
