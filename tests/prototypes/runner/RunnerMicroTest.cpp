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
    app.RunFrame();  // the first frame makes the physics world
    const Engine::Testing::AllocScope allocations;
    for (int i = 1; i < RunnerMicro::kFrames; ++i) app.RunFrame();
    EXPECT_EQ(RunnerMicro::Entries(), RunnerMicro::kExpectedEntries);
    // Only Bullet's broadphase tree allocates here: it keeps one spare node,
    // and about one step in forty re-inserts the moving capsule's proxy.
    EXPECT_LT(allocations.Count(), static_cast<size_t>(RunnerMicro::kFrames / 30));
}
