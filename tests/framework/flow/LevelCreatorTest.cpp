// Level set selection, the two creators' orders of effects, and their failures.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/io/Project.h"
#include "framework/flow/ConditionalLevelExecuter.h"
#include "framework/flow/GameState.h"
#include "framework/flow/LevelCreator.h"
#include "framework/flow/LevelLoader.h"
#include "framework/flow/LevelRecipes.h"
#include "framework/flow/LevelService.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;
using FlowTesting::Trace;

namespace {
// Builds an empty "Level" root and says so.
class FakeRecipe : public LevelRecipeBase {
public:
    int MinLevel() const override { return min; }
    std::unique_ptr<ILevel> CreateLevel() override {
        // Recorded before the root object exists, and with the asset's name, so the entry tells
        // which recipe was chosen. Tests read that name back from the first trace entry.
        if (trace) trace->Add("create " + name());
        return std::make_unique<LevelRecipePayload>(nullptr, Engine::Scenes::CreateObject("Level"));
    }
    int min = 0;
    // Points at the fixture's trace and isn't owned. While it is null the recipe builds in
    // silence.
    Trace* trace = nullptr;
};

// Finds recipes by set name in a table instead of the resources folder.
class TableLoader : public LevelRecipeLoaderSO {
public:
    // Hands out the live vector by reference, so a set added after the scene has started is
    // visible to the next call.
    const std::vector<LevelRecipeSet>& GetLevelsRecipes() const override { return sets; }
    LevelRecipeBase* Load(const LevelRecipeSet& set) override {
        // find leaves the table unchanged, where operator[] would insert an entry for an unknown
        // name. The null result plays the part of a recipe resource that doesn't exist.
        auto it = recipes.find(set.name);
        return it == recipes.end() ? nullptr : it->second;
    }
    std::vector<LevelRecipeSet> sets;
    std::map<std::string, LevelRecipeBase*> recipes;
};

class LevelCreatorTest : public FlowTest {
protected:
    void SetUp() override {
        levels = Engine::Assets::Create<LevelServiceSO>("LevelService");
        loader = Engine::Assets::Create<TableLoader>("Loader");
    }
    FakeRecipe* Recipe(const std::string& name, int min = 0) {
        auto* r = Engine::Assets::Create<FakeRecipe>(name);
        r->min = min;
        r->trace = &trace;
        return r;
    }
    void AddSet(const std::string& name, int minLevel, bool withRecipe = true) {
        loader->sets.push_back({name, minLevel});
        // The recipe keeps its own min of 0 for every set, so a choice that depends on level can
        // only come from the set's minLevel. Without a recipe the set is still offered, but
        // loading it gives null.
        if (withRecipe) loader->recipes[name] = Recipe(name);
    }
    // The object the creators go on, with a traced game state manager unless told otherwise.
    Engine::SceneObject* FlowObject(Engine::Scene& s, bool withManager) {
        // The manager's listener is attached while the scene is being built, ahead of the creator,
        // so the trace catches the first state change too.
        auto* o = s.CreateObject("Flow");
        if (withManager)
            o->AddComponent<GameStateManager>()->onChangeGameState.AddListener(
                [this](GameState st) { trace.Add(std::string("state ") + ToString(st)); });
        return o;
    }
    // A scene with a LevelCreator (and a game state manager unless told otherwise).
    void StartCreator(bool withManager = true) {
        Start([this, withManager](Engine::Scene& s) {
            auto* o = FlowObject(s, withManager);
            auto* c = o->AddComponent<LevelCreator>();
            c->levelLoaderService = loader;
            c->levelService = levels;
            c->onStartCreating.AddListener([this](int level) { trace.Add("starting " + std::to_string(level)); });
            c->onLevelCreated.AddListener([this](ILevel* l) { trace.Add("created " + l->LevelActor()->name()); });
        });
        // Runs the start steps, so level creation has succeeded or failed by the time a test reads
        // the trace.
        engine().RunFrame();
    }
    // Looked up on each call because a reload replaces the manager. The result is dereferenced
    // unchecked, so the scene must have one.
    GameState State() { return services().GetFromScene<GameStateManager>()->GameState(); }

    Trace trace;
    LevelServiceSO* levels = nullptr;
    TableLoader* loader = nullptr;
};
}  // namespace

