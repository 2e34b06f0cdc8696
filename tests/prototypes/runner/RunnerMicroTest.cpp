// The fixed micro scene of the runner benchmarks: two laps of 6,000 frames
// pass every coin twice.
#include <gtest/gtest.h>

#include <memory>

#include "bench/RunnerMicroScene.h"
#include "engine/core/Core.h"
#include "tests/support/AllocCounter.h"

TEST(RunnerMicro, SixThousandFramesCountFortyCoinEntries) {
    Engine::LogCapture log;
    Engine::ProjectSettings settings = RunnerMicro::Settings();
    settings.scenes.push_back({"Micro", std::make_shared<Engine::CodeSceneSource>(RunnerMicro::Build)});
    Engine::ApplicationOptions options;
    options.seeded = true;
    Engine::Application app(std::move(settings), std::move(options));
    ASSERT_TRUE(app.Start());
    // The first frame makes the physics world; on the second step Bullet's
    // broadphase moves the resting colliders into its tree of fixed ones.
    constexpr int kWarmUp = 3;
    for (int i = 0; i < kWarmUp; ++i) app.RunFrame();
    const Engine::Testing::AllocScope allocations;
    for (int i = kWarmUp; i < RunnerMicro::kFrames; ++i) app.RunFrame();
    EXPECT_EQ(RunnerMicro::Entries(), RunnerMicro::kExpectedEntries);
    EXPECT_EQ(allocations.Count(), 0u);
}
