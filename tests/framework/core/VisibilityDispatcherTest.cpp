// Visibility dispatchers driven by the render system's visibility pass.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "framework/core/VisibilityDispatchers.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using Engine::Testing::EngineFixture;

namespace {

// Moves a rendered object in front of and behind the camera and counts what the two visibility
// dispatchers raise. The render pass notices a change while frames run, so each move is followed
// by frames. The visible dispatcher fires a single time and is then marked as activated, while the
// invisible one fires at each disappearance.
TEST(VisibilityDispatcherTest, VisibleFiresOnceInvisibleEveryTime) {
    EngineFixture f;
    f.scene().CreateObject("Camera")->AddComponent<Engine::Camera>();
    Engine::SceneObject* thing = f.scene().CreateObject("Thing");
    thing->transform()->setPosition({0, 0, 10});
    thing->AddComponent<Engine::MeshRenderer>();
    auto* visible = thing->AddComponent<OnVisibleEventDispatcher>();
    auto* invisible = thing->AddComponent<OnInvisibleEventDispatcher>();
    int shown = 0, hidden = 0;
    visible->action.AddListener([&shown] { ++shown; });
    invisible->action.AddListener([&hidden] { ++hidden; });

    // Three rounds give three appearances and three disappearances, hence 1 shown and 3 hidden.
    for (int round = 0; round < 3; ++round) {
        thing->transform()->setPosition({0, 0, 10});
        f.RunFrames(2);
        thing->transform()->setPosition({0, 0, -10});  // behind the camera
        f.RunFrames(2);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(visible->activated);
    EXPECT_EQ(hidden, 3);
    EXPECT_FALSE(f.log().Contains(Engine::LogLevel::Warning, "needs a MeshRenderer"));
}

TEST(VisibilityDispatcherTest, WithoutARendererItSaysSo) {
    EngineFixture f;
    // The warning comes as soon as the component is added; no frame has to run.
    f.scene().CreateObject("Bare")->AddComponent<OnVisibleEventDispatcher>();
    EXPECT_TRUE(f.log().Contains(Engine::LogLevel::Warning,
                                 "OnVisibleEventDispatcher on 'Bare' needs a MeshRenderer on its object"));
}

}  // namespace