TEST_F(LevelCreatorTest, SetsReadyBeforeAnnouncing) {
    AddSet("First", 1);
    levels->SetCurrentLevel(3);
    StartCreator();
    // The recipe builds before onStartCreating fires, and READY is set before onLevelCreated, so a
    // handler of the created level already finds the game READY. The number 3 is the current
    // level, not the set's minimum of 1.
    EXPECT_EQ(trace.items,
              (std::vector<std::string>{"create First", "starting 3", "state READY", "created Level"}));
    auto* creator = engine().scene().objects()[0]->GetComponent<LevelCreator>();
    EXPECT_EQ(creator->CurrentLevelRecipe(), loader->recipes["First"]);
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(LevelCreatorTest, PicksTheLargestMinLevelReachedAndTheFirstAuthoredOnATie) {
    // Authored out of order on purpose; "Tie" shares minLevel 10 with "Ten" and comes later.
    AddSet("Five", 5);
    AddSet("One", 1);
    AddSet("Ten", 10);
    AddSet("Tie", 10);
    StartCreator();
    struct Case {
        int level;
        const char* expected;
    };
    // Level 4 is below 5, so only One qualifies. Level 9 reaches Five but not Ten, and 10 reaches
    // both Ten and Tie, where the earlier entry wins. Level 57 shows that the last set has no
    // upper limit.
    for (const Case c : {Case{1, "One"}, Case{4, "One"}, Case{5, "Five"}, Case{9, "Five"}, Case{10, "Ten"},
                         Case{57, "Ten"}}) {
        SCOPED_TRACE(c.level);
        levels->SetCurrentLevel(c.level);
        // Cleared before the reload so that the first entry belongs to this round's build. The
        // level itself is kept in preferences and survives the reload.
        trace.items.clear();
        Reload();
        ASSERT_FALSE(trace.items.empty());
        EXPECT_EQ(trace.items.front(), std::string("create ") + c.expected);
        EXPECT_EQ(State(), GameState::READY);
    }
}

TEST_F(LevelCreatorTest, OrderedSetsAreReadAfreshAndStable) {
    AddSet("A", 3);
    AddSet("B", 7);
    AddSet("C", 3);
    StartCreator();
    auto* creator = engine().scene().objects()[0]->GetComponent<LevelCreator>();
    auto names = [&] {
        std::string out;
        for (const auto& s : creator->LevelsOrdered()) out += s.name;
        return out;
    };
    // B has the largest minimum, 7, and comes first. A and C share 3 and keep their authored
    // order, which an unstable sort would not guarantee.
    EXPECT_EQ(names(), "BAC");
    // Added without a recipe, which is enough here because ordering looks at the sets alone. With
    // 9 it must move to the front, and would be missing if the creator had cached the order.
    loader->sets.push_back({"D", 9});
    EXPECT_EQ(names(), "DBAC");
}

TEST_F(LevelCreatorTest, NoQualifyingSetLeavesLoadingWithTheErrorLogged) {
    AddSet("Later", 5);
    levels->SetCurrentLevel(2);
    StartCreator();
    EXPECT_TRUE(log().Contains(Engine::LogLevel::Error, "no level set qualifies for level 2"));
    // The failed selection ends creation before the state is touched, so the game stays in LOADING
    // and isn't declared ready without a level.
    EXPECT_EQ(State(), GameState::LOADING);
    EXPECT_TRUE(trace.items.empty());  // nothing built, no event invoked
}

TEST_F(LevelCreatorTest, MissingRecipeResourceLeavesLoadingWithTheErrorLogged) {
    // The set does qualify, as its minimum 1 equals the default level, so the failure comes from
    // loading the recipe and not from the selection.
    AddSet("Ghost", 1, /*withRecipe=*/false);
    StartCreator();
    EXPECT_TRUE(log().Contains(Engine::LogLevel::Error, "no recipe resource for the level set 'Ghost'"));
    EXPECT_EQ(State(), GameState::LOADING);
    EXPECT_TRUE(trace.items.empty());
}

TEST_F(LevelCreatorTest, WithoutAGameStateManagerTheLevelIsBuiltButNotAnnounced) {
    AddSet("First", 1);
    StartCreator(/*withManager=*/false);
    // The manager is needed only after the level is built and the start is announced. Its absence
    // therefore cuts the sequence at the third step, and onLevelCreated doesn't fire.
    EXPECT_EQ(trace.items, (std::vector<std::string>{"create First", "starting 1"}));
    EXPECT_TRUE(log().Contains(Engine::LogLevel::Error, "LevelCreator: the scene has no live Strova::GameStateManager"));
    EXPECT_EQ(Engine::Scenes::Active()->objects().back()->name(), "Level");  // the built level stays
}

TEST_F(LevelCreatorTest, NoSetsAndNoTestLevelDoesNothing) {
    StartCreator();
    EXPECT_TRUE(trace.items.empty());
    // An empty set list is accepted in silence, whereas a list with no set low enough for the
    // level is an error.
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(State(), GameState::LOADING);
}

TEST_F(LevelCreatorTest, ATestLevelWithoutSetsIsNeverBuilt) {
    Start([this](Engine::Scene& s) {
        auto* o = s.CreateObject("Flow");
        o->AddComponent<GameStateManager>();
        auto* c = o->AddComponent<LevelCreator>();
        c->levelLoaderService = loader;
        c->levelService = levels;
        c->useTestLevel = true;  // switched off on creation
        c->testLevel = Recipe("Test");
    });
    engine().RunFrame();
    // This scene attaches no listeners to the manager or the creator, so the empty trace says just
    // one thing: the test recipe wasn't asked to build.
    EXPECT_TRUE(trace.items.empty());
    // With a test level configured, the empty set list is no longer passed over in silence:
    // selection runs and finds nothing for level 1.
    EXPECT_TRUE(log().Contains(Engine::LogLevel::Error, "no level set qualifies for level 1"));
}

class PrototypesCreatorTest : public LevelCreatorTest {
protected:
    void StartPrototypes(int recipes, bool withManager = true) {
        std::vector<Engine::Ref<LevelRecipeBase>> list;
        // The minimum levels fall from 9 for R1 to 7 for R3 and lie above the levels 1 to 5 used
        // in the cycling test, so that test would fail if the creator took MinLevel into account.
        for (int i = 1; i <= recipes; ++i) list.emplace_back(Recipe("R" + std::to_string(i), 10 - i));
        // The list is copied into the builder because the builder runs again at each reload, long
        // after this function has returned.
        Start([this, list, withManager](Engine::Scene& s) {
            auto* o = FlowObject(s, withManager);
            auto* c = o->AddComponent<PrototypesLevelCreator>();
            c->levelService = levels;
            c->levels = list;
            // This event carries the level number, while the static OnLevelCreated carries the
            // creator and the level object.
            c->_onLevelCreated.AddListener([this](int level) { trace.Add("created " + std::to_string(level)); });
        });
        engine().RunFrame();
    }
};

TEST_F(PrototypesCreatorTest, CyclesThroughTheAuthoredList) {
    StartPrototypes(3);  // level 1
    // "create " is seven characters long, so substr(7) leaves the recipe name.
    std::string built = trace.items.front().substr(7);
    for (int level = 2; level <= 5; ++level) {
        levels->SetCurrentLevel(level);
        trace.items.clear();
        Reload();
        ASSERT_FALSE(trace.items.empty()) << level;
        built += " " + trace.items.front().substr(7);
    }
    // Level 1 takes the first entry and the list wraps after three: level 4 gives (4 - 1) % 3 = 0,
    // which is R1, and level 5 gives 1, which is R2.
    EXPECT_EQ(built, "R1 R2 R3 R1 R2");
}

TEST_F(PrototypesCreatorTest, AnnouncesBeforeReady) {
    struct Seen {
        PrototypesLevelCreator* sender = nullptr;
        Trace* trace = nullptr;
        void OnCreated(PrototypesLevelCreator* s, ILevel* level) {
            sender = s;
            trace->Add("static " + level->LevelActor()->name());
        }
    } seen{nullptr, &trace};
    // The event is static and seen lives on the stack, so the handler has to be removed before the
    // test returns, with the same object and method as here.
    PrototypesLevelCreator::OnLevelCreated.Add(&seen, &Seen::OnCreated);
    levels->SetCurrentLevel(2);
    StartPrototypes(2);
    PrototypesLevelCreator::OnLevelCreated.Remove(&seen, &Seen::OnCreated);
    // The order is the reverse of LevelCreator's: both events fire while the game is not yet
    // READY. Of the two, the static event comes first.
    EXPECT_EQ(trace.items, (std::vector<std::string>{"create R2", "static Level", "created 2", "state READY"}));
    EXPECT_EQ(seen.sender, engine().scene().objects()[0]->GetComponent<PrototypesLevelCreator>());
    // Only this creator reports the start itself.
    EXPECT_EQ(FlowTesting::AnalyticsOutbox(), (std::vector<std::string>{"progression start 1.0 00002"}));
}

TEST_F(PrototypesCreatorTest, BelowLevelOneThereIsNoRecipe) {
    // With level 1 on the first entry, level 0 would land on index -1, so it must be refused
    // before the list is read.
    levels->SetCurrentLevel(0);
    StartPrototypes(3);
    EXPECT_TRUE(log().Contains(Engine::LogLevel::Error, "PrototypesLevelCreator: no recipe for level 0"));
    EXPECT_TRUE(trace.items.empty());
}

TEST_F(PrototypesCreatorTest, ATestLevelWithAnEmptyListFailsInsteadOfDividingByZero) {
    Start([this](Engine::Scene& s) {
        auto* c = FlowObject(s, true)->AddComponent<PrototypesLevelCreator>();
        c->levelService = levels;
        // The test level doesn't make up for the empty list. Wrapping the level over 0 entries
        // would be a division by zero, so the list size has to be checked first.
        c->testLevel = Recipe("Test");
    });
    engine().RunFrame();
    EXPECT_TRUE(log().Contains(Engine::LogLevel::Error, "PrototypesLevelCreator: no recipe for level 1 among 0 recipes"));
    EXPECT_TRUE(trace.items.empty());
}

TEST_F(PrototypesCreatorTest, WithoutAManagerTheLevelIsReportedAndAnnouncedButNotReady) {
    StartPrototypes(1, /*withManager=*/false);
    // Reported and announced already; only READY is missing.
    EXPECT_EQ(trace.items, (std::vector<std::string>{"create R1", "created 1"}));
    EXPECT_TRUE(log().Contains(Engine::LogLevel::Error, "PrototypesLevelCreator: the scene has no live"));
}

class ConditionalExecuterTest : public LevelCreatorTest {};

TEST_F(ConditionalExecuterTest, StopsAtTheFirstFailingComparison) {
    using C = Hollin::ConditionalLevelExecuter;
    levels->SetCurrentLevel(3);
    Start([this](Engine::Scene& s) {
        auto* e = s.CreateObject("Cond")->AddComponent<C>();
        // Level 3 satisfies both, as 3 < 5 and 3 > 1. Both comparisons are strict: level 5 fails
        // the first one, and level 1 passes the first but fails the second. One failure is enough
        // for the fail event.
        e->_comparations = {{C::ComparationFunction::LESS, 5, levels}, {C::ComparationFunction::GREATE, 1, levels}};
        e->_onExecute.AddListener(trace.Recorder("execute"));
        e->_onFail.AddListener(trace.Recorder("fail"));
    });
    EXPECT_EQ(trace.items, (std::vector<std::string>{"execute"}));  // run when enabled
    auto* e = engine().scene().objects()[0]->GetComponent<C>();
    for (int level : {5, 1}) {
        trace.items.clear();
        levels->SetCurrentLevel(level);
        e->Run();
        EXPECT_EQ(trace.items, (std::vector<std::string>{"fail"})) << level;
    }
    // A function value that Check has no case for counts as not met. The level is 1 at this point,
    // equal to the value compared with.
    C::ComparationSet odd{static_cast<C::ComparationFunction>(9), 1, levels};
    EXPECT_FALSE(odd.Check());
}

TEST(LevelLoaderTest, AnEmptyFolderMeansTheResourcesRoot) {
    namespace fs = std::filesystem;
    // Declared first and so destroyed last, after the project and the log capture.
    FlowTesting::FreshServices fresh;
    std::string pattern = (fs::temp_directory_path() / "strova-loader-XXXXXX").string();
    // mkdtemp replaces the X's in place and creates the directory, so pattern must be a writable
    // string and holds the real path only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "resources/Levels");
    std::ofstream(root / "project.json") << R"({"kind": "project", "resourcesFolder": "resources"})";
    // Both files have the same name, so the loader's folder alone decides which one Load finds.
    for (const char* file : {"resources/Level1.json", "resources/Levels/Level1.json"})
        std::ofstream(root / file) << R"({"kind": "asset", "type": "Strova::LevelRecipe"})";
    std::vector<std::string> errors;
    auto project = Engine::Project::Open(root / "project.json", errors);
    ASSERT_TRUE(project) << (errors.empty() ? "" : errors.front());
    project->MakeCurrent();
    Engine::LogCapture log;
    {
        auto* loader = Engine::Assets::Create<LevelLoaderServiceSO>("Loader");
        // The default folder leads to resources/Levels. After it is set to empty, the same set
        // name must give the asset directly under resources, hence a different pointer.
        LevelRecipeBase* nested = loader->Load({"Level1", 1});
        loader->_folder = "";
        LevelRecipeBase* atRoot = loader->Load({"Level1", 1});
        EXPECT_NE(nested, nullptr);
        EXPECT_NE(atRoot, nullptr);
        EXPECT_NE(atRoot, nested);
        // The streamed message is evaluated only when the check fails, so front() isn't called on
        // an empty log.
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u) << log.Lines().front().text;
        // The loaded assets come from the project, so they are dropped while it is still open; the
        // directory is deleted last.
        Engine::Assets::UnloadAll();
    }
    project.reset();
    fs::remove_all(root);
}
