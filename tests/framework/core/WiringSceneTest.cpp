// A button wired to channels in files: the click goes Button ->
// EventDispatcher -> GameEventSO -> EventListener -> the listener's bindings
// (an object's SetActive, and a command asset raising another channel).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputRegistration.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/io/Project.h"
#include "tests/framework/ProjectRun.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "framework/core/CoreRegistration.h"
#include "framework/core/EventSO.h"
#include "framework/core/EventListeners.h"
#include "tests/support/SourceDir.h"

namespace {

using namespace Engine;

// Runs a project loaded from data files and checks that a scripted click reaches the bindings of
// the listener at the far end of the channel. Types have to be registered before the project
// starts, since its files refer to them. Frames are run before the click to bring up the scene and
// after it to carry the input through. Scene objects are looked up by name, with null when none
// matches.
SceneObject* Named(const char* name) {
    for (const auto& o : Scenes::Active()->objects())
        if (o && o->name() == name) return o.get();
    return nullptr;
}

TEST(WiringSceneTest, AClickTravelsThroughTheChannelToTheListenersBindings) {
    // The registry is global, so the static initialiser fills it once even if the test body runs
    // again in this process.
    static const bool registered = [] {
        TypeRegistry& r = TypeRegistry::Global();
        RegisterCoreTypes(r);
        RegisterInputTypes(r);
        RegisterRenderTypes(r);
        RegisterUiTypes(r);
        Strova::RegisterCoreTypes(r);
        return true;
    }();
    (void)registered;
    LogCapture log;
    const auto folder = StrovaTest::SourceDir() / "tests/data/core";
    auto run = FrameworkTesting::StartProject(folder, log);
    ASSERT_TRUE(run.app);
    Application* app = run.app.get();

    auto* clicked = Assets::Find<Strova::GameEventSO>("ButtonClicked");
    auto* opened = Assets::Find<Strova::GameEventSO>("DoorOpened");
    ASSERT_NE(clicked, nullptr);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Named("Door")->GetComponent<Strova::EventListener>()->eventToListen.Get(), clicked);
    int doorOpened = 0;
    opened->Subscribe([&doorOpened] { ++doorOpened; });
    app->Run(2);
    // Gate starts active, so its being inactive later can be put down to the click.
    ASSERT_TRUE(Named("Gate")->activeSelf());

    auto script = std::make_unique<ScriptedInputProvider>();
    script->Click(1, {540, 960});  // the middle of the screen, where the button sits
    Input::SetProvider(std::move(script));
    app->Run(3);
    EXPECT_FALSE(Named("Gate")->activeSelf());
    EXPECT_EQ(doorOpened, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.Lines().empty() ? "" : log.Lines().back().text);
    // Takes the scripted provider out of the global input before the test ends.
    Input::SetProvider(nullptr);
}

}  // namespace
