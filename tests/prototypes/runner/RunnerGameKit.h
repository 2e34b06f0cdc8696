/*
 * Sets up the runner project for each test, drives it frame by frame and takes it down again.
 * SetUp clears the process-wide services before opening the project, then installs the finger and
 * starts the application. RunUntil is the loop behind the other frame helpers. Tap queues input
 * that later frames deliver, and Steer makes the finger swipe on lane cues, so both need frames to
 * run before they show an effect.
 */
#pragma once
// The runner game from its files, headless: a fresh store and container, the
// project checked and started, and a finger on the input path.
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
#include "engine/io/Preferences.h"
#include "engine/io/Project.h"
#include "engine/sdk/Sdk.h"
#include "framework/core/ServiceContainer.h"
#include "framework/flow/GameState.h"
#include "tests/prototypes/runner/CueFinger.h"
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
        // A fixed seed makes the game's random choices repeat from run to run.
        options.seed = 7;
        options.seeded = true;
        app_ = std::make_unique<Engine::Application>(project_->settings(), std::move(options));
        auto finger = std::make_unique<CueFinger>();
        // Input takes ownership of the finger; this plain pointer is kept only to give it orders.
        finger_ = finger.get();
        Engine::Input::SetProvider(std::move(finger));
        ASSERT_TRUE(app_->Start());
    }
    void TearDown() override {
        // The application goes first, while the container and the store it used are still in
        // place. The store is detached before the fixture's members are destroyed.
        app_.reset();
        Strova::ServiceContainer::ResetForTests();
        Engine::Prefs::SetStore(nullptr);
        Engine::Sdk::ResetAll();
    }

    Strova::GameState State() {
        auto* m = Strova::ServiceContainer::Instance().GetFromScene<Strova::GameStateManager>();
        // Without a manager in the scene, as between two scenes, the state reads as LOADING.
        return m ? m->GameState() : Strova::GameState::LOADING;
    }
    // Runs frames until `done` holds; false after `limit` frames.
    bool RunUntil(const std::function<bool()>& done, int limit = 4000) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame.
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

    // A failed assertion here leaves only this helper; the calling test goes on.
    void Tap(const std::string& buttonName) { ASSERT_TRUE(finger_->Tap(buttonName)) << buttonName; }
    void Steer(bool on) { finger_->Steer(on); }

    Engine::PreferencesStore& prefs() { return *prefs_; }

    std::unique_ptr<Engine::PreferencesStore> prefs_ = Engine::PreferencesStore::OpenInMemory();
    std::unique_ptr<Engine::Project> project_;
    std::unique_ptr<Engine::Application> app_;
    CueFinger* finger_ = nullptr;
    std::function<void()> each_;  // after every frame RunUntil runs
};

}  // namespace RunnerTesting
