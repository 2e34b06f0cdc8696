// Recipes building tracks from code-built slice templates.
#include <set>

#include "engine/physics/Physics.h"
#include "engine/ui/Text.h"
#include "framework/economy/Multiplier.h"
#include "framework/flow/LevelRecipes.h"
#include "framework/flow/LevelService.h"
#include "framework/flow/LevelSlice.h"
#include "framework/flow/PlayerSpawner.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using Engine::Vector3;
using FlowTesting::FlowTest;

namespace {
class LevelRecipeTest : public FlowTest {
protected:
    void SetUp() override {
        // Starts with a scene that has no objects of its own. The engine must run before a recipe
        // is used, since CreateLevel places its slices in the active scene.
        Start(nullptr);
        recipe = Engine::Assets::Create<LevelRecipe>("Recipe");
    }

    // A slice whose edge lies `length` ahead of its root.
    Engine::Template* Slice(const std::string& name, float length) {
        // The vector owns the templates through unique_ptr, so the raw pointers handed to recipes
        // stay valid when it grows.
        auto& t = templates.emplace_back(std::make_unique<Engine::Template>(name));
        Engine::SceneObject* root = t->root();
        Engine::SceneObject* edge = t->storage().CreateObject("edge", root->transform());
        // The edge is a child of the root, so it moves with the placed slice: a slice of length 4
        // placed at z 10 has its edge at 14.
        edge->transform()->setLocalPosition({0, 0, length});
        root->AddComponent<LevelSlice>()->edge = edge->transform();
        return t.get();
    }
    Engine::Template* StartSlice(const std::string& name, float length) {
        Engine::Template* t = Slice(name, length);
        // The start slice is the one that carries the PlayerSpawner, which the finished level then
        // exposes through its payload.
        t->root()->AddComponent<PlayerSpawner>()->spawner = t->root()->transform();
        return t;
    }
    // A multiplier slice: the gate sits on a child, as authors tend to build it.
    Engine::Template* GateSlice(float length) {
        Engine::Template* t = Slice("Gate", length);
        Engine::SceneObject* gate = t->storage().CreateObject("Trigger", t->root()->transform());
        gate->AddComponent<Engine::BoxCollider>()->setIsTrigger(true);
        auto* m = gate->AddComponent<Multiplier>();
        m->multiplierText = t->storage().CreateObject("Label", gate->transform())->AddComponent<Engine::Text>();
        return t;
    }

    // The level's slices in track order: name and start z.
    static std::vector<std::pair<std::string, float>> Track(const ILevel& level) {
        std::vector<std::pair<std::string, float>> out;
        for (Engine::Transform* child : level.LevelActor()->transform()->children())
            out.emplace_back(child->sceneObject()->name(), child->position().z);
        return out;
    }
    // Every slice starts where the one before it ends.
    static void ExpectContiguous(const ILevel& level) {
        const auto& children = level.LevelActor()->transform()->children();
        // Starts at 1 because the first slice has no predecessor. Every child needs a
        // LevelSliceBase, gates included. Exact comparison works since the lengths are small whole
        // numbers, which float adds without rounding.
        for (size_t i = 1; i < children.size(); ++i) {
            auto* before = children[i - 1]->sceneObject()->GetComponent<LevelSliceBase>();
            EXPECT_EQ(children[i]->position(), before->Edge()) << "slice " << i;
        }
    }
    static std::vector<Multiplier*> Gates(const ILevel& level) {
        // Searches below the slices as well, because a gate's Multiplier sits on the Trigger child
        // and not on the slice root.
        return level.LevelActor()->GetComponentsInChildren<Multiplier>();
    }

    std::vector<std::unique_ptr<Engine::Template>> templates;
    LevelRecipe* recipe = nullptr;
};
}  // namespace

TEST_F(LevelRecipeTest, RequiredsThenRandomSlicesThenASimpleEnd) {
    recipe->startGround = StartSlice("Start", 10);
    recipe->requireds = {Slice("A", 4), Slice("B", 6)};
    recipe->random = 2;
    recipe->randomSlices = {Slice("R", 3)};
    recipe->endGround = Slice("E", 5);
    recipe->createMultiplier = true;  // ignored by the simple end
    recipe->multiplier = GateSlice(1);
    auto level = recipe->CreateLevel();
    EXPECT_EQ(level->LevelActor()->name(), "Level");
    EXPECT_EQ(level->LevelActor()->transform()->position(), Vector3::zero);
    using Row = std::pair<std::string, float>;
    // Each start is the sum of the lengths before it: 10 for A, 10 + 4 = 14 for B, 14 + 6 = 20 and
    // 20 + 3 = 23 for the two R slices, and 23 + 3 = 26 for the end.
    EXPECT_EQ(Track(*level), (std::vector<Row>{{"Start", 0}, {"A", 10}, {"B", 14}, {"R", 20}, {"R", 23}, {"E", 26}}));
    ExpectContiguous(*level);
    EXPECT_TRUE(Gates(*level).empty());
    auto& payload = dynamic_cast<LevelRecipePayload&>(*level);
    ASSERT_NE(payload.PlayerSpawner(), nullptr);
    EXPECT_EQ(payload.PlayerSpawner()->sceneObject()->name(), "Start");
    EXPECT_EQ(&payload.Data(), &payload);
    // Counts the two required and the two random slices, but neither the start nor the end.
    EXPECT_EQ(recipe->Slices(), 4);
}

