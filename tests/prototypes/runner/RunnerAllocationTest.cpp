// 1,000 steady frames of a running level, steered around the crates, with its
// HUD, coins, haptics and sounds: what they allocate.
#include "tests/prototypes/runner/RunnerGameKit.h"
#include "tests/support/AllocCounter.h"

using RunnerTesting::RunnerLevel;

TEST_F(RunnerLevel, SteadyFramesOfARunningLevelAllocateNothing) {
    ASSERT_TRUE(RunUntil(Strova::GameState::READY));
    Steer(true);
    Tap("Ready Window");
    RunFrames(120);  // past the first coins, cues and swipes
    ASSERT_EQ(State(), Strova::GameState::PLAYING);
    std::vector<int> allocating;
    allocating.reserve(1000);
    size_t total = 0;
    for (int i = 0; i < 1000; ++i) {
        const Engine::Testing::AllocScope scope;
        app_->RunFrame();
        if (scope.Count()) allocating.push_back(i);
        total += scope.Count();
    }
    ASSERT_EQ(State(), Strova::GameState::PLAYING);
    EXPECT_EQ(total, 0u) << allocating.size() << " frames allocate, the first " << (allocating.empty() ? -1 : allocating[0]);
}
