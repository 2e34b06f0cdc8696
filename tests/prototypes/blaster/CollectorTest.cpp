// Pickups up to the capacity, the trailing line, and sales front first at
// the sell interval.
#include <gtest/gtest.h>

#include "tests/prototypes/blaster/BlasterRig.h"

namespace BlasterTesting {
namespace {

using Engine::Vector3;
using Quexa::QXCollectable;

// Runs the character along +z, one physics step per 0.1 m.
void RunTo(BlasterRig& rig, float z) {
    // Steps of 0.1 m are small against the character's radius of 0.5, so it cannot jump over a
    // pickup. The first step re-places it at its current z, the last ends just short of the
    // target, and a target behind it makes no step. The x and y are reset to 0 and 0.5.
    for (float at = rig.player->transform()->position().z; at < z; at += 0.1f) {
        rig.MoveTo({0, 0.5f, at});
        rig.f.RunPhysicsSteps(1);
    }
}

// Pickups lie at z 2, 4, 6, 8 and 10 and the capacity is 3, so those at 2, 4 and 6 are taken and
// the run to 11 passes through the last two while full.
TEST(BlasterCollector, FillsOnceAndIgnoresPickupsBeyondCapacityUntilASale) {
    BlasterRig rig(2, 0.5f, 0.25f, 3);
    Counter full, collected;
    rig.collector->_onReachMaximum.AddListener(&full, &Counter::Hit);
    std::vector<QXCollectable*> free;
    for (int i = 1; i <= 5; ++i) {
        free.push_back(rig.AddCollectable({0, 0.5f, 2.0f * static_cast<float>(i)}));
        free.back()->_onCollected.AddListener(&collected, &Counter::Hit);
    }
    RunTo(rig, 11);
    EXPECT_EQ(collected.count, 3);
    EXPECT_EQ(full.count, 1) << "at the pickup that filled it";
    ASSERT_EQ(rig.collector->Carried().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.collector->Carried()[static_cast<size_t>(i)], free[static_cast<size_t>(i)]);
        auto* body = free[static_cast<size_t>(i)]->GetComponent<Engine::RigidBody>();
        // A carried piece has its body's collision detection and its collider switched off, while
        // the ignored ones below keep their collider and their place.
        EXPECT_FALSE(body->detectCollisions());
        EXPECT_FALSE(free[static_cast<size_t>(i)]->GetComponent<Engine::Collider>()->enabled());
    }
    for (int i = 3; i < 5; ++i) {
        EXPECT_TRUE(free[static_cast<size_t>(i)]->GetComponent<Engine::Collider>()->enabled()) << "ignored " << i;
        EXPECT_EQ(free[static_cast<size_t>(i)]->transform()->position(), Vector3(0, 0.5f, 2.0f * static_cast<float>(i + 1)));
    }

