// The render and UI components as authors write them: one scene file with a
// camera, renderers, a particle effect, a button wired to the effect and a
// slider, read through the project loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputRegistration.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/io/Project.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/Button.h"
#include "engine/ui/GuiSkin.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistration.h"
#include "tests/support/SourceDir.h"

namespace {

using namespace Engine;

void RegisterAll(TypeRegistry& r) {
    RegisterCoreTypes(r);
    RegisterInputTypes(r);
    RegisterRenderTypes(r);
    RegisterUiTypes(r);
}

TEST(Registration, EveryTypeIsRegisteredWithoutProblems) {
    // A fresh registry keeps this check independent of what other tests have put into the global
    // one.
    TypeRegistry r;
    RegisterAll(r);
    // Comparing with an empty list, rather than asking for emptiness, makes a failure print the
    // problems themselves.
    EXPECT_EQ(r.Problems(), std::vector<std::string>{});
    for (const char* name :
         {"Engine::Camera", "Engine::MeshRenderer", "Engine::LineRenderer", "Engine::ParticleEffect", "Engine::Material",
          "Engine::RectTransform", "Engine::Image", "Engine::Text", "Engine::Button", "Engine::Slider",
          "Engine::GuiSkin", "Engine::GuiStyle", "Engine::KeyCode", "Engine::PointerState"})
        EXPECT_NE(r.Find(name), nullptr) << name;
    const TypeInfo* keys = r.Find("Engine::KeyCode");
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(keys->FindEnumValue("Space"), nullptr);
    EXPECT_EQ(keys->FindEnumValue("Space")->value, 32);
    EXPECT_NE(r.Find("Engine::MeshRenderer")->FindField("material"), nullptr);  // from Renderer, by its alias
}

// Returns the first object in the active scene with this name, skipping empty slots, or null if
// there is none. The tests use the result without a check, so the names they pass must exist in
// the scene file.
SceneObject* Named(const char* name) {
    for (const auto& o : Scenes::Active()->objects())
        if (o && o->name() == name) return o.get();
    return nullptr;
}

class HudScene : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs for each test but the global registry is filled once per process: the
        // static's initialiser runs on the first pass only, and the comma expression turns the
        // void call into a value. It comes before the project is opened because the scene file
        // names its component types.
        static const bool registered = (RegisterAll(TypeRegistry::Global()), true);
        (void)registered;
        const auto folder = StrovaTest::SourceDir() / "tests/engine/ui/data";
        std::vector<std::string> errors;
        project = Project::Open(folder / "project.json", errors);
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // rely on a loaded project and a started application.
        ASSERT_TRUE(project) << (errors.empty() ? "" : errors.front());
        project->MakeCurrent();
        ApplicationOptions options;
        options.seeded = true;
        app = std::make_unique<Application>(project->settings(), std::move(options));
        ASSERT_TRUE(app->Start()) << (log.Lines().empty() ? "" : log.Lines().front().text);
    }
    // The application was built from the project's settings, so it goes first. This also runs
    // after a failed SetUp, where resetting an empty pointer does nothing.
    void TearDown() override {
        app.reset();
        project.reset();
    }
    // Declared first, so it is already capturing when SetUp starts the application and can supply
    // the message if the start fails.
    LogCapture log;
    std::unique_ptr<Project> project;
    std::unique_ptr<Application> app;
};

TEST_F(HudScene, LoadsCameraRenderersAndWidgetsWithTheirFields) {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 50);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 300);
    EXPECT_EQ(camera->backgroundColor.ToHex(false), "#102030");
    EXPECT_EQ(camera->cullingMask, LayerMask::Of(0));

    auto* road = Named("Road")->GetComponent<MeshRenderer>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->mesh, PrimitiveType::Plane);
    ASSERT_NE(road->sharedMaterial(), nullptr);
    EXPECT_EQ(road->sharedMaterial()->color().ToHex(false), "#336699");
    EXPECT_EQ(road->sharedMaterial()->mainTextureOffset(), Vector2(0.25f, 0));
    auto* line = Named("Road")->GetComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 5));

    auto* slider = Named("Zoom")->GetComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->maxValue(), 10);
    EXPECT_FLOAT_EQ(slider->value(), 7);  // read before maxValue, still kept
    EXPECT_EQ(Named("Caption")->GetComponent<Text>()->text, "PLAY");

    // The skin may already be in memory; if not, the project loads it by name. An asset of another
    // type becomes null in the cast and fails the assertion below, as a missing one does.
    auto* skin = Assets::Find<GuiSkin>("MenuSkin");
    std::vector<std::string> errors;
    if (!skin) skin = dynamic_cast<GuiSkin*>(project->LoadAsset("MenuSkin", errors));
    ASSERT_NE(skin, nullptr) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(skin->button.fontSize, 20);
    EXPECT_EQ(skin->button.alignment, TextAnchor::MiddleLeft);
}

TEST_F(HudScene, AClickOnTheFileButtonRunsItsBindingAndTheRoadIsSeen) {
    auto* dust = Named("Dust")->GetComponent<ParticleEffect>();
    // The effect must be idle at the start, or the check after the click would prove nothing about
    // the binding.
    EXPECT_FALSE(dust->isPlaying());
    // The button is anchored 200 px above the bottom centre.
    EXPECT_EQ(Named("Play Button")->GetComponent<RectTransform>()->screenRect(), Rect(390, 150, 300, 100));
    auto script = std::make_unique<ScriptedInputProvider>();
    // The centre of the rectangle above: 390 + 300 / 2 = 540 and 150 + 100 / 2 = 200.
    script->Click(1, {540, 200});
    Input::SetProvider(std::move(script));
    app->Run(3);
    EXPECT_TRUE(dust->isPlaying());
    EXPECT_TRUE(Named("Road")->GetComponent<MeshRenderer>()->isVisible());

    // The file sets the slider to 7, so 3 is a real change and notifies the binding. No frame is
    // run in between: the effect has to stop within the call.
    Named("Zoom")->GetComponent<Slider>()->setValue(3);  // bound to Stop
    EXPECT_FALSE(dust->isPlaying());
}

}  // namespace
