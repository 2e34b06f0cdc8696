// Clips played by animator states: poses of children through transitions,
// held or looping ends, untouched axes, missing children, clips from files.
#include "engine/animation/AnimationClip.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationRegistration.h"
#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;

namespace {

// Clips are built from tracks, each with a child path, a property and one curve per axis, and are
// played by an animator while the fixture steps frames. The tests then read the transforms and
// active flags of the children. An empty curve leaves its axis alone, and an empty path means the
// animator's own object. Frames last 1/60 s, so each frame count stands for a time on the curves.
// The last test reads a clip from JSON and asks it for times directly.
AnimationTrack Track(std::string path, AnimationProperty p, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
    return {std::move(path), p, std::move(x), std::move(y), std::move(z)};
}

// A bus with a door panel two levels down and a sign, whose animator has one opening and one
// closing clip. The states point to the clips held here, so those must stay alive while frames
// run.
struct Door {
    EngineFixture f;
    AnimationClip open{"DoorOpen"}, close{"DoorClose"};
    SceneObject* bus = nullptr;
    Transform* panel = nullptr;
    SceneObject* sign = nullptr;
    Animator* animator = nullptr;

    Door() {
        bus = f.scene().CreateObject("Bus");
        // The bus stays inactive while it is built, so the animator starts with its states,
        // parameters and transitions complete.
        bus->SetActive(false);
        panel = f.scene().CreateObject("Panel", f.scene().CreateObject("Door", bus->transform())->transform())->transform();
        // No clip keys x, so this tilt of 10 degrees must survive all swings around y.
        panel->setLocalEulerAngles(Vector3(10, 0, 0));
        sign = f.scene().CreateObject("Sign", bus->transform());
        sign->SetActive(false);
        // Swings to 120 degrees in 0.5 s and shows the sign from 0.25 s.
        open.tracks = {Track("Door/Panel", AnimationProperty::LocalEulerAngles, {}, {{0, 0}, {0.5f, 120}}, {}),
                       Track("Sign", AnimationProperty::Active, {{0, 0, 0, INFINITY}, {0.25f, 1}}, {}, {})};
        // The reverse swing, from 120 degrees to 0 in 0.5 s. The sign has a single key of 0 and is
        // hidden from the start of closing.
        close.tracks = {Track("Door/Panel", AnimationProperty::LocalEulerAngles, {}, {{0, 120}, {0.5f, 0}}, {}),
                        Track("Sign", AnimationProperty::Active, {{0, 0}}, {}, {})};
        animator = bus->AddComponent<Animator>();
        animator->states = {{"Closed", 1, 1, false, &close}, {"Opened", 1, 1, false, &open}};
        animator->AddParameter("Open", AnimatorParameterType::Trigger);
        animator->AddParameter("Close", AnimatorParameterType::Trigger);
        // An empty source name lets the transition start from any state, so either trigger works
        // wherever the animator is.
        animator->AddTransition({"", "Opened", {{AnimatorConditionMode::If, "Open"}}});
        animator->AddTransition({"", "Closed", {{AnimatorConditionMode::If, "Close"}}});
        bus->SetActive(true);
    }
    float Angle() const { return panel->localRotation().eulerAngles().y; }
    // Compares the panel with a rotation that has x at 10, z at 0 and the panel's current y. The
    // result is near 0 only if x and z were left alone, whatever the swing.
    float Tilt() const { return Quaternion::Angle(panel->localRotation(), Quaternion::Euler(10, Angle(), 0)); }
};

TEST(AnimationClip, StatesSwingChildrenAndShowThemThroughTransitions) {
    Door d;
    d.animator->Play("Closed", 1);  // the end of closing: shut at once
    d.f.RunFrame();
    EXPECT_NEAR(Quaternion::Angle(d.panel->localRotation(), Quaternion::Euler(10, 0, 0)), 0, 0.05f);
    EXPECT_FLOAT_EQ(d.animator->GetCurrentStateInfo().length, 0.5f);  // the clip's length
    d.animator->SetTrigger("Open");
    d.f.RunFrames(16);  // 15 frames in the state: 0.25 s, half way with flat tangents
    EXPECT_NEAR(Quaternion::Angle(d.panel->localRotation(), Quaternion::Euler(10, 60, 0)), 0, 0.05f);
    // The sign's curve holds 0 until its key at 0.25 s, which 15 frames have just reached.
    EXPECT_TRUE(d.sign->activeSelf());
    d.f.RunFrames(60);  // held at the end
    EXPECT_NEAR(Quaternion::Angle(d.panel->localRotation(), Quaternion::Euler(10, 120, 0)), 0, 0.05f);
    EXPECT_LT(d.Tilt(), 0.05f);  // the unkeyed x kept its 10 degrees
    d.animator->SetTrigger("Close");
    d.f.RunFrames(60);
    EXPECT_NEAR(Quaternion::Angle(d.panel->localRotation(), Quaternion::Euler(10, 0, 0)), 0, 0.05f);
    EXPECT_FALSE(d.sign->activeSelf());
}

TEST(AnimationClip, LoopingStatesWrapAndUnkeyedAxesStay) {
    EngineFixture f;
    SceneObject* o = f.scene().CreateObject("Spinner");
    o->SetActive(false);
    o->transform()->setLocalPosition(Vector3(0, 5, 7));
    AnimationClip slide("Slide");
    // Both keys have slope 1, so x equals the time in seconds. At 1.25 s the loop has wrapped once
    // and x is 0.25, while y and z have no keys and keep 5 and 7.
    slide.tracks = {Track("", AnimationProperty::LocalPosition, {{0, 0, 1, 1}, {1, 1, 1, 1}}, {}, {}),
                    Track("", AnimationProperty::LocalScale, {}, {{0, 2}}, {})};
    auto* a = o->AddComponent<Animator>();
    a->states = {{"Slide", 1, 1, true, &slide}};
    o->SetActive(true);
    f.RunFrames(75);  // 1.25 s
    EXPECT_NEAR(o->transform()->localPosition().x, 0.25f, 1e-3f);
    EXPECT_FLOAT_EQ(o->transform()->localPosition().y, 5);
    EXPECT_FLOAT_EQ(o->transform()->localPosition().z, 7);
    // A curve with one key gives the same value at every time: y is 2, and the unkeyed axes keep
    // their scale of 1.
    EXPECT_EQ(o->transform()->localScale(), Vector3(1, 2, 1));
}

TEST(AnimationClip, AMissingChildIsWarnedOnceAndTheOtherTracksPlay) {
    EngineFixture f;
    SceneObject* o = f.scene().CreateObject("Bus");
    o->SetActive(false);
    SceneObject* flag = f.scene().CreateObject("Flag", o->transform());
    AnimationClip clip("Wave");
    // The track with the missing child comes first, so the test also shows that it does not stop
    // the one after it.
    clip.tracks = {Track("Door", AnimationProperty::LocalPosition, {{0, 3}}, {}, {}),
                   Track("Flag", AnimationProperty::LocalPosition, {{0, 3}}, {}, {})};
    o->AddComponent<Animator>()->states = {{"Wave", 1, 1, true, &clip}};
    o->SetActive(true);
    f.RunFrames(5);
    EXPECT_FLOAT_EQ(flag->transform()->localPosition().x, 3);
    EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "clip 'Wave': no child at 'Door'"));
    // Five frames were played, yet the log holds one warning and not one per frame.
    EXPECT_EQ(f.log().Count(LogLevel::Warning), 1u);
}

