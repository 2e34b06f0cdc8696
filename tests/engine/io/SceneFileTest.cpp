// Scenes, templates and assets read from tests/data: bindings on load and
// after Instantiate, every field kind, assets loaded once.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Lifecycle.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "tests/engine/io/FileTestTypes.h"

namespace FileTest {
namespace {

using namespace Engine;

// Scenes are started from the data files, objects are looked up by name, and events are fired so
// that the counters and assets they reach show which target each binding really holds. The same
// checks are repeated on copies made with Instantiate, where references inside the copied tree
// must move to the copy and references to outside objects and assets must stay. FindObject
// searches all loaded scenes, skips empty slots, returns the first match and gives null when there
// is none.
SceneObject* FindObject(const char* name) {
    for (Scene* s : Scenes::Loaded())
        for (const auto& o : s->objects())
            if (o && o->name() == name) return o.get();
    return nullptr;
}

// The raw pointers are borrowed from the scene that the fixture's application runs. GoogleTest
// builds a new fixture for each test, so every test starts from a freshly loaded scene.
class ButtonsScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.app().Start("buttons"));
        panel = FindObject("Panel");
        ASSERT_NE(panel, nullptr);
        button = panel->GetComponent<Button>();
        inner = FindObject("Inner")->GetComponent<Counter>();
        score = FindObject("Score")->GetComponent<Counter>();
    }
    ProjectFixture f;
    SceneObject* panel = nullptr;
    Button* button = nullptr;
    Counter* inner = nullptr;
    Counter* score = nullptr;
};

// Click delivers the arguments fixed in the file, 10 for Inner and 1 for Score, whereas Send hands
// its own value to both, so each list ends in 3.
TEST_F(ButtonsScene, BindingsCallWithFixedArgumentAndWithTheEventValue) {
    button->Click();
    button->Send(3);
    EXPECT_EQ(inner->received, (std::vector<int>{10, 3}));
    EXPECT_EQ(score->received, (std::vector<int>{1, 3}));
}

TEST_F(ButtonsScene, InstantiatedCopyTargetsItsOwnChildAndTheOriginalOutside) {
    SceneObject* copy = Instantiate(*panel);
    ASSERT_NE(copy, nullptr);
    // The copied child is reached through the copy's own transform, since a lookup by name could
    // return the original, which has the same name.
    Counter* copyInner = copy->transform()->GetChild(0)->sceneObject()->GetComponent<Counter>();
    ASSERT_NE(copyInner, inner);
    copy->GetComponent<Button>()->Click();
    copy->GetComponent<Button>()->Send(7);
    EXPECT_EQ(copyInner->received, (std::vector<int>{10, 7}));
    // Score lies outside the panel, so the copy goes on calling the original Score, while the
    // original Inner must hear nothing from the copy.
    EXPECT_TRUE(inner->received.empty());
    EXPECT_EQ(score->received, (std::vector<int>{1, 7}));
}

// Only listeners added in code are removed: the lambda never runs, yet the two bindings from the
// file still add 10 and 1.
TEST_F(ButtonsScene, RemoveAllListenersKeepsTheFilesListeners) {
    int runtime = 0;
    button->onClick.AddListener([&runtime] { ++runtime; });
    button->onClick.RemoveAllListeners();
    button->Click();
    EXPECT_EQ(runtime, 0);
    EXPECT_EQ(inner->total, 10);
    EXPECT_EQ(score->total, 1);
}

TEST_F(ButtonsScene, DestroyedTargetIsSkipped) {
    // The object must be gone before the click on the next line, so it is destroyed at once; inner
    // may not be used after this.
    DestroyImmediate(inner->sceneObject());
    button->Click();
    // The dead target is passed over without an error and the listener for Score still runs.
    EXPECT_EQ(score->total, 1);
    EXPECT_EQ(f.log().Count(LogLevel::Error), 0u);
}

TEST(TemplateFile, InstanceBindsItsOwnChildAndTheSharedAsset) {
    ProjectFixture f;
    ASSERT_TRUE(f.app().Start("buttons"));
    std::vector<std::string> errors;
    Template* coin = f.project().LoadTemplate("templates/coin.json", errors);
    ASSERT_NE(coin, nullptr) << (errors.empty() ? "" : errors.front());
    // The path works with and without its extension, and both calls give the same Template object.
    EXPECT_EQ(coin, f.project().LoadTemplate("templates/coin", errors));
    auto* tuning = Assets::Find<Settings>("Tuning");
    ASSERT_NE(tuning, nullptr);
    SceneObject* a = Instantiate(*coin);
    SceneObject* b = Instantiate(*coin);
    EXPECT_EQ(a->tag(), "Coin");
    a->GetComponent<Button>()->Click();
    a->GetComponent<Button>()->Click();
    b->GetComponent<Button>()->Click();
    // Each click adds 5 to the instance's own child and 1 to the shared asset. Two clicks on a and
    // one on b therefore give 10 and 5, and 3 bumps on the asset.
    EXPECT_EQ(a->transform()->GetChild(0)->sceneObject()->GetComponent<Counter>()->total, 10);
    EXPECT_EQ(b->transform()->GetChild(0)->sceneObject()->GetComponent<Counter>()->total, 5);
    // The template's own child stays at 0, which shows that the instances do not call back into
    // the object they were copied from.
    EXPECT_EQ(coin->root()->transform()->GetChild(0)->sceneObject()->GetComponent<Counter>()->total, 0);
    EXPECT_EQ(tuning->bumps, 3);
}

