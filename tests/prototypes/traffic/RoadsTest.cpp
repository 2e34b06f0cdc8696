// Road groups and their updater, junctions, and the camera pan.
#include <vector>

#include "framework/input/TouchInputSystem.h"
#include "engine/render/Screen.h"
#include "prototypes/traffic/JBCameraPan.h"
#include "prototypes/traffic/JBRoads.h"
#include "tests/prototypes/traffic/TrafficTestKit.h"

using namespace TrafficTesting;

namespace {
class TrafficRoadsTest : public TrafficTest {
protected:
    // A group of `roads` roads, the first one active.
    Jamble::JBRoadGroup* Group(const std::string& name, int roads) {
        // Groups and roads all stand at the origin without way points, since these tests look only
        // at which road is active.
        auto* g = At(name, Vector3::zero)->AddComponent<Jamble::JBRoadGroup>();
        for (int i = 0; i < roads; ++i) {
            Jamble::JBRoad* r = Road(name + std::to_string(i), 0, {});
            r->sceneObject()->SetActive(i == 0);
            g->_roads.emplace_back(r);
        }
        return g;
    }
    // Reads each road's own active flag in list order, so that a whole group can be compared at
    // once: a fresh group of three gives true, false, false.
    static std::vector<bool> Active(const Jamble::JBRoadGroup* g) {
        std::vector<bool> out;
        for (const auto& r : g->_roads) out.push_back(r->sceneObject()->activeSelf());
        return out;
    }
};
}  // namespace

TEST_F(TrafficRoadsTest, GroupsStopAtTheirLastRoadWhileTheUpdaterCyclesThroughThem) {
    Jamble::JBRoadGroup* a = Group("A", 2);
    Jamble::JBRoadGroup* b = Group("B", 3);
    Jamble::JBRoadGroup* single = Group("S", 1);
    auto* updater = At("Updater", Vector3::zero)->AddComponent<Jamble::JBRoadUpdater>();
    updater->_roadGroups = {a, b, single};

    // The state expected after one UpdateRoad call; next is the index of the group that the
    // following call will visit.
    struct Step {
        std::vector<bool> a, b;
        int next;
    };
    // Two rounds over the three groups and one call more. Each call visits one group and moves on,
    // even when that group has no further road: call 4 finds A at its end, changes nothing and
    // still passes the turn to B, which call 5 moves to its third road.
    const std::vector<Step> steps = {
        {{false, true}, {true, false, false}, 1},
        {{false, true}, {false, true, false}, 2},
        {{false, true}, {false, true, false}, 0},  // the single road stays
        {{false, true}, {false, true, false}, 1},  // A is at its last road
        {{false, true}, {false, false, true}, 2},
        {{false, true}, {false, false, true}, 0},
        {{false, true}, {false, false, true}, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        updater->UpdateRoad();
        EXPECT_EQ(Active(a), steps[i].a);
        EXPECT_EQ(Active(b), steps[i].b);
        EXPECT_EQ(Active(single), std::vector<bool>{true});
        EXPECT_EQ(updater->current(), steps[i].next);
    }
    EXPECT_EQ(b->current(), 2);

    // Without groups there is nothing to index or to wrap around, so the call has to return with
    // the index still at 0.
    auto* empty = At("Empty", Vector3::zero)->AddComponent<Jamble::JBRoadUpdater>();
    empty->UpdateRoad();
    EXPECT_EQ(empty->current(), 0);
}

TEST_F(TrafficRoadsTest, AJunctionClearsTheCollidersOfItsLayersEnabledBeforeIt) {
    // Blockers are unit cubes: this one spans x from -0.1 to 0.9, across the junction's centre,
    // while the one at 3 starts at 2.5, beyond the box.
    Engine::SceneObject* inside = Blocker({0.4f, 0, 0});
    Engine::SceneObject* otherLayer = Blocker({0, 0, 0.4f});
    // Overlaps the junction just as the first one does, so only the layer mask can spare it.
    otherLayer->setLayer(kCarsLayer);
    Engine::SceneObject* outside = Blocker({3, 0, 0});
    auto* junction = Configured<Jamble::JBJunction>("Junction", {0, 0, 0});
    junction->_size = {2, 2, 2};
    junction->_layerMask = Engine::LayerMask::Of(kBlockLayer);
    // No frame runs in this test, so the clearing has to happen within the activation itself. The
    // blocker created afterwards stays, which shows that it happens once.
    Activate(junction);
    Engine::SceneObject* later = Blocker({-0.4f, 0, 0});
    EXPECT_FALSE(inside->activeSelf());
    EXPECT_TRUE(otherLayer->activeSelf());
    EXPECT_TRUE(outside->activeSelf());
    EXPECT_TRUE(later->activeSelf());
}

TEST_F(TrafficRoadsTest, ADragMovesTheTargetTurnedByTheCameraHeadingAndTheRigFollowsAtItsSpeed) {
    auto* touch = Engine::Assets::Create<Strova::TouchInputSystemSO>("Touch");
    Engine::SceneObject* cameraObject = At("Camera", {0, 10, 0}, 90);
    // Replaces the rotation given by At with one that also pitches the camera by 60 degrees. The
    // pan must use the heading alone, so the target's y stays 0.
    cameraObject->transform()->setEulerAngles({60, 90, 0});
    auto* pan = Configured<Jamble::JBCameraPan>("Rig", {1, 0, 1});
    Engine::SceneObject* rig = pan->sceneObject();
    pan->_touchInput = touch;
    pan->_transform = cameraObject->transform();
    pan->_sensibility = 20;
    pan->_movementSpeed = 6;
    Activate(pan);
    // Before any touch the target is the rig's own starting position.
    f.RunFrame();
    ExpectNear(pan->targetPosition(), {1, 0, 1});

    // The drag is given as a share of the screen width, so the result does not depend on the
    // resolution: 0.5 times the sensibility of 20 is 10 units.
    const float w = static_cast<float>(Engine::Screen::width());
    using State = Strova::TouchState::State;
    touch->Tick(Strova::TouchState({100, 100}, State::DOWN));
    touch->Tick(Strova::TouchState({100 + w * 0.5f, 100}, State::TOUCHING));
    f.RunFrame();
    // Half a screen right is 10 units along the camera's right: world -z
    // for a heading of 90 degrees.
    ExpectNear(pan->targetPosition(), {1, 0, -9}, 1e-3f);
    // The target jumps at once but the rig trails it: 6 units per second over one frame of 1/60
    // second is 0.1, so z goes from 1 to 0.9.
    ExpectNear(rig->transform()->position(), {1, 0, 1 - 6.0f / 60.0f}, 1e-3f);
    // Released: the target stays, the rig keeps going to it.
    touch->Tick(Strova::TouchState({100 + w * 0.5f, 100}, State::RELEASED));
    // The rig has just under 10 units left, about 100 frames at its speed; 200 also show that it
    // does not overshoot.
    f.RunFrames(200);
    ExpectNear(pan->targetPosition(), {1, 0, -9}, 1e-3f);
    ExpectNear(rig->transform()->position(), {1, 0, -9}, 1e-3f);
}
