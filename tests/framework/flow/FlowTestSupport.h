#pragma once
// Shared set-up of the game-flow tests: a fresh service container and an
// in-memory preferences store around a headless engine with code-built scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "engine/io/Preferences.h"
#include "framework/core/ServiceContainer.h"
#include "tests/support/EngineFixture.h"

namespace FlowTesting {

// Outlives the engine: scene teardown still writes preferences.
class FreshServices {
public:
    FreshServices() : prefs_(Engine::PreferencesStore::OpenInMemory()) {
        Strova::ServiceContainer::ResetForTests();
        Engine::Prefs::SetStore(prefs_.get());
        // Made before the first scene loads, as a scene manager's constructor would.
        Strova::ServiceContainer::Instance();
    }
    ~FreshServices() {
        Strova::ServiceContainer::ResetForTests();
        Engine::Prefs::SetStore(nullptr);
    }
    Engine::PreferencesStore& prefs() { return *prefs_; }

private:
    std::unique_ptr<Engine::PreferencesStore> prefs_;
};

class FlowTest : public ::testing::Test {
protected:
    using Builder = Engine::Testing::EngineFixture::Builder;

    // Each builder is one scene of the build list; the first is loaded at once.
    void Start(Builder build) { StartScenes({{"Level", std::move(build)}}); }
    void StartScenes(std::vector<std::pair<std::string, Builder>> scenes) {
        engine_ = std::make_unique<Engine::Testing::EngineFixture>(std::move(scenes));
    }
    Engine::Testing::EngineFixture& engine() { return *engine_; }
    // Loads the active scene again and runs its first frame (start steps included).
    void Reload() {
        Engine::Scenes::ReloadActive();
        engine_->RunFrame();
        engine_->RunFrame();
    }
    Engine::LogCapture& log() { return engine_->log(); }
    Strova::ServiceContainer& services() { return Strova::ServiceContainer::Instance(); }

    FreshServices fresh_;
    std::unique_ptr<Engine::Testing::EngineFixture> engine_;
};

// Records what happened, in order.
struct Trace {
    std::vector<std::string> items;
    void Add(std::string s) { items.push_back(std::move(s)); }
    auto Recorder(std::string what) {
        return [this, what] { Add(what); };
    }
};

}  // namespace FlowTesting