TEST(AssetFile, LoadsOnceWithHooksAfterItsFields) {
    ProjectFixture f;
    std::vector<std::string> errors;
    auto* tuning = dynamic_cast<Settings*>(f.project().LoadAsset("Tuning", errors));
    ASSERT_NE(tuning, nullptr) << (errors.empty() ? "" : errors.front());
    // The bare asset name and the full path must lead to one object, not to two copies of the
    // file.
    EXPECT_EQ(tuning, f.project().LoadAsset("assets/Tuning.json", errors));
    EXPECT_EQ(tuning->name(), "Tuning");
    EXPECT_EQ(tuning->title, "tuning");
    // Both hooks already see the speed of 4 from the file, so the fields are filled before either
    // runs, and OnAfterLoad comes before OnEnable.
    EXPECT_EQ(tuning->log, (std::vector<std::string>{"OnAfterLoad speed=4.000000", "OnEnable speed=4.000000"}));
    ASSERT_TRUE(tuning->next);
    EXPECT_EQ(tuning->next->title, "first");
    // The asset reached through a field and the one loaded through Resources are the same object,
    // so both routes share what is already loaded.
    EXPECT_EQ(tuning->next.Get(), Resources::Load<Settings>("Levels/Level1"));
}

}  // namespace
}  // namespace FileTest

namespace FileTest {
namespace {

TEST(KindsScene, EveryFieldKindIsRead) {
    ProjectFixture f;
    ASSERT_TRUE(f.app().Start("Kinds")) << (f.log().Lines().empty() ? "" : f.log().Lines().front().text);
    SceneObject* all = FindObject("All");
    ASSERT_NE(all, nullptr);
    SceneObject* child = FindObject("Child");
    auto* e = all->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(all->tag(), "Coin");
    EXPECT_EQ(all->layer(), 8);
    EXPECT_EQ(all->transform()->localPosition(), Vector3(1, 2, 3));
    // Rotations are checked by what they do to a vector, because a quaternion and its negative
    // describe the same turn.
    EXPECT_EQ(all->transform()->localRotation() * Vector3::forward, Vector3::right);
    EXPECT_EQ(all->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -7);
    EXPECT_EQ(e->small, 200);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_DOUBLE_EQ(e->precise, 0.125);
    EXPECT_EQ(e->text, "héllo");
    EXPECT_EQ(e->mode, Mode::Turbo);
    EXPECT_EQ(e->v2, Vector2(1, -1));
    EXPECT_EQ(e->v3, Vector3(1, 2, 3));
    EXPECT_EQ(e->rotation * Vector3::right, Vector3::up);
    EXPECT_EQ(e->color, (Color{1, 128 / 255.0f, 0, 1}));
    // The mask combines layers 8, 9 and 0: 256 + 512 + 1 = 769.
    EXPECT_EQ(e->mask.value, (1 << 8) | (1 << 9) | 1);
    ASSERT_EQ(e->curve.length(), 2);
    EXPECT_EQ(e->curve.postWrapMode, CurveWrapMode::Loop);
    EXPECT_TRUE(std::isinf(e->curve[1].outTangent));
    EXPECT_FLOAT_EQ(e->range.min, 0);
    EXPECT_FLOAT_EQ(e->range.max, 5);
    ASSERT_EQ(e->slots.size(), 2u);
    EXPECT_EQ(e->slots[0].anchor.Get(), child);
    EXPECT_FLOAT_EQ(e->slots[0].range.max, 2);
    EXPECT_EQ(e->slots[1].label, "b");
    EXPECT_EQ(e->triple, (std::array<int, 3>{1, 2, 3}));
    auto* counter = child->GetComponent<Counter>();
    ASSERT_EQ(e->counters.size(), 3u);
    EXPECT_EQ(e->counters[0].Get(), counter);
    EXPECT_EQ(e->counters[1].Get(), counter);
    // An empty reference keeps its place in the list, so the size is 3 although only two entries
    // point to a counter.
    EXPECT_FALSE(e->counters[2]);
    EXPECT_EQ(e->other.Get(), child);
    EXPECT_EQ(e->otherTransform.Get(), child->transform());
    ASSERT_TRUE(e->settings);
    EXPECT_EQ(e->settings->title, "tuning");
    ASSERT_TRUE(e->coinTemplate);
    EXPECT_FALSE(counter->enabled());
    EXPECT_EQ(counter->total, 3);
    SceneObject* placed = FindObject("Placed Coin");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform()->parent(), all->transform());
    EXPECT_EQ(placed->transform()->localPosition(), Vector3(0, 5, 0));
    ASSERT_EQ(placed->transform()->childCount(), 1);
    // Its overrides replaced the template's bindings: only the asset is bumped.
    const int bumps = e->settings->bumps;
    placed->GetComponent<Button>()->Click();
    EXPECT_EQ(e->settings->bumps, bumps + 1);
    EXPECT_EQ(placed->transform()->GetChild(0)->sceneObject()->GetComponent<Counter>()->total, 0);