TEST(AnimationClip, ReadFromAnAssetFile) {
    EngineFixture f;
    TypeRegistry r;
    RegisterCoreTypes(r);
    RegisterAnimationTypes(r);
    ASSERT_TRUE(r.Problems().empty());
    const TypeInfo* type = r.Find("Engine::AnimationClip");
    ASSERT_NE(type, nullptr);
    AnimationClip clip("Open");
    ReadContext ctx(r);
    // JSON has no number for infinity, so the stepped tangent is written as the text "inf".
    EXPECT_TRUE(Reading::Fields(nlohmann::json::parse(R"({"length": 2, "tracks": [
        {"path": "Door", "property": "LocalEulerAngles", "y": [[0, 0], [2, 90]]},
        {"path": "Sign", "property": "Active", "x": [[0, 0, 0, "inf"], [1, 1]]}]})"),
                                static_cast<Object*>(&clip), *type, ctx));
    EXPECT_TRUE(ctx.errors().empty());
    ASSERT_EQ(clip.tracks.size(), 2u);
    EXPECT_EQ(clip.tracks[1].property, AnimationProperty::Active);
    EXPECT_FLOAT_EQ(clip.Length(), 2);
    // Time 3 lies past the length of 2: without looping it is held at 2, with looping it wraps to
    // 3 - 2 = 1.
    EXPECT_FLOAT_EQ(clip.TimeAt(3, false), 2);
    EXPECT_FLOAT_EQ(clip.TimeAt(3, true), 1);

    // No object is passed to this read, so the fields are checked without being stored. The
    // unknown property name gives exactly one error.
    ReadContext bad(r, nullptr, false);
    Reading::Fields(nlohmann::json::parse(R"({"tracks": [{"property": "Colour"}]})"), nullptr, *type, bad);
    EXPECT_EQ(bad.errors().size(), 1u);
}

}  // namespace
