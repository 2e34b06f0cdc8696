// Run stats: numbers and texts by name, kept through a reset without
// allocating again.
#include "engine/core/RunStats.h"

#include <gtest/gtest.h>

#include "tests/support/AllocCounter.h"

namespace {

using Engine::RunStats;

TEST(RunStats, NamedNumbersAndTextsAndAResetThatKeepsTheNames) {
    RunStats::Reset();
    EXPECT_FALSE(RunStats::Has("cuts"));
    EXPECT_EQ(RunStats::Get("cuts", -1), -1);
    RunStats::Add("cuts", 2);
    RunStats::Add("cuts", 0.5);
    RunStats::SetText("outcome", "GRIDLOCK");
    RunStats::Set("tail", 7);
    EXPECT_EQ(RunStats::Get("cuts"), 2.5);
    EXPECT_EQ(RunStats::GetText("outcome"), "GRIDLOCK");
    EXPECT_EQ(RunStats::GetText("tail"), "");  // a number only
    EXPECT_TRUE(RunStats::Has("outcome"));

    RunStats::Reset();
    EXPECT_FALSE(RunStats::Has("cuts"));
    EXPECT_EQ(RunStats::GetText("outcome"), "");
    // Names used before cost nothing the next run.
    Engine::Testing::AllocScope scope;
    RunStats::Add("cuts", 1);
    RunStats::Set("tail", 3);
    RunStats::SetText("outcome", "WIN");
    EXPECT_EQ(RunStats::Get("cuts"), 1);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
