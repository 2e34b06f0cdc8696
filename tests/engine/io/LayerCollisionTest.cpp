// The project file's layer collision matrix: each bad entry named, and the
// matrix obeyed by the physics step of a scene loaded from that project.
#include <gtest/gtest.h>

#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "tests/engine/io/FileTestTypes.h"

namespace FileTest {
namespace {

using namespace Engine;

// Each case is the raw JSON for the layerCollision key, spliced into a project that is otherwise
// accepted and names one extra layer, 8 as Player. Paths in the errors are JSON pointers with
// zero-based indexes, so /ignore/0/1 is the second layer of the first pair.
TEST(LayerCollision, BadEntriesAreNamed) {
    const struct {
        const char* value;
        const char* error;
    } cases[] = {
        {R"({"ignore": [["Player", "Nowhere"]]})", "/layerCollision/ignore/0/1: unknown layer \"Nowhere\" (layers: Default, Player)"},
        {R"({"ignore": [[3, 32]]})", "/layerCollision/ignore/0/1: expected a layer number from 0 to 31 or a layer name, got the integer 32"},
        {R"({"ignore": [[-1, "Player"]]})", "/layerCollision/ignore/0/0: expected a layer number from 0 to 31 or a layer name, got the integer -1"},
        {R"({"ignore": [[3]]})", "/layerCollision/ignore/0: expected a pair of layers, names or numbers: [\"Player\", 9], got an array of 1"},
        {R"({"ignore": "Player"})", "/layerCollision/ignore: expected a list of layer pairs that do not collide, [[\"Player\", \"Coin\"], [8, 9]], got a string \"Player\""},
        {R"({"collide": []})", "/layerCollision/collide: unknown key 'collide' (expected ignore)"},
        {R"([["Player", 3]])", "/layerCollision: expected {\"ignore\": [[layer, layer], ...]}, got an array of 1"},
    };
    ScratchData data;
    // The expected messages start with this path, so it has to be spelled as the loader prints it,
    // with forward slashes.
    const std::string file = (data.dir() / "project.json").generic_string();
    for (const auto& c : cases) {
        data.Write("project.json", std::string(R"({"kind": "project", "layers": {"8": "Player"}, "layerCollision": )") +
                                       c.value + "}");
        std::vector<std::string> errors;
        EXPECT_EQ(Project::Open(data.dir() / "project.json", errors), nullptr) << c.value;
        // The whole list is compared, so a case fails if its entry yields a second error as well
        // as if the wording differs.
        EXPECT_EQ(errors, std::vector<std::string>{file + ": " + c.error}) << c.value;
    }
}

TEST(LayerCollision, BodiesOnIgnoredLayersPassThroughEachOther) {
    RegisterPhysicsTypes(TypeRegistry::Global());
    ProjectFixture f(DataDir() / "layers/project.json");
    ASSERT_TRUE(f.app().Start());
    // Borrowed from the active scene, which keeps ownership; they stay usable only while that
    // scene is loaded.
    SceneObject *ghost = nullptr, *crate = nullptr;
    for (const auto& o : Scenes::Active()->objects()) {
        if (o->name() == "Ghost") ghost = o.get();
        if (o->name() == "Crate") crate = o.get();
    }
    ASSERT_TRUE(ghost && crate);
    // Checked before stepping, so a matrix that was not loaded shows up apart from one that the
    // physics step does not obey.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    // Counts physics steps, not frames: a frame may run none or several, so a fixed number of
    // frames would not give the bodies a known time to fall.
    for (int steps = 0; steps < 60;) {
        f.app().RunFrame();
        steps += f.app().physicsStepsThisFrame();
    }
    // The ghost (Player) falls through the floor (Coin); the crate (Default) lands on it.
    EXPECT_LT(ghost->transform()->position().y, -1);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
    // The run has to be silent: each captured log line, whatever its level, becomes a failure
    // showing its text.
    for (const auto& line : f.log().Lines()) ADD_FAILURE() << line.text;
}

}  // namespace
}  // namespace FileTest
