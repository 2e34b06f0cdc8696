// The presentation types as authored in files: windows bound to tweens.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Core.h"
#include "engine/io/Project.h"
#include "tests/framework/ProjectRun.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/TweenRegistration.h"
#include "framework/flow/GameState.h"
#include "framework/presentation/PresentationRegistration.h"
#include "framework/presentation/Tweens.h"
#include "framework/presentation/Windows.h"
#include "tests/framework/flow/FlowTestSupport.h"
#include "tests/support/SourceDir.h"

namespace {

using namespace Engine;

// Starts a project from authored data files, moves its game state to READY and then to WIN, and
// checks which windows are active and what their tweens have done. The types are registered before
// the project starts, and a log capture spans the whole run. States are set through the one
// GameStateManager, while frames are advanced through the application. The lookup passes true
// because both windows are still inactive when the test first fetches them.
SceneObject* WindowOf(Strova::GameState target) {
    for (auto* w : Scenes::FindAll<Strova::GameWindow>(true))
        if (w->StateTarget() == target) return w->sceneObject();
    return nullptr;
}

TEST(PresentationSceneTest, AWindowShownByTheStatePlaysItsBoundSequence) {
    FlowTesting::RegisterAllTypes();
    RegisterTweenTypes(TypeRegistry::Global());
    Strova::RegisterPresentationTypes(TypeRegistry::Global());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(TypeRegistry::Global().Problems().empty()) << TypeRegistry::Global().Problems().front();
    EXPECT_FALSE(TypeRegistry::Global().Find("Strova::ATween")->CanCreate());

    // Opened before the project starts, so the final error count covers loading as well as play.
    LogCapture log;
    const auto folder = StrovaTest::SourceDir() / "tests/framework/presentation/data";
    auto run = FrameworkTesting::StartProject(folder, log);
    ASSERT_TRUE(run.app);
    Application* app = run.app.get();

    // LOADING at creation: no window targets it.
    SceneObject* ready = WindowOf(Strova::GameState::READY);
    SceneObject* win = WindowOf(Strova::GameState::WIN);
    ASSERT_TRUE(ready && win);
    EXPECT_FALSE(ready->activeSelf());
    EXPECT_FALSE(win->activeSelf());
    auto* states = Scenes::FindFirst<Strova::GameStateManager>();
    states->SetState(Strova::GameState::READY);
    EXPECT_TRUE(ready->activeSelf());
    app->Run(20);  // 0.33 s: the move is done, the joined delay is not
    Transform* box = Scenes::FindFirst<Strova::MoveToTween>()->target.Get();
    EXPECT_EQ(box->position(), Vector3(4, 2, 0));
    auto* slide = Scenes::FindFirst<Strova::TweenSequence>();
    // The box has already arrived, yet the sequence is still active: it lasts as long as its
    // longest joined step.
    EXPECT_TRUE(slide->tween.IsActive());

    states->SetState(Strova::GameState::WIN);  // the win window stops the slide for good
    EXPECT_TRUE(slide->stopped);
    EXPECT_FALSE(slide->tween.IsActive());
    EXPECT_TRUE(win->activeSelf());
    EXPECT_FALSE(ready->activeSelf());
    app->Run(30);
    EXPECT_EQ(box->localScale(), Vector3::one);  // bumped and put back
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().back().text);
}

}  // namespace
