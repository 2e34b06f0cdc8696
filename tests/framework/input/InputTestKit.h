/*
 * Gives each touch test a fresh headless engine and a feeder object whose TouchInputManager writes
 * into one touch asset. A test hands a pointer script to Play, runs frames and reads the results
 * off the asset. Script positions are in pixels; dividing them by W() and H() gives the screen
 * fractions to expect.
 */
#pragma once
// Shared set-up of the touch tests: a headless engine, one shared touch asset
// fed by a TouchInputManager, and scripted pointer input.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/render/Screen.h"
#include "framework/input/TouchInputSystem.h"
#include "tests/support/EngineFixture.h"

namespace InputTesting {

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        system = Engine::Assets::Create<Strova::TouchInputSystemSO>("TouchInputSystem");
        feeder = engine.scene().CreateObject("Input");
        manager = feeder->AddComponent<Strova::TouchInputManager>();
        manager->touchInputSystem = system;
    }
    // Frame 0 of the script is the next frame run.
    void Play(std::unique_ptr<Engine::ScriptedInputProvider> script) {
        Engine::Input::SetProvider(std::move(script));
    }
    static std::unique_ptr<Engine::ScriptedInputProvider> Script() {
        return std::make_unique<Engine::ScriptedInputProvider>();
    }
    // Read from the screen at each call, so a changed resolution is followed.
    static float W() { return static_cast<float>(Engine::Screen::width()); }
    static float H() { return static_cast<float>(Engine::Screen::height()); }

    Engine::Testing::EngineFixture engine;
    Strova::TouchInputSystemSO* system = nullptr;
    Engine::SceneObject* feeder = nullptr;
    Strova::TouchInputManager* manager = nullptr;
};

// Compares each component with gtest's float tolerance of four units in the last place, not bit by
// bit.
inline void ExpectExactly(const Engine::Vector2& actual, float x, float y) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
}
inline void ExpectExactly(const Engine::Vector3& actual, float x, float y, float z) {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, z);
}

}  // namespace InputTesting
