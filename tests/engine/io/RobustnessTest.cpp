// Broken files never crash and never half-load: a refused scene leaves the
// current one in place, and mangled versions of a valid scene are either
// refused with errors or load completely.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Scenes.h"
#include "tests/engine/io/FileTestTypes.h"

namespace FileTest {
namespace {

using namespace Engine;

// Scratch copies of the project data are damaged on purpose, by hand in the first tests and by
// seeded random edits in the last, and then opened through the normal ProjectFixture or
// Project::Open route. The tests compare what is left standing, such as the active scene, the
// other components or a null project, with the errors that were reported. ReadText fetches the
// scene text that the random edits start from, in binary mode so that its bytes arrive unchanged.
std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SceneRefusal, BrokenSceneIsRefusedBeforeTheCurrentOneUnloads) {
    ScratchData data;
    // The first object is valid and only the second is wrong, so a loader that built objects while
    // reading would already have made one when it met the error.
    data.Write("scenes/kinds.json", R"({"kind": "scene", "objects": [
        {"id": "a", "components": [{"type": "Test::Counter", "fields": {"total": 1}}]},
        {"id": "b", "components": [{"type": "Test::Counter", "fields": {"total": "two"}}]}]})");
    ProjectFixture f(data.dir() / "project.json");
    ASSERT_TRUE(f.app().Start("buttons"));
    Scene* before = Scenes::Active();
    const size_t objects = before->ObjectCount();
    f.log().Clear();
    EXPECT_FALSE(Scenes::LoadNow("Kinds"));
    // Pointer and object count together show that the running scene was neither replaced nor
    // partly emptied or added to.
    EXPECT_EQ(Scenes::Active(), before);
    EXPECT_EQ(before->ObjectCount(), objects);
    // The position is that of the bad value itself: in the third line of the text 81 characters
    // come before "two", so it starts at column 82.
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "scenes/kinds.json:3:82: /objects/1 (id b) / Test::Counter / fields/total: expected an integer, got a string \"two\""));
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "Scene 'Kinds' was not loaded"));
}

TEST(SceneRefusal, ThrowingConstructorLosesOnlyItsComponent) {
    ScratchData data;
    // This replaces the scene that is started below. The throwing component stands before the
    // Counter on the same object, so the Counter survives only if loading goes on after the
    // exception.
    data.Write("scenes/buttons.json", R"({"kind": "scene", "objects": [
        {"id": "a", "name": "A", "components": [{"type": "Test::Fragile"}, {"type": "Test::Counter", "fields": {"total": 2}}]},
        {"id": "b", "name": "B", "components": [{"type": "Test::Everything", "fields": {"counters": [{"object": "a"}]}}]}]})");
    ProjectFixture f(data.dir() / "project.json");
    ASSERT_TRUE(f.app().Start("buttons"));
    Scene* s = Scenes::Active();
    ASSERT_EQ(s->ObjectCount(), 2u);
    auto* counter = s->objects()[0]->GetComponent<Counter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->total, 2);
    // Object b refers to object a, whose first component failed; the reference must still resolve
    // to the Counter that was made after it.
    EXPECT_EQ(s->objects()[1]->GetComponent<Everything>()->counters[0].Get(), counter);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "Test::Fragile constructor on 'A': fragile"));
}

TEST(ProjectFile, SettingsReachTheApplication) {
    ProjectFixture f;
    const ProjectSettings& s = f.app().project();
    EXPECT_EQ(s.applicationId, "com.strova.tests");
    EXPECT_EQ(s.version, "0.1");
    EXPECT_EQ(s.screenWidth, 720);
    EXPECT_EQ(s.screenHeight, 1280);
    EXPECT_EQ(s.targetFrameRate, 30);
    EXPECT_FLOAT_EQ(s.physicsStepLength, 0.01f);
    EXPECT_EQ(s.layerNames[0], "Default");
    EXPECT_EQ(s.layerNames[8], "Player");
    // Collision is symmetric, so each pair that is switched off clears one bit in both layers: for
    // 8 and 9, bit 9 goes from mask 8 and bit 8 from mask 9. The pair 0 and 31 covers both ends of
    // the 32 bits.
    std::array<uint32_t, 32> masks;
    masks.fill(~0u);
    masks[8] &= ~(1u << 9);
    masks[9] &= ~(1u << 8);
    masks[0] &= ~(1u << 31);
    masks[31] &= ~1u;
    EXPECT_EQ(s.layerCollisionMasks, masks);
    EXPECT_EQ(s.tags, (std::vector<std::string>{"Coin"}));
    ASSERT_EQ(s.scenes.size(), 2u);
    EXPECT_EQ(s.scenes[0].name, "buttons");
    EXPECT_EQ(s.scenes[1].name, "Kinds");
}