    // An enum-valued event wired to a zero-argument operation and to SetActive(false).
    e->onMode.Invoke(Mode::Fast);
    // The total was 3 before the event. The counter is disabled, as checked above, but the binding
    // still reaches it.
    EXPECT_EQ(counter->total, 0);
    EXPECT_FALSE(child->activeSelf());

    // Instantiate copies registered fields and remaps references into the copy.
    SceneObject* copy = Instantiate(*all);
    auto* c = copy->GetComponent<Everything>();
    SceneObject* copyChild = copy->transform()->GetChild(0)->sceneObject();
    EXPECT_EQ(c->count, -7);
    // The curve is compared by value, while anchors, counters and transforms are compared by
    // address with the copy's own child.
    EXPECT_EQ(c->curve, e->curve);
    EXPECT_EQ(c->slots[0].anchor.Get(), copyChild);
    EXPECT_EQ(c->counters[0].Get(), copyChild->GetComponent<Counter>());
    EXPECT_EQ(c->otherTransform.Get(), copyChild->transform());
    // Assets are not cloned with the object, so the original and the copy point to the same
    // Settings.
    EXPECT_EQ(c->settings.Get(), e->settings.Get());
    EXPECT_EQ(copyChild->GetComponent<Counter>()->total, 0);  // copied after Reset above
}

}  // namespace
}  // namespace FileTest

namespace FileTest {
namespace {

// One Play name covers several overloads, and the JSON kind of "arg" picks one: none, 3, 2.5 and
// "hi" reach the empty, int, float and string versions. An enum argument may be a name or a
// number, and an object reference may be null.
TEST(Bindings, OverloadsArePickedByArgumentKind) {
    ScratchData data;
    data.Write("scenes/buttons.json", R"({"kind": "scene", "objects": [{"id": "p", "name": "P", "components": [{"type": "Test::Player", "fields": {
        "onStart": [{"target": "p", "component": "Test::Player", "call": "Play"},
                    {"target": "p", "component": "Test::Player", "call": "Play", "arg": 3},
                    {"target": "p", "component": "Test::Player", "call": "Play", "arg": 2.5},
                    {"target": "p", "component": "Test::Player", "call": "Play", "arg": "hi"},
                    {"target": "p", "component": "Test::Player", "call": "SetMode", "arg": "Turbo"},
                    {"target": "p", "component": "Test::Player", "call": "SetMode", "arg": 1},
                    {"target": "p", "component": "Test::Player", "call": "Follow", "arg": {"object": "p"}},
                    {"target": "p", "component": "Test::Player", "call": "Follow", "arg": null}],
        "onLevel": [{"target": "p", "component": "Test::Player", "call": "Play"},
                    {"target": "p", "component": "Test::Player", "call": "Play", "dynamic": false}]}}]}]})");
    ProjectFixture f(data.dir() / "project.json");
    ASSERT_TRUE(f.app().Start("buttons")) << (f.log().Lines().empty() ? "" : f.log().Lines().front().text);
    auto* p = FindObject("P")->GetComponent<Player>();
    p->onStart.Invoke();
    // The event's value of 0.5 goes to the first listener, which has no "arg"; the second sets
    // "dynamic" to false and so gets the version without arguments.
    p->onLevel.Invoke(0.5f);
    // Listeners run in file order, so the eight onStart calls come first and the two onLevel calls
    // last.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"Play()", "Play(int 3)", "Play(float 2.500000)", "Play(string hi)",
                                                  "SetMode(4)", "SetMode(1)", "Follow(P)", "Follow(null)",
                                                  "Play(float 0.500000)", "Play()"}));
}

}  // namespace
}  // namespace FileTest