TEST_F(LevelRecipeTest, TheStartSliceKeepsItsOwnPoseAndAnEmptyRandomListFallsBackToTheDefault) {
    Engine::Template* start = StartSlice("Start", 10);
    start->root()->transform()->setPosition({0, 0, -3});
    recipe->startGround = start;
    recipe->useRandomStartGround = true;  // with no candidates
    recipe->useRandomEndGround = true;
    recipe->endGround = Slice("E", 5);
    auto level = recipe->CreateLevel();
    using Row = std::pair<std::string, float>;
    // The start stays at its template's z of -3 and isn't moved to the level's origin. Its length
    // of 10 puts the end at 7.
    EXPECT_EQ(Track(*level), (std::vector<Row>{{"Start", -3}, {"E", 7}}));
}

TEST_F(LevelRecipeTest, AChainedEndNumbersItsGatesAndOnlyTheLastWins) {
    recipe->startGround = StartSlice("Start", 10);
    recipe->useSlices = true;
    recipe->startEndGround = Slice("S", 2);
    recipe->requiredEndGrounds = {Slice("Q1", 2), Slice("Q2", 2)};
    recipe->amountOfRandomEndGrounds = 3;
    recipe->randomEndGrounds = {Slice("X", 2)};
    recipe->createMultiplier = true;
    recipe->multiplier = GateSlice(1);
    recipe->lastEndGround = Slice("L", 8);
    auto level = recipe->CreateLevel();
    std::string names;
    for (auto& [name, z] : Track(*level)) names += name + " ";
    // A gate follows each required and each random end slice, 2 + 3 = 5 in all. The opening slice
    // S and the last slice L get none, so the track doesn't close with a gate.
    EXPECT_EQ(names, "Start S Q1 Gate Q2 Gate X Gate X Gate X Gate L ");
    ExpectContiguous(*level);
    auto gates = Gates(*level);
    ASSERT_EQ(gates.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        // Numbering starts at 1 and runs on from the required slices into the random ones: the
        // gates after Q1 and Q2 are 1 and 2, those after the X slices 3 to 5.
        EXPECT_EQ(gates[i]->Value(), i + 1);
        EXPECT_EQ(gates[i]->WinOnTouch(), i == 4);
    }
}

TEST_F(LevelRecipeTest, WithRepeatsOffARandomEndSliceNeverFollowsItself) {
    // A fixed seed makes the draws repeatable, which matters because the check below wants both
    // possible orders to turn up within 20 runs.
    Engine::Random::InitState(7);
    recipe->startGround = StartSlice("Start", 10);
    recipe->useSlices = true;
    recipe->startEndGround = Slice("S", 2);
    recipe->amountOfRandomEndGrounds = 3;
    recipe->randomEndGrounds = {Slice("X", 2), Slice("Y", 2)};
    recipe->canRepeatSlicesSequentially = false;
    recipe->lastEndGround = Slice("L", 8);
    std::set<std::string> seen;
    for (int run = 0; run < 20; ++run) {
        std::string names;
        // Track returns copies of the names, so the loop doesn't depend on the temporary level,
        // which may be gone before the body runs.
        for (auto& [name, z] : Track(*recipe->CreateLevel())) names += name;
        seen.insert(names);
    }
    // With two candidates and no immediate repeat, only the first draw is free. Three slices can
    // then be XYX or YXY and nothing else.
    EXPECT_EQ(seen, (std::set<std::string>{"StartSXYXL", "StartSYXYL"}));
}

TEST_F(LevelRecipeTest, BuildErrorsNameTheRecipeAndKeepWhatWasPlaced) {
    struct Case {
        const char* what;
        std::function<void(LevelRecipe&)> set;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"random slices without candidates", [](LevelRecipe& r) { r.random = 1; }, "randomSlices is empty"},
        {"chained end without random candidates",
         [&](LevelRecipe& r) {
             r.useSlices = true;
             r.startEndGround = Slice("S", 2);
         },
         "randomEndGrounds is empty"},
        {"no end", [](LevelRecipe&) {}, "endGround is missing"},
        {"a multiplier template without a Multiplier",
         [&](LevelRecipe& r) {
             r.useSlices = true;
             r.startEndGround = Slice("S", 2);
             r.requiredEndGrounds = {Slice("Q", 2)};
             r.createMultiplier = true;
             r.multiplier = Slice("NotAGate", 1);
             // No random end slices are requested, so the empty randomEndGrounds isn't what fails
             // and the build stops at the gate after Q.
             r.amountOfRandomEndGrounds = 0;
         },
         "the multiplier template holds no Multiplier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* r = Engine::Assets::Create<LevelRecipe>("Broken");
        r->startGround = StartSlice("Start", 10);
        c.set(*r);
        try {
            r->CreateLevel();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The message has to start its reason with the type and asset name, so a log line
            // leads straight to the recipe that needs correcting.
            EXPECT_NE(std::string(e.what()).find("Strova::LevelRecipe 'Broken': " + std::string(c.message)),
                      std::string::npos)
                << e.what();
        }
    }
    auto* missingStart = Engine::Assets::Create<LevelRecipe>("NoStart");
    EXPECT_THROW(missingStart->CreateLevel(), std::runtime_error);
    // The slices placed before a failure stay in the scene.
    EXPECT_FALSE(Engine::Scenes::FindAll<PlayerSpawner>().empty());
}

