/*
 * Drives whole engine frames and checks when a renderer's visibility flips and which callbacks its
 * object gets. A probe component on the watched object appends each callback to a log, which is
 * emptied before a frame and copied after it, so a test sees the events of that frame alone. Lines
 * are checked through their visibility flag instead, and the last test counts allocations.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;

struct VisibilityLog : Component {
    std::vector<std::string>* log = nullptr;
    void OnBecameVisible() override { log->push_back("visible"); }
    void OnBecameInvisible() override { log->push_back("invisible"); }
};

class VisibilityTest : public ::testing::Test {
protected:
    EngineFixture f;
    std::vector<std::string> log;
    SceneObject* thing = nullptr;
    MeshRenderer* renderer = nullptr;

    void SetUp() override {
        f.scene().CreateObject("Camera")->AddComponent<Camera>();
        thing = f.scene().CreateObject("Thing");
        thing->transform()->setPosition({0, 0, 10});
        renderer = thing->AddComponent<MeshRenderer>();
        thing->AddComponent<VisibilityLog>()->log = &log;
    }
    // Clearing first drops whatever was logged between frames, so a test for an immediate event
    // must read log itself.
    std::vector<std::string> Frame() {
        log.clear();
        f.RunFrame();
        return log;
    }
};

using Events = std::vector<std::string>;

TEST_F(VisibilityTest, LeavingAndReenteringTheFrustumNotifiesOncePerChange) {
    EXPECT_EQ(Frame(), Events{"visible"});
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(Frame(), Events{});  // no repeats while it stays in view

    thing->transform()->setPosition({0, 0, -10});  // behind the camera
    EXPECT_EQ(Frame(), Events{"invisible"});
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_EQ(Frame(), Events{});

    thing->transform()->setPosition({0, 0, 30});
    EXPECT_EQ(Frame(), Events{"visible"});
}

TEST_F(VisibilityTest, DisablingAVisibleRendererMakesItInvisible) {
    Frame();
    // Drops the first frame's "visible", so the next check sees just what setEnabled logs on the
    // spot, with no frame in between.
    log.clear();
    renderer->setEnabled(false);
    EXPECT_EQ(log, Events{"invisible"});
    EXPECT_EQ(Frame(), Events{});
    renderer->setEnabled(true);
    EXPECT_EQ(Frame(), Events{"visible"});
}

TEST_F(VisibilityTest, NoCameraMeansNothingIsVisible) {
    Frame();
    for (Camera* c : Camera::all().items()) c->setEnabled(false);
    EXPECT_EQ(Frame(), Events{"invisible"});
}

TEST_F(VisibilityTest, ALineIsVisibleWhereItsPointsAre) {
    SceneObject* o = f.scene().CreateObject("Line");
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositions(std::vector<Vector3>{{-50, 0, -5}, {-40, 0, -5}});
    f.RunFrame();
    EXPECT_FALSE(line->isVisible());
    // The first point stays behind the camera; one end in view is enough.
    line->SetPosition(1, {0, 0, 20});
    f.RunFrame();
    EXPECT_TRUE(line->isVisible());
}

TEST_F(VisibilityTest, SteadyFramesAllocateNothing) {
    for (int i = 0; i < 3; ++i) f.scene().CreateObject("More")->AddComponent<MeshRenderer>();
    // Two frames run before counting starts, so one-time allocations are not counted.
    f.RunFrames(2);
    Engine::Testing::AllocScope scope;
    thing->transform()->setPosition({0, 1, 12});
    f.RunFrames(3);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
