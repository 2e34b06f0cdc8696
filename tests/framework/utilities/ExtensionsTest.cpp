/*
 * Checks small free helpers for vectors, layer masks, bools, null tests and float ranges. Most
 * tests walk a table of cases in which each row carries its inputs and expected result, while
 * compile-time facts sit in static_asserts and so fail the build rather than a run. Layer lookup
 * by name depends on process-wide state, the current Application: one test creates an engine
 * fixture to fill the layer table, and another requires that no application is present. The
 * callback tests count calls and record arguments to show when a null object or an unset callback
 * stops the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Application.h"
#include "framework/utilities/BoolExtensions.h"
#include "framework/utilities/LayerMaskExtensions.h"
#include "framework/utilities/ObjectExtensions.h"
#include "framework/utilities/Utils.h"
#include "framework/utilities/VectorExtensions.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::LayerMask;
using Engine::Vector2;
using Engine::Vector3;

// The exact pointer type in edit selects the Vector3 version of a helper that is also overloaded
// for Vector2.
struct Edit3 {
    const char* name;
    Vector3 (*edit)(const Vector3&, float);
    Vector3 expected;
};

TEST(VectorExtensionsTest, EachEditChangesOneComponentOfA3Vector) {
    const Vector3 v(1, 2, 3);
    // On y the three kinds of edit cannot be confused: with 2 and 0.5, scaling gives 1, adding
    // gives 2.5 and replacing gives 0.5. These values have exact binary forms, so plain equality
    // is enough.
    const Edit3 cases[] = {
        {"ScaleX", Strova::ScaleX, {0.5f, 2, 3}}, {"ScaleY", Strova::ScaleY, {1, 1, 3}},
        {"ScaleZ", Strova::ScaleZ, {1, 2, 1.5f}}, {"AddX", Strova::AddX, {1.5f, 2, 3}},
        {"AddY", Strova::AddY, {1, 2.5f, 3}},     {"AddZ", Strova::AddZ, {1, 2, 3.5f}},
        {"WithX", Strova::WithX, {0.5f, 2, 3}},   {"WithY", Strova::WithY, {1, 0.5f, 3}},
        {"WithZ", Strova::WithZ, {1, 2, 0.5f}},
    };
    for (const auto& c : cases) {
        const Vector3 r = c.edit(v, 0.5f);
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_EQ(r.z, c.expected.z) << c.name;
    }
}

struct Edit2 {
    const char* name;
    Vector2 (*edit)(const Vector2&, float);
    Vector2 expected;
};

TEST(VectorExtensionsTest, EachEditChangesOneComponentOfA2Vector) {
    const Vector2 v(1, 2);
    // With 7 on y, scaling gives 14, adding gives 9 and replacing gives 7.
    const Edit2 cases[] = {
        {"ScaleX", Strova::ScaleX, {7, 2}}, {"ScaleY", Strova::ScaleY, {1, 14}}, {"AddX", Strova::AddX, {8, 2}},
        {"AddY", Strova::AddY, {1, 9}},     {"WithX", Strova::WithX, {7, 2}},    {"WithY", Strova::WithY, {1, 7}},
    };
    for (const auto& c : cases) {
        const Vector2 r = c.edit(v, 7.0f);
        EXPECT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_EQ(r.y, c.expected.y) << c.name;
    }
}

// A 2-vector has no z to edit, and must not quietly widen into a 3-vector.
template <class V>
concept HasZEdits = requires(V v) {
    // These calls are only checked for validity and never run; the concept holds when all three
    // compile for V.
    Strova::ScaleZ(v, 1.0f);
    Strova::AddZ(v, 1.0f);
    Strova::WithZ(v, 1.0f);
};
static_assert(HasZEdits<Vector3>);
static_assert(!HasZEdits<Vector2>);
// The 2-vector edits stay 2-vectors.
static_assert(std::is_same_v<decltype(Strova::WithY(Vector2{}, 1.0f)), Vector2>);

struct LayerCase {
    int mask;
    int layer;
    bool has;
};

TEST(LayerMaskExtensionsTest, HasLayerTestsTheLayersBit) {
    // INT_MIN has bit 31 alone set, so layer 31 is in it and layer 30 is not. The value 0b101
    // holds layers 0 and 2 but not the 1 between them.
    const LayerCase cases[] = {
        {-1, 0, true},      {-1, 31, true},  {INT_MIN, 31, true}, {INT_MIN, 30, false}, {0b101, 0, true},
        {0b101, 1, false},  {0b101, 2, true}, {0, 0, false},
        {-1, 32, false},    {-1, -1, false},  // outside 0..31: never in a mask
    };
    for (const auto& c : cases)
        EXPECT_EQ(Strova::HasLayer(LayerMask(c.mask), c.layer), c.has) << c.mask << " layer " << c.layer;
}

TEST(LayerMaskExtensionsTest, HasLayerByNameUsesTheProjectsLayerTable) {
    Engine::Testing::EngineFixture f;
    // Taken by reference, so each name written here or later in the test lands in the project that
    // the lookup reads.
    auto& names = f.app().mutableProject().layerNames;
    names[8] = "Water";
    names[31] = "Last";
    EXPECT_TRUE(Strova::HasLayer(LayerMask::Of(8), "Water"));
    EXPECT_FALSE(Strova::HasLayer(LayerMask::Of(9), "Water"));
    EXPECT_TRUE(Strova::HasLayer(LayerMask::Everything(), "Last"));
    // A name of no layer is never in the mask, not even in one with every
    // bit set; unnamed slots are not named "".
    EXPECT_FALSE(Strova::HasLayer(LayerMask::Everything(), "Nope"));
    EXPECT_FALSE(Strova::HasLayer(LayerMask::Everything(), ""));
    // Names match by exact case: slot 8 is "Water", and "water" finds nothing.
    EXPECT_FALSE(Strova::HasLayer(LayerMask::Everything(), "water"));
    // Layer 0 answers to "Default" while nothing else is named so.
    EXPECT_TRUE(Strova::HasLayer(LayerMask::Of(0), "Default"));
    EXPECT_FALSE(Strova::HasLayer(LayerMask::Of(8), "Default"));
    // Once a slot carries the name "Default", the lookup resolves to that slot, here 8, instead of
    // falling back to layer 0.
    names[8] = "Default";
    EXPECT_TRUE(Strova::HasLayer(LayerMask::Of(8), "Default"));
}

TEST(LayerMaskExtensionsTest, HasLayerByNameWithoutAProjectKnowsOnlyDefault) {
    // A current application would bring its own layer table and change the answers below, so the
    // test stops here if there is one.
    ASSERT_EQ(Engine::Application::Current(), nullptr);
    EXPECT_FALSE(Strova::HasLayer(LayerMask::Everything(), "Water"));
    EXPECT_TRUE(Strova::HasLayer(LayerMask::Of(0), "Default"));
}

// Being usable in a static_assert requires both helpers to be constexpr.
static_assert(Strova::IsTrue(true) && !Strova::IsTrue(false));
static_assert(Strova::IsFalse(false) && !Strova::IsFalse(true));

TEST(ObjectExtensionsTest, IsNotNullIsAPlainReferenceTest) {
    int value = 3;
    EXPECT_TRUE(Strova::IsNotNull(&value));
    EXPECT_FALSE(Strova::IsNotNull(static_cast<int*>(nullptr)));
    // Something that cannot be null counts as not null, whatever it holds; the empty string on the
    // next line passes too. Empty holders such as shared_ptr, optional and Ref do count as null.
    EXPECT_TRUE(Strova::IsNotNull(value));
    EXPECT_TRUE(Strova::IsNotNull(std::string()));
    EXPECT_FALSE(Strova::IsNotNull(std::shared_ptr<int>()));
    EXPECT_FALSE(Strova::IsNotNull(std::optional<int>()));
    EXPECT_FALSE(Strova::IsNotNull(Engine::Ref<Engine::Object>()));

    // Not the engine's destroyed test: a Ref to a dead object still refers.
    auto object = std::make_unique<Engine::Object>("Gone");
    const Engine::Ref<Engine::Object> ref(object.get());
    EXPECT_TRUE(Strova::IsNotNull(ref));
    // Destroys the object while ref still points at it. From here the two tests disagree: ref ==
    // nullptr is true, yet IsNotNull(ref) stays true.
    object.reset();
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(Strova::IsNotNull(ref));
}

TEST(ObjectExtensionsTest, DoCallsWhenTheCallbackIsSetEvenForANullObject) {
    int calls = 0;
    // Starts out non-null, so finding nullptr in it later proves that the callback ran and was
    // handed the null object.
    const int* seen = &calls;
    const auto record = [&](const int* p) { ++calls, seen = p; };
    Strova::Do(static_cast<const int*>(nullptr), record);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, nullptr);

    // An empty std::function and a null function pointer both count as unset. Calling the first
    // would throw std::bad_function_call, so the count staying at 1 shows that neither was called.
    Strova::Do(&calls, std::function<void(const int*)>());
    void (*none)(const int*) = nullptr;
    Strova::Do(&calls, none);
    EXPECT_EQ(calls, 1);
}

TEST(ObjectExtensionsTest, DoWithCallsOnlyWhenObjectAndCallbackAreSet) {
    int calls = 0;
    int target = 0;
    // Dereferences its argument, so DoWith must skip the call for a null object; Do, by contrast,
    // passes null through.
    const auto record = [&](int* p) { ++calls, *p += 1; };
    Strova::DoWith(static_cast<int*>(nullptr), record);
    Strova::DoWith(&target, std::function<void(int*)>());
    EXPECT_EQ(calls, 0);
    Strova::DoWith(&target, record);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(target, 1);
}

struct BetweenCase {
    float value, min, max;
    bool between;
};

TEST(UtilsTest, IsBetweenIncludesBothEndsAndRejectsNaN) {
    const float inf = std::numeric_limits<float>::infinity();
    // Reversed bounds are not swapped: 2 in [3, 1] is false because 2 is below the lower bound 3.
    // NaN fails every ordered comparison, so even the range from -inf to inf rejects it.
    const BetweenCase cases[] = {
        {1, 1, 3, true},       {3, 1, 3, true},         {2, 1, 3, true},    {0.999f, 1, 3, false},
        {3.001f, 1, 3, false}, {2, 3, 1, false},        {inf, 0, inf, true}, {-inf, 0, inf, false},
        {std::nanf(""), -inf, inf, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Strova::Utils::IsBetween(c.value, c.min, c.max), c.between)
            << c.value << " in [" << c.min << ", " << c.max << "]";
}

}  // namespace
