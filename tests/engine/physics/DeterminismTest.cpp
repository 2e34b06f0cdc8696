// Same world, same inputs: the same poses bit for bit. Hashes all poses after
// 600 steps of falling, stacking boxes, in fresh worlds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::AllocScope;
using Engine::Testing::EngineFixture;
using Engine::Testing::MakeBox;
using Engine::Testing::MakeFloor;

namespace {

uint64_t Hash(uint64_t h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xffu)) * 1099511628211ull;
    return h;
}

// Columns of boxes dropped with a twist, so they tumble and stack.
uint64_t RunStack(float nudge) {
    EngineFixture f;
    MakeFloor(f.scene());
    std::vector<SceneObject*> boxes;
    for (int column = 0; column < 4; ++column)
        for (int level = 0; level < 6; ++level) {
            const Vector3 at(column * 1.1f + (level % 2) * 0.3f, 1 + level * 1.2f, (level % 3) * 0.2f);
            SceneObject* b = MakeBox(f.scene(), "Box", at, Vector3::one, 1 + level * 0.5f);
            b->transform()->setRotation(Quaternion::Euler(level * 7.0f, column * 11.0f, level * 5.0f));
            boxes.push_back(b);
        }
    boxes[5]->transform()->setPosition(boxes[5]->transform()->position() + Vector3(nudge, 0, 0));
    f.RunPhysicsSteps(600);
    EXPECT_EQ(PhysicsWorld::Current().stepCount(), 600u);
    uint64_t h = 1469598103934665603ull;
    for (SceneObject* b : boxes) {
        const Vector3 p = b->transform()->position();
        const Quaternion q = b->transform()->rotation();
        for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = Hash(h, v);
    }
    // It did fall and stack.
    EXPECT_LT(boxes.back()->transform()->position().y, 7.0f);
    return h;
}

}  // namespace

TEST(Determinism, SameInputsGiveTheSamePosesBitForBit) {
    const uint64_t first = RunStack(0);
    const uint64_t second = RunStack(0);
    EXPECT_EQ(first, second);
    // And the hash does see the poses.
    EXPECT_NE(first, RunStack(1e-3f));
}

TEST(Allocation, ASteadyStepOf200RestingBodiesAllocatesNothing) {
    EngineFixture f;
    MakeFloor(f.scene());
    for (int x = 0; x < 20; ++x)
        for (int z = 0; z < 10; ++z)
            MakeBox(f.scene(), "Box", Vector3(x * 1.5f, 0.5f, z * 1.5f), Vector3::one, 1);
    PhysicsWorld& world = PhysicsWorld::Current();
    for (int i = 0; i < 20; ++i) world.Step(0.02f);
    EXPECT_EQ(world.awakeBodyCount(), 200);
    {
        AllocScope scope;
        for (int i = 0; i < 50; ++i) world.Step(0.02f);
        EXPECT_EQ(scope.Count(), 0u);
    }
    // Still resting, still awake: the window above measured real work.
    EXPECT_EQ(world.awakeBodyCount(), 200);
    for (int i = 0; i < 200; ++i) world.Step(0.02f);
    EXPECT_EQ(world.awakeBodyCount(), 0);
    AllocScope asleep;
    for (int i = 0; i < 50; ++i) world.Step(0.02f);
    EXPECT_EQ(asleep.Count(), 0u);
}
