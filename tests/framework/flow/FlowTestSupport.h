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
#include "engine/sdk/Sdk.h"
#include "framework/core/ServiceContainer.h"
#include "tests/support/EngineFixture.h"

namespace FlowTesting {

// Every engine and framework type in the global registry (files, copies).
void RegisterAllTypes();

// Progression and design events of the local analytics back end, then the
// social app events, one line each: "progression complete 1.0 00003 250",
// "app_event fb_mobile_level_achieved level=3 score=250 sum=1".
std::vector<std::string> AnalyticsOutbox();
std::vector<std::string> SocialOutbox();

// Outlives the engine: scene teardown still writes preferences.
class FreshServices {
public:
    FreshServices() : prefs_(Engine::PreferencesStore::OpenInMemory()) {
        RegisterAllTypes();
        Engine::Sdk::ResetAll();
        Strova::ServiceContainer::ResetForTests();
        Engine::Prefs::SetStore(prefs_.get());
        // Made before the first scene loads, as a scene manager's constructor would.
        Strova::ServiceContainer::Instance();
    }
    ~FreshServices() {
        Strova::ServiceContainer::ResetForTests();
        Engine::Prefs::SetStore(nullptr);
        Engine::Sdk::ResetAll();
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
    // A running engine is shut down first, with a fresh container for the next run.
    void StartScenes(std::vector<std::pair<std::string, Builder>> scenes) {
        if (engine_) Stop();
        engine_ = std::make_unique<Engine::Testing::EngineFixture>(std::move(scenes));
    }
    // Ends the run: scenes and assets are unloaded.
    void Stop() {
        engine_.reset();
        Strova::ServiceContainer::ResetForTests();
        Strova::ServiceContainer::Instance();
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
