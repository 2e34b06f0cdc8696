// The bus scene from the game's files, headless: ToggleDoor swings both door
// hinges out and the stop-sign arms open with their lamps lit, and the next
// toggle brings them back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/io/Project.h"
#include "engine/reflect/TypeRegistry.h"
#include "prototypes/sandbox/Demos.h"
#include "tests/support/SourceDir.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

// Opens the sandbox project, starts its "bus" scene in a seeded application and keeps the scene's
// BusControl for the test to toggle. The test then steps frames with the application and reads the
// results from the scene's objects by name.
class BusScene : public ::testing::Test {
protected:
    void SetUp() override {
        StrovaCli::AllTypes();
        std::vector<std::string> errors;
        project = Engine::Project::Open(StrovaTest::SourceDir() / "games/sandbox/project.json", errors);
        ASSERT_TRUE(project) << (errors.empty() ? "" : errors.front());
        project->MakeCurrent();
        Engine::ApplicationOptions options;
        options.seeded = true;
        app = std::make_unique<Engine::Application>(project->settings(), std::move(options));
        ASSERT_TRUE(app->Start("bus"));
        bus = Engine::Scenes::FindFirst<Sandbox::BusControl>();
        ASSERT_NE(bus, nullptr);
    }
    // The application goes before the project whose settings it was started from.
    void TearDown() override {
        app.reset();
        project.reset();
    }
    // Degrees between the child's local rotation and a turn about y.
    float Off(const char* owner, const char* path, float y) const {
        Engine::Transform* t = Named(owner)->transform()->Find(path);
        // The angle is taken between whole rotations, so a tilt about x or z would count as well
        // as a wrong turn about y.
        return Quaternion::Angle(t->localRotation(), Quaternion::Euler(0, y, 0));
    }
    // Gives the first object of that name in the active scene, skipping empty entries, or null
    // when there is none.
    static Engine::SceneObject* Named(const char* name) {
        for (const auto& o : Engine::Scenes::Active()->objects())
            if (o && o->name() == name) return o.get();
        return nullptr;
    }
    // True only when both signs' lamps are on, so one dark lamp is enough to make it false.
    bool LampsLit() const {
        return Named("StopSign1")->transform()->Find("Arm/Lamp")->sceneObject()->activeSelf() &&
               Named("StopSign3")->transform()->Find("Arm/Lamp")->sceneObject()->activeSelf();
    }

    Engine::LogCapture log;
    std::unique_ptr<Engine::Project> project;
    std::unique_ptr<Engine::Application> app;
    Sandbox::BusControl* bus = nullptr;
};

TEST_F(BusScene, ToggleDoorSwingsDoorsAndSignsOutAndBack) {
    app->Run(10);
    EXPECT_LT(Off("Door1", "Hinge", 0), 0.1f);
    EXPECT_FALSE(LampsLit());
    bus->ToggleDoor();
    // At 15 frames to a quarter of a second, 60 frames give the swing one second to finish.
    app->Run(60);
    EXPECT_TRUE(bus->isOpen());
    EXPECT_LT(Off("Door1", "Hinge", -100), 0.1f);
    EXPECT_LT(Off("Door2", "Hinge", -100), 0.1f);
    EXPECT_LT(Off("StopSign3", "Arm", -90), 0.1f);
    EXPECT_TRUE(LampsLit());
    bus->ToggleDoor();
    app->Run(15);  // a quarter of a second: on the way back
    // The distance from closed runs from 100 degrees down to 0, so bounds of 5 and 95 rule out
    // both a door that has not moved and one that jumped back.
    const float partway = Off("Door2", "Hinge", 0);
    EXPECT_GT(partway, 5);
    EXPECT_LT(partway, 95);
    // Together with the 15 frames above this makes the same 60 frames the opening had.
    app->Run(45);
    EXPECT_LT(Off("Door2", "Hinge", 0), 0.1f);
    EXPECT_LT(Off("StopSign1", "Arm", 0), 0.1f);
    EXPECT_FALSE(LampsLit());
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Warning, "clip"));
}

}  // namespace