    // One sale frees a place; the next pickup fills it again.
    Engine::SceneObject* station = rig.AddStation({0, 0.5f, 11});
    // The station spans z 9 to 13, so the character is already inside it. The loop stops at the
    // first sale, since further steps would go on to sell the rest; ten steps bound the wait.
    for (int i = 0; i < 10 && rig.collector->Carried().size() == 3; ++i) rig.f.RunPhysicsSteps(1);
    ASSERT_EQ(rig.collector->Carried().size(), 2u);
    // Switched off before the next physics step, so no second sale can happen while the character
    // moves away.
    station->SetActive(false);
    rig.MoveTo({0, 0.5f, 30});
    rig.f.RunPhysicsSteps(1);
    // A pickup that was ignored earlier is placed ahead at z 32, and the run from 30 to 33
    // collects it. That makes four collected in total and fills the collector a second time.
    free[4]->transform()->setPosition({0, 0.5f, 32});
    RunTo(rig, 33);
    EXPECT_EQ(collected.count, 4);
    EXPECT_EQ(full.count, 2);
}

// The pickups start 0.3 to the side of the path, so the line has to pull them in behind the
// character as well as space them out.
TEST(BlasterCollector, TheLineSnapsBehindTheCollectorAtTheSpacingEachStep) {
    BlasterRig rig(2, 0.5f, 0.25f, 10);
    rig.collector->_distance = 0.8f;
    for (int i = 1; i <= 3; ++i) rig.AddCollectable({0.3f, 0.5f, 1.0f * static_cast<float>(i)});
    RunTo(rig, 4);
    ASSERT_EQ(rig.collector->Carried().size(), 3u);
    RunTo(rig, 8);  // a straight run: the line lies along -z behind it
    const Vector3 head = rig.player->transform()->position();
    for (size_t i = 0; i < 3; ++i) {
        const Vector3 p = rig.collector->Carried()[i]->transform()->position();
        EXPECT_NEAR(p.x, 0, 0.05f) << i;
        EXPECT_EQ(p.y, 0.5f);
        // The pieces are expected about 0.8, 1.6 and 2.4 behind the head. The tolerance of 0.2
        // leaves room for the lag of one 0.1 m step between a piece and the one it follows.
        EXPECT_NEAR(p.z, head.z - 0.8f * static_cast<float>(i + 1), 0.2f) << i;
    }
    // Piece i follows where piece i-1 was before this step.
    const Vector3 before0 = rig.collector->Carried()[0]->transform()->position();
    rig.MoveTo(head + Vector3(0, 0, 0.1f));
    rig.f.RunPhysicsSteps(1);
    const Vector3 p1 = rig.collector->Carried()[1]->transform()->position();
    // Measured from where piece 0 was before the step, the gap is the exact spacing. Measured from
    // its new place it would include that step's movement, hence the much tighter tolerance here.
    EXPECT_NEAR((before0 - p1).magnitude(), 0.8f, 1e-4f);
}

// Five pickups at z 0.5 to 2.5 are carried in the order they were met, and each notes itself and
// the time when sold. The order can then be compared directly with the order of pickup.
TEST(BlasterCollector, SellsFrontFirstAtMostOncePerInterval) {
    BlasterRig rig(2, 0.5f, 0.25f, 10);
    std::vector<QXCollectable*> carried;
    struct Sale {
        std::vector<QXCollectable*>* order;
        std::vector<float>* at;
        QXCollectable* self;
        void On() {
            order->push_back(self);
            at->push_back(Engine::Time::time());
        }
    };
    std::vector<QXCollectable*> order;
    std::vector<float> at;
    std::vector<std::unique_ptr<Sale>> sales;
    for (int i = 1; i <= 5; ++i) {
        carried.push_back(rig.AddCollectable({0, 0.5f, 0.5f * static_cast<float>(i)}));
        // Allocated one by one, as each event keeps the address of its Sale while the vector
        // grows.
        sales.push_back(std::make_unique<Sale>(Sale{&order, &at, carried.back()}));
        carried.back()->_onSell.AddListener(sales.back().get(), &Sale::On);
    }
    RunTo(rig, 3);
    ASSERT_EQ(rig.collector->Carried().size(), 5u);
    // Refs taken before the sales show afterwards whether a sold piece still exists, which the raw
    // pointers could not.
    const std::vector<Engine::Ref<QXCollectable>> refs(carried.begin(), carried.end());
    rig.AddStation({0, 0.5f, 3});
    rig.f.RunPhysicsSteps(60);
    ASSERT_EQ(order, carried) << "front first";
    EXPECT_TRUE(rig.collector->Carried().empty());
    const float step = Engine::Time::fixedDeltaTime();
    for (size_t i = 1; i < at.size(); ++i) {
        // Sales happen in physics steps, so one that falls due between two steps waits for the
        // next. The gap is therefore at least the interval of 0.1 s and at most one step more.
        EXPECT_GT(at[i] - at[i - 1], 0.1f - 1e-4f) << i;
        EXPECT_LT(at[i] - at[i - 1], 0.1f + step + 1e-4f) << "the first step after the interval";
    }
    for (const Engine::Ref<QXCollectable>& c : refs) EXPECT_TRUE(c) << "the collector destroys nothing";
}

}  // namespace
}  // namespace BlasterTesting
