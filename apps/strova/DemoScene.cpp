#include "apps/strova/DemoScene.h"

#include <memory>
#include <string>

#include "engine/core/Core.h"

namespace StrovaCli {

namespace {
using namespace Engine;

void Report(const Component& c, const char* hook) {
    Log::Info("frame " + std::to_string(Time::frameCount()) + ": " + c.gameObject()->name() + " " + hook);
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
    void OnUpdate() override { transform()->Rotate(Vector3(0, degreesPerSecond * Time::deltaTime(), 0)); }
    void OnDestroy() override {
        Log::Info("spinner turned to " + std::to_string(static_cast<int>(transform()->eulerAngles().y + 0.5f)) +
                  " degrees");
    }
};

// Spawns a copy of its template after a while and destroys it again.
class Spawner : public Component {
public:
    std::shared_ptr<Template> prefab;
    Routine Cycle() {
        co_await WaitSeconds{0.05f};
        SceneObject* copy = Instantiate(*prefab, Vector3(0, 2, 0), Quaternion::identity);
        Log::Info("frame " + std::to_string(Time::frameCount()) + ": spawned " + copy->name());
        co_await WaitSeconds{0.05f};
        Destroy(copy);
    }
    void OnStart() override { StartRoutine(Cycle()); }
};
}  // namespace

SceneEntry MakeDemoScene() {
    auto build = [](Scene& scene) {
        SceneObject* cube = scene.CreateObject("Cube");
        cube->AddComponent<HookReporter>();
        cube->AddComponent<Spinner>();
        SceneObject* spawner = scene.CreateObject("Spawner");
        auto* s = spawner->AddComponent<Spawner>();
        s->prefab = std::make_shared<Template>("Spark");
        s->prefab->root()->AddComponent<HookReporter>();
    };
    return {"demo", std::make_shared<CodeSceneSource>(build)};
}

}  // namespace StrovaCli
