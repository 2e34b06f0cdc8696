#pragma once
// The runner game from its files, headless: a fresh store and container, the
// project checked and started, and a finger that taps the windows' buttons
// and swipes where the track's lane cues say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/io/Preferences.h"
#include "engine/io/Project.h"
#include "engine/render/Screen.h"
#include "engine/sdk/Sdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/EventSO.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/GameState.h"
#include "tests/support/SourceDir.h"

namespace RunnerTesting {

using StrovaTest::SourceDir;

class RunnerLevel : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("STROVA_AUDIO", "null", 1);
        StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
        Engine::Sdk::ResetAll();
        Strova::ServiceContainer::ResetForTests();
        Engine::Prefs::SetStore(prefs_.get());
        Strova::ServiceContainer::Instance();
        std::vector<std::string> errors;
        project_ = Engine::Project::Open(SourceDir() / "games/runner/project.json", errors);
        ASSERT_TRUE(project_) << (errors.empty() ? "" : errors.front());
        ASSERT_TRUE(project_->CheckAll(errors)) << (errors.empty() ? "" : errors.front());
        project_->MakeCurrent();
        Engine::ApplicationOptions options;
        options.seed = 7;
        options.seeded = true;
        app_ = std::make_unique<Engine::Application>(project_->settings(), std::move(options));
        auto script = std::make_unique<Engine::ScriptedInputProvider>();
        finger_ = script.get();
        Engine::Input::SetProvider(std::move(script));
        ASSERT_TRUE(app_->Start());
    }
    void TearDown() override {
        Steer(false);
        app_.reset();
        Strova::ServiceContainer::ResetForTests();
        Engine::Prefs::SetStore(nullptr);
        Engine::Sdk::ResetAll();
    }

    Strova::GameState State() {
        auto* m = Strova::ServiceContainer::Instance().GetFromScene<Strova::GameStateManager>();
        return m ? m->GameState() : Strova::GameState::LOADING;
    }
    // Runs frames until `done` holds; false after `limit` frames.
    bool RunUntil(const std::function<bool()>& done, int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            app_->RunFrame();
            if (each_) each_();
        }
        return done();
    }
    bool RunUntil(Strova::GameState s, int limit = 4000) {
        return RunUntil([&] { return State() == s; }, limit);
    }
    void RunFrames(int n) {
        RunUntil([] { return false; }, n);
    }

    // The next frame the finger can act in: after what it already does.
    int Next() const { return std::max(finger_->framesSampled(), lastQueued_ + 1); }
    // A press and release on an active button, found by its object's name.
    void Tap(const std::string& buttonName) {
        Engine::Button* found = nullptr;
        for (Engine::Button* b : Engine::Scenes::FindAll<Engine::Button>(false))
            if (b->sceneObject()->name() == buttonName) found = b;
        ASSERT_NE(found, nullptr) << buttonName;
        const Engine::Vector2 at = found->GetComponent<Engine::RectTransform>()->screenRect().center();
        lastQueued_ = Next();
        finger_->Click(lastQueued_, at);
    }
    // A third of the screen's width in six frames, then let go.
    void Swipe(float direction) {
        const float w = static_cast<float>(Engine::Screen::width());
        Engine::Vector2 at{w * 0.5f, static_cast<float>(Engine::Screen::height()) * 0.4f};
        const int start = Next();
        finger_->PointerDown(start, at);
        for (int i = 1; i <= 6; ++i) {
            at.x += direction * w / 18.0f;
            finger_->PointerMove(start + i, at);
        }
        finger_->PointerUp(start + 7, at);
        lastQueued_ = start + 7;
    }
    // Swipes as each lane cue is passed.
    void Steer(bool on) {
        for (auto [name, call] : {std::pair{"SwitchLeft", &RunnerLevel::OnLeft}, std::pair{"SwitchRight", &RunnerLevel::OnRight}})
            if (auto* channel = Engine::Assets::Find<Strova::EventSO>(name)) {
                channel->Unsubscribe(Strova::Action(this, call));
                if (on) channel->Subscribe(Strova::Action(this, call));
            }
    }

    Engine::PreferencesStore& prefs() { return *prefs_; }

    std::unique_ptr<Engine::PreferencesStore> prefs_ = Engine::PreferencesStore::OpenInMemory();
    std::unique_ptr<Engine::Project> project_;
    std::unique_ptr<Engine::Application> app_;
    Engine::ScriptedInputProvider* finger_ = nullptr;
    std::function<void()> each_;  // after every frame RunUntil runs

private:
    void OnLeft() { Swipe(-1); }
    void OnRight() { Swipe(1); }
    int lastQueued_ = -1;
};

}  // namespace RunnerTesting
