// The state hash: equal for equal state however it was reached, different
// for any registered field, floats by their bits, references by place.
#include "engine/reflect/StateHash.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Core.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;

// One plain value, one reference and one list, so each kind of registered field has an edit of its
// own below.
struct Probe : Component {
    float speed = 1;
    Ref<SceneObject> target;
    std::vector<int> marks;
};

// Every call runs in a fixture of its own and registers the types again, which the registry
// accepts. The edit comes last, after target is set to B, so each hash differs from the base by
// that edit alone.
uint64_t Build(const std::function<void(Probe&, SceneObject& other)>& edit) {
    TypeRegistry& r = TypeRegistry::Global();
    RegisterCoreTypes(r);
    r.Component<Probe>("Test::Probe")
        .Field("speed", &Probe::speed)
        .Field("target", &Probe::target)
        .Field("marks", &Probe::marks);
    Testing::EngineFixture f;
    SceneObject* a = f.scene().CreateObject("A");
    SceneObject* b = f.scene().CreateObject("B");
    Probe* p = a->AddComponent<Probe>();
    p->target = b;
    edit(*p, *b);
    // Only the registry is passed, so the scene is the running one and must be hashed while f is
    // alive.
    return HashSceneState(r);
}

TEST(StateHash, FollowsEveryRegisteredValueAndNothingElse) {
    const uint64_t base = Build([](Probe&, SceneObject&) {});
    // Another application, other addresses and instance ids: the same hash.
    EXPECT_EQ(Build([](Probe&, SceneObject&) {}), base);
    // The list goes from empty to one zero, so its length has to count.
    const struct {
        const char* what;
        std::function<void(Probe&, SceneObject&)> edit;
    } changes[] = {
        {"a field", [](Probe& p, SceneObject&) { p.speed = 2; }},
        {"a list", [](Probe& p, SceneObject&) { p.marks = {0}; }},
        {"a reference", [](Probe& p, SceneObject&) { p.target = p.sceneObject(); }},
        {"a transform", [](Probe&, SceneObject& b) { b.transform()->setLocalPosition({0, 1e-7f, 0}); }},
        {"an active flag", [](Probe&, SceneObject& b) { b.SetActive(false); }},
        {"a name", [](Probe&, SceneObject& b) { b.setName("C"); }},
        {"the random engine", [](Probe&, SceneObject&) { Random::NextU64(); }},
    };
    for (const auto& c : changes) EXPECT_NE(Build(c.edit), base) << c.what;
    // The two zeros compare equal and differ only in the sign bit.
    EXPECT_NE(Build([](Probe& p, SceneObject&) { p.speed = 0.0f; }),
              Build([](Probe& p, SceneObject&) { p.speed = -0.0f; }))
        << "floats go in by their bits";
}

}  // namespace
