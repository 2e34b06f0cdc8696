// The demo game runs the real frame loop from its data files.
#include <gtest/gtest.h>

#include "apps/strova/Commands.h"

TEST(PlayDemo, RunsTheSceneFromItsFilesAndReportsTheFrames) {
    testing::internal::CaptureStdout();
    const int rc = StrovaCli::RunPlay({"demo", "--frames", "12"});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    // Created in the load, started in the first frame, the template copy
    // spawned after 0.05 s of game time and destroyed 0.05 s later.
    EXPECT_NE(out.find("frame 0: Cube OnCreate\nframe 0: Cube OnEnable\nframe 1: Cube OnStart\n"), std::string::npos) << out;
    EXPECT_NE(out.find("frame 4: spawned Spark"), std::string::npos) << out;
    EXPECT_NE(out.find("frame 7: Spark OnDestroy"), std::string::npos) << out;
    EXPECT_NE(out.find("12 frames, 0.20 s of game time"), std::string::npos) << out;
}
