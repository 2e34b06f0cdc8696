/*
 * Defines three small components and registers them by name together with their adjustable fields.
 * One logs its lifecycle hooks with the frame number, one turns its object and logs the angle
 * reached, and one runs a routine that creates a copy of a template and later destroys it. They
 * share no state with each other.
 */
#include "apps/strova/DemoScene.h"

#include <string>

#include "apps/strova/AllTypes.h"
#include "engine/core/Core.h"
#include "engine/reflect/TypeRegistry.h"

namespace StrovaCli {

namespace {
using namespace Engine;

void Report(const Component& c, const char* hook) {
    Log::Info("frame " + std::to_string(Time::frameCount()) + ": " + c.sceneObject()->name() + " " + hook);
}

class HookReporter : public Component {
public:
    void OnCreate() override { Report(*this, "OnCreate"); }
    void OnEnable() override { Report(*this, "OnEnable"); }
    void OnStart() override { Report(*this, "OnStart"); }
    void OnDisable() override { Report(*this, "OnDisable"); }
    void OnDestroy() override { Report(*this, "OnDestroy"); }
};

class Spinner : public Component {
public:
    float degreesPerSecond = 90;
    // Scaled by the frame's time, so the speed does not depend on the frame rate: at 90 degrees
    // per second a 0.02 s frame adds 1.8 degrees.
    void OnUpdate() override { transform()->Rotate(Vector3(0, degreesPerSecond * Time::deltaTime(), 0)); }
    void OnDestroy() override {
        // Adding 0.5 before the cast rounds to the nearest degree: 89.6 becomes 90.1 and prints as
        // 90.
        Log::Info("spinner turned to " + std::to_string(static_cast<int>(transform()->eulerAngles().y + 0.5f)) +
                  " degrees");
    }
};

// Spawns a copy of its template after a while and destroys it again.
class Spawner : public Component {
public:
    Ref<Template> spark;
    float delay = 0.05f;
    float lifetime = 0.05f;
    Vector3 spawnPosition = Vector3::zero;

    void OnStart() override { StartRoutine(Cycle()); }

private:
    // The second wait starts at the spawn, so with the default values the copy goes about 0.1 s
    // after OnStart.
    Routine Cycle() {
        co_await WaitSeconds{delay};
        SceneObject* copy = Instantiate(*spark, spawnPosition, Quaternion::identity);
        Log::Info("frame " + std::to_string(Time::frameCount()) + ": spawned " + copy->name());
        co_await WaitSeconds{lifetime};
        Destroy(copy);
    }
};
}  // namespace

void RegisterDemoTypes(TypeRegistry& r) {
    r.Component<HookReporter>("StrovaDemo::HookReporter");
    r.Component<Spinner>("StrovaDemo::Spinner").Field("degreesPerSecond", &Spinner::degreesPerSecond);
    r.Component<Spawner>("StrovaDemo::Spawner")
        .Field("spark", &Spawner::spark)
        .Field("delay", &Spawner::delay)
        .Field("lifetime", &Spawner::lifetime)
        .Field("spawnPosition", &Spawner::spawnPosition);
}

}  // namespace StrovaCli
