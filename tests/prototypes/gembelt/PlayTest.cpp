// strova play gembelt: the project's autoplay sells every gem, prints the
// outcome line and exits 0, and two runs end in the same state.
#include <gtest/gtest.h>

#include <string>

#include "apps/strova/Commands.h"
#include "tests/support/PlayJson.h"

namespace {

using StrovaTest::Play;
using StrovaTest::PlayRun;

TEST(GemBeltPlay, TheAutoplaySellsEveryGemTheSameWayTwice) {
    const PlayRun first = Play({"gembelt", "--hash"});
    const PlayRun second = Play({"gembelt", "--hash"});
    EXPECT_EQ(first.rc, 0) << first.out;
    EXPECT_NE(first.out.find("outcome ALL_SOLD, spawned 10, sold 10, value 2000, labels 2, fov 67, frames "),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("hash "), std::string::npos) << first.out;
    EXPECT_EQ(first.out, second.out);
}

}  // namespace
