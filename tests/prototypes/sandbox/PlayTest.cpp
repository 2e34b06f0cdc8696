// strova play sandbox: the wall scene's autoplay drops four weights (the
// NoDrop click and the second of a quick pair drop nothing), breaks joints
// and shows RESET; the bus ends open after three toggles; runs repeat.
#include <gtest/gtest.h>

#include <string>

#include "apps/strova/Commands.h"
#include "tests/support/PlayJson.h"
#include "tests/support/SourceDir.h"

namespace {

using StrovaTest::Play;
using StrovaTest::PlayRun;

int Stat(const std::string& out, const std::string& name) {
    const size_t at = out.find(", " + name + " ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + name.size() + 3));
}

TEST(SandboxPlay, TheWallTakesFourWeightsAndBreaksTheSameWayTwice) {
    const PlayRun first = Play({"sandbox", "--hash"});
    const PlayRun second = Play({"sandbox", "--hash"});
    ASSERT_EQ(first.rc, 0) << first.out;
    EXPECT_NE(first.out.find("outcome END, joints 205, broken "), std::string::npos) << first.out;
    EXPECT_EQ(Stat(first.out, "weights"), 4) << first.out;
    EXPECT_EQ(Stat(first.out, "reset"), 1) << first.out;
    EXPECT_GT(Stat(first.out, "broken"), 0) << first.out;
    EXPECT_LT(Stat(first.out, "broken"), 205) << first.out;
    EXPECT_EQ(first.out, second.out);
}

TEST(SandboxPlay, EveryOtherSceneRunsItsScript) {
    struct Case {
        const char* scene;
        const char* expect;
    };
    for (const Case c : {Case{"bus", "open 1"}, Case{"viewer", "outcome END"}, Case{"particles", "outcome END"}}) {
        SCOPED_TRACE(c.scene);
        const std::string script = (StrovaTest::SourceDir() / "games/sandbox/autoplay" / (std::string(c.scene) + ".json")).string();
        const PlayRun run = Play({"sandbox", "--scene", c.scene, "--input", script});
        EXPECT_EQ(run.rc, 0) << run.out;
        EXPECT_NE(run.out.find(c.expect), std::string::npos) << run.out;
    }
}

}  // namespace
