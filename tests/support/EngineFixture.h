#pragma once
// A headless application around a scene built in code, for tests:
//   EngineFixture f;                         // an empty scene "Test" is loaded
//   auto* o = f.scene().CreateObject("A");   // build
//   f.RunFrames(3);                          // run the frame loop
//   EXPECT_TRUE(f.log().Contains("..."));    // every log line is captured
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"

namespace Engine::Testing {

class EngineFixture {
public:
    using Builder = std::function<void(Scene&)>;
    // Each builder becomes one scene of the build list ("Scene0", "Scene1", ...
    // unless named); the first is loaded at once.
    explicit EngineFixture(std::vector<std::pair<std::string, Builder>> scenes = {{"Test", nullptr}},
                           uint64_t seed = 1);
    ~EngineFixture();

    Application& app() { return *app_; }
    Scene& scene() { return *Scenes::Active(); }
    LogCapture& log() { return log_; }
    void RunFrames(int n) { app_->Run(n); }
    void RunFrame() { app_->RunFrame(); }
    // Runs frames until the given number of physics steps have run.
    void RunPhysicsSteps(int steps);

private:
    LogCapture log_;
    std::unique_ptr<Application> app_;
};

}  // namespace Engine::Testing