TEST(ProjectFile, ErrorsAreListedAndNothingOpens) {
    ScratchData data;
    data.Write("project.json", R"({"kind": "project", "scenes": ["scenes/nope.json"], "screen": {"width": 0},
        "layers": {"40": "Far"}, "assetFolders": ["../elsewhere"], "colour": "red",
        "play": {"autoplay": "../win.json", "maxSeconds": 0, "outcome": ["ok", 3], "speed": 2}})");
    std::vector<std::string> errors;
    EXPECT_EQ(Project::Open(data.dir() / "project.json", errors), nullptr);
    const std::string file = (data.dir() / "project.json").generic_string();
    // All nine problems come back from one call, in this fixed order, rather than only the first.
    // The numbers in the paths count from 0, so /play/outcome/1 is the second entry, the integer
    // 3.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          file + ": /colour: unknown key 'colour' of a project file (expected kind, applicationId, "
                                 "productName, version, scenes, assetFolders, resourcesFolder, layers, layerCollision, tags, screen, "
                                 "targetFrameRate, physicsStepLength, play)",
                          file + ": /layers/40: expected a layer number from 0 to 31, got \"40\"",
                          file + ": /play/maxSeconds: expected seconds of game time, above 0 and at most 86400, got the integer 0",
                          file + ": /play/outcome/1: expected a string, got the integer 3",
                          file + ": /play/speed: unknown key 'speed' (expected autoplay, outcome, success, maxSeconds)",
                          file + ": /screen/width: expected an integer from 1 to 1048576, got the integer 0",
                          file + ": /scenes/0: no file 'scenes/nope.json' in " + data.dir().generic_string(),
                          file + ": /play/autoplay: '../win.json' is refused: paths may not contain '..'",
                          file + ": /assetFolders/0: '../elsewhere' is refused: paths may not contain '..'",
                      }));
}

// Mangles a valid scene many ways (seeded); every version must be refused
// with at least one error or load completely, and nothing may crash.
TEST(SceneRobustness, MangledScenesAreRefusedOrLoadWhole) {
    ScratchData data;
    const std::string original = ReadText(data.dir() / "scenes/kinds.json");
    // Besides structural characters the list holds values that parse oddly: a number too large for
    // a double, an escaped null character, and a lone byte that is not valid UTF-8.
    const char* tokens[] = {"{", "}", "[", "]", ",", ":", "null", "\"x\"", "1e999", "-1", "true", "\"Test::Counter\"",
                            "{\"object\": \"child\"}", "\"\\u0000\"", "\xff"};
    // The seed is fixed and the choices use plain remainders, not library distributions whose
    // results may differ between implementations, so a failing round can be repeated.
    std::mt19937 rng(1234);
    int refused = 0, loaded = 0;
    for (int round = 0; round < 300; ++round) {
        // Every round starts again from the intact text, so damage never piles up beyond the one
        // to three edits of that round.
        std::string text = original;
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
                // Erasing past the end is fine, because erase stops at the end of the string.
                case 0: text.erase(at, 1 + rng() % 8); break;
                case 1: text.insert(at, tokens[rng() % std::size(tokens)]); break;
                default: text.resize(at); break;
            }
            // Truncating at 0 or erasing the whole rest can leave nothing, and the next edit would
            // then take a remainder by zero.
            if (text.empty()) text = "{";
        }
        data.Write("scenes/kinds.json", text);
        ProjectFixture f(data.dir() / "project.json");
        std::vector<std::string> errors;
        const bool ok = f.project().CheckFile(data.dir() / "scenes/kinds.json", errors);
        // The result and the error list must agree: a refusal without a reason fails, and so does
        // a pass that still lists an error.
        EXPECT_EQ(ok, errors.empty()) << text;
        if (!ok) {
            ++refused;
            continue;
        }
        ++loaded;
        // A file that passed the check has to start as a scene with no error logged, so the
        // checker may not be more lenient than the loader.
        EXPECT_TRUE(f.app().Start("Kinds")) << text;
        EXPECT_EQ(f.log().Count(LogLevel::Error), 0u) << text;
    }
    // Each round counts once, so the two counters add up to 300. Both limits keep the test
    // meaningful: many edits must really break the file, and at least one must reach the loading
    // branch.
    EXPECT_GT(refused, 200);
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace FileTest
