/*
 * Starts an application with a fixed seed over scenes built by functions, and runs its frames
 * until enough physics steps are done.
 */
#include "tests/support/EngineFixture.h"

namespace Engine::Testing {

EngineFixture::EngineFixture(std::vector<std::pair<std::string, Builder>> scenes, uint64_t seed) {
    ProjectSettings settings;
    settings.applicationId = "com.strova.tests";
    for (auto& [name, build] : scenes) {
        // A null builder becomes one that does nothing, which is how the default "Test" scene ends
        // up empty.
        Builder b = build ? build : Builder([](Scene&) {});
        settings.scenes.push_back({name, std::make_shared<CodeSceneSource>(std::move(b))});
    }
    ApplicationOptions options;
    options.seed = seed;
    options.seeded = true;
    app_ = std::make_unique<Application>(std::move(settings), std::move(options));
    app_->Start();
}

EngineFixture::~EngineFixture() {
    app_.reset();
}

void EngineFixture::RunPhysicsSteps(int steps) {
    int done = 0;
    // A frame may run no step or several, so the total can end above the number asked for.
    while (done < steps) {
        app_->RunFrame();
        done += app_->physicsStepsThisFrame();
    }
}

}  // namespace Engine::Testing