TEST_F(LevelRecipeTest, RepeatedTemplatesWithRepeatsOffFailInsteadOfReadingPastTheCandidates) {
    Engine::Random::InitState(3);
    recipe->startGround = StartSlice("Start", 10);
    recipe->useSlices = true;
    recipe->startEndGround = Slice("S", 2);
    Engine::Template* x = Slice("X", 2);
    // X is listed twice, so leaving out one entry for the last slice still leaves the same
    // template among the candidates. Repeats can't be ruled out that way, and the recipe must
    // report it.
    recipe->randomEndGrounds = {x, x, Slice("Y", 2)};
    recipe->canRepeatSlicesSequentially = false;
    recipe->amountOfRandomEndGrounds = 6;
    recipe->lastEndGround = Slice("L", 8);
    int failures = 0;
    for (int run = 0; run < 20; ++run) {
        try {
            recipe->CreateLevel();
        } catch (const std::runtime_error& e) {
            // Whether a run meets the duplicate depends on the draws, so some may succeed. The
            // test asks for at least one failure in 20, and each failure must carry the same
            // reason.
            ++failures;
            EXPECT_NE(std::string(e.what()).find("must be distinct"), std::string::npos);
        }
    }
    EXPECT_GT(failures, 0);
}

namespace {
// Names the level root after the recipe asset, so the name of a built level shows which recipe a
// composite recipe passed the work to.
class Named : public LevelRecipeBase {
public:
    int MinLevel() const override { return 0; }
    std::unique_ptr<ILevel> CreateLevel() override {
        return std::make_unique<LevelRecipePayload>(nullptr, Engine::Scenes::CreateObject(name()));
    }
};
}  // namespace

TEST_F(LevelRecipeTest, APlateauWalksItsShuffledListByLevelAndWrapsAround) {
    auto* levels = Engine::Assets::Create<LevelServiceSO>("Levels");
    std::set<std::string> orders;
    for (uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        // Seeded before OnEnable, because the shuffle draws from this generator.
        Engine::Random::InitState(seed);
        auto plateau = std::make_unique<PlateauLevelRecipeSO>();
        plateau->_levelService = levels;
        for (const char* n : {"P", "Q", "R"}) plateau->_levelRecipes.emplace_back(Engine::Assets::Create<Named>(n));
        // The recipe is made with make_unique and not through the asset system, so this has to be
        // called by hand, and only once the list is filled, as it shuffles what the list holds.
        plateau->OnEnable();  // as when the asset loads
        std::string order;
        for (int level = 4; level < 7; ++level) {
            levels->SetCurrentLevel(level);
            order += plateau->CreateLevel()->LevelActor()->name();
        }
        // Levels 4, 5 and 6 are three in a row over a list of three, so each recipe must be built
        // exactly once, wherever the walk starts.
        EXPECT_EQ(std::set<char>(order.begin(), order.end()), (std::set<char>{'P', 'Q', 'R'})) << order;
        for (int level : {7, 10}) {  // L, L + 3, L + 6 build the same recipe
            levels->SetCurrentLevel(level);
            EXPECT_EQ(plateau->CreateLevel()->LevelActor()->name(), order.substr(0, 1));
        }
        orders.insert(order);
    }
    // Six seeds only have to give two different orders, so the test doesn't depend on which order
    // a given seed produces.
    EXPECT_GT(orders.size(), 1u);  // another run may shuffle otherwise

    auto* empty = Engine::Assets::Create<PlateauLevelRecipeSO>("Empty");
    empty->_levelService = levels;
    // An empty list has nothing to wrap over or draw from, so both composite recipes throw instead
    // of computing an index.
    EXPECT_THROW(empty->CreateLevel(), std::runtime_error);
    auto* none = Engine::Assets::Create<RandomLevelRecipe>("None");
    EXPECT_THROW(none->CreateLevel(), std::runtime_error);
}

TEST_F(LevelRecipeTest, ARandomRecipeHandsOverToOneOfItsRecipes) {
    auto* random = Engine::Assets::Create<RandomLevelRecipe>("Any");
    for (const char* n : {"P", "Q"}) random->_levelRecipes.emplace_back(Engine::Assets::Create<Named>(n));
    std::set<std::string> built;
    // No seed is set here. If both recipes are equally likely, 30 draws miss one of them with a
    // chance of 2 / 2^30, about one in 500 million.
    for (int i = 0; i < 30; ++i) built.insert(random->CreateLevel()->LevelActor()->name());
    EXPECT_EQ(built, (std::set<std::string>{"P", "Q"}));
}
