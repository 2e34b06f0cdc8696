// Tweens through the frame loop: timing lanes, callbacks, controls, targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;

namespace {

// Records "<name> <event>@<frame>" for every callback it is given.
struct Journal {
    // Kept in order of arrival, so comparing two indices tells which of two callbacks in the same
    // frame came first.
    std::vector<std::string> lines;
    void Add(const std::string& what) { lines.push_back(what + "@" + std::to_string(Time::frameCount())); }
    // Templated so that a Sequence comes back as a Sequence and can still be appended to. The
    // callbacks hold a pointer to this journal, which therefore has to stay in place for as long
    // as they may fire.
    template <class H>
    H Watch(H h, const std::string& name) {
        h.OnStart([this, name] { Add(name + " start"); });
        h.OnPlay([this, name] { Add(name + " play"); });
        h.OnPause([this, name] { Add(name + " pause"); });
        h.OnComplete([this, name] { Add(name + " complete"); });
        h.OnKill([this, name] { Add(name + " kill"); });
        return h;
    }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // Finds the first line for an event, or -1. Adding the "@" makes the whole event name match,
    // not merely its beginning.
    int IndexOf(const std::string& prefix) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(prefix + "@", 0) == 0) return static_cast<int>(i);
        return -1;
    }
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.rfind(prefix + "@", 0) == 0; }));
    }
    // Reads the number behind the "@" of the first match: "A complete@30" gives 30. An event that
    // was never recorded gives -1, so a comparison with a real frame fails.
    int FrameOf(const std::string& prefix) const {
        const int i = IndexOf(prefix);
        return i < 0 ? -1 : std::stoi(lines[static_cast<size_t>(i)].substr(prefix.size() + 1));
    }
};

class TweenTest : public ::testing::Test {
protected:
    EngineFixture f;
    // The position is set before any tween is made, since tweens take their start from where the
    // target is.
    Transform* Make(const char* name, const Vector3& at = Vector3::zero) {
        Transform* t = f.scene().CreateObject(name)->transform();
        t->setPosition(at);
        return t;
    }
};

// A camera-like component for getter/setter tweens.
class Lens : public Component {
public:
    // Static, so that the count can still be read after the component has been destroyed. It also
    // outlives a test, so reset it before use.
    static inline int pokes = 0;
    void Poke() { ++pokes; }
    float fov = 60;
    float fieldOfView() const { return fov; }
    void setFieldOfView(float v) { fov = v; }
};

}  // namespace

TEST_F(TweenTest, SequenceAppendJoinAppendStartsTheThirdAfterBothFirst) {
    Journal j;
    auto* a = Make("A");
    auto* b = Make("B");
    auto* c = Make("C");
    Tween ta = j.Watch(Tween::Move(a, {1, 0, 0}, 0.5f).SetEase(Ease::Linear), "A");
    Tween tb = j.Watch(Tween::Move(b, {1, 0, 0}, 1.0f).SetEase(Ease::Linear), "B");
    Tween tc = j.Watch(Tween::Move(c, {1, 0, 0}, 0.25f).SetEase(Ease::Linear), "C");
    // Join places B at the start of A, and the next Append goes behind the longer of the two: A
    // and B at 0, C at 1.0, total 1.0 + 0.25 = 1.25.
    Sequence s = j.Watch(Sequence::Create(), "S").Append(ta).Join(tb).Append(tc);
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);

    f.RunFrames(90);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(j.FrameOf("A start"), 1);
    EXPECT_EQ(j.FrameOf("B start"), 1);
    // A frame lasts 1/60 s, so 0.5 s ends on frame 30, 1.0 s on frame 60 and 1.25 s on frame 75.
    EXPECT_EQ(j.FrameOf("A complete"), 30);
    EXPECT_EQ(j.FrameOf("B complete"), 60);
    EXPECT_EQ(j.FrameOf("C start"), 60);
    // Both happen on frame 60, so the frame number cannot show the order; the journal index does.
    EXPECT_GT(j.IndexOf("C start"), j.IndexOf("B complete"));
    EXPECT_EQ(j.FrameOf("C complete"), 75);
    EXPECT_GT(j.IndexOf("S complete"), j.IndexOf("C complete"));
    EXPECT_EQ(j.FrameOf("S start"), 1);
    // Nested tweens are driven by the sequence: no play of their own, no kill.
    EXPECT_FALSE(j.Has("A play@1"));
    EXPECT_EQ(j.IndexOf("A kill"), -1);
    EXPECT_EQ(c->position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, SequenceIntervalInsertAndCallbacks) {
    Journal j;
    auto* a = Make("A");
    Sequence s = Sequence::Create()
                     .AppendInterval(0.5f)
                     .Append(Tween::Move(a, {3, 0, 0}, 0.5f).SetEase(Ease::Linear))
                     .InsertCallback(0.25f, [&j] { j.Add("cb"); })
                     .AppendCallback([&j] { j.Add("end"); });
    // Callbacks take no time: the interval and the move make up the full second, and the callback
    // inserted at 0.25 s fires on frame 15.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    f.RunFrames(45);  // 0.75 s: half way through the move
    EXPECT_NEAR(a->position().x, 1.5f, 1e-4f);
    EXPECT_EQ(j.FrameOf("cb"), 15);
    f.RunFrames(20);
    EXPECT_EQ(j.FrameOf("end"), 60);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceLoopsReplayChildrenFromTheirStart) {
    auto* a = Make("A");
    int completes = 0;
    Tween move = Tween::Move(a, {2, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&completes] { ++completes; });
    Sequence s = Sequence::Create().Append(move).SetLoops(3, LoopType::Restart);
    f.RunFrames(40);  // second loop, 1/6 s in
    // The second loop starts again from 0 although the first left the target at 2. One sixth of a
    // second into a half-second move is a third of the way, 2 / 3.
    EXPECT_NEAR(a->position().x, 2.0f / 3.0f, 1e-3f);
    // A child's OnComplete fires once for each pass of its sequence, so it reads 1 during the
    // second loop and 3 at the end.
    EXPECT_EQ(completes, 1);
    f.RunFrames(60);
    EXPECT_EQ(completes, 3);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(a->position(), Vector3(2, 0, 0));
}

TEST_F(TweenTest, PlacingIsRefusedOnceStartedOrNested) {
    auto* a = Make("A");
    Tween t = Tween::Move(a, {1, 0, 0}, 1);
    Sequence s = Sequence::Create().Append(t);
    Sequence other = Sequence::Create().Append(t);  // already nested
    EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "in a sequence already"));
    // The refused Append leaves the second sequence empty instead of sharing the child.
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    t.Kill();  // controlled by its sequence
    EXPECT_TRUE(t.IsActive());
    f.RunFrame();
    // The frame above has started the sequence, so this is refused with a warning and the length
    // stays at 1.
    s.Append(Tween::Move(a, {2, 0, 0}, 1));
    EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "the sequence has started"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
}

TEST_F(TweenTest, PathAtHalfDurationIsAtHalfItsLength) {
    auto* t = Make("Car");
    const Vector3 points[] = {{3, 0, 0}, {3, 4, 0}, {3, 4, 3}};  // 3 + 4 + 3 from the origin
    Tween p = Tween::Path(t, points, 1.0f).SetEase(Ease::Linear);
    EXPECT_FLOAT_EQ(p.PathLength(), 10.0f);
    // 0.35 of length 10 is 3.5 units: 3 along x, then 0.5 up the second segment.
    EXPECT_EQ(p.PathPoint(0.35f), Vector3(3, 0.5f, 0));
    f.RunFrames(30);
    EXPECT_NEAR(p.ElapsedPercentage(), 0.5f, 1e-5f);
    // Half of 10 is 5 units, 3 on the first segment and 2 on the second. Progress goes by
    // distance, not by the number of way points passed.
    EXPECT_EQ(t->position(), Vector3(3, 2, 0));
    f.RunFrames(30);
    EXPECT_EQ(t->position(), Vector3(3, 4, 3));
    EXPECT_FALSE(p.IsActive());
}

TEST_F(TweenTest, PathStartsWhereTheTargetIsAndSkipsARepeatedFirstPoint) {
    auto* t = Make("Car", {1, 0, 0});
    const Vector3 points[] = {{1, 0, 0}, {1, 0, 4}};
    Tween p = Tween::Path(t, points, 1.0f).SetEase(Ease::Linear);
    // The first point equals the target's position, so it adds no segment and the length is that
    // of the second leg alone. A quarter of 4 is then z = 1.
    EXPECT_FLOAT_EQ(p.PathLength(), 4.0f);
    EXPECT_EQ(p.PathPoint(0.25f), Vector3(1, 0, 1));
}

TEST_F(TweenTest, LocalPathAndLookAheadInWorldSpace) {
    auto* parent = Make("Parent", {10, 0, 0});
    auto* t = Make("Child");
    t->SetParent(parent, false);
    const Vector3 points[] = {{0, 0, 2}, {0, 0, 4}};
    Tween p = Tween::Path(t, points, 1.0f, PathType::Linear, PathSpace::Local).SetEase(Ease::Linear);
    // PathPoint answers in world space even for a local path, so the parent's offset of 10 is
    // added to the local point (0, 0, 2).
    EXPECT_EQ(p.PathPoint(0.5f), Vector3(10, 0, 2));
    f.RunFrames(45);
    // 45 frames are 0.75 s, and 0.75 of length 4 is 3, this time read in the parent's space.
    EXPECT_EQ(t->localPosition(), Vector3(0, 0, 3));
}

TEST_F(TweenTest, CurvedPathPassesThroughItsWayPoints) {
    auto* t = Make("Bird");
    const Vector3 points[] = {{2, 2, 0}, {4, 0, 0}};
    Tween p = Tween::Path(t, points, 1.0f, PathType::CatmullRom, PathSpace::World, 20).SetEase(Ease::Linear);
    EXPECT_GT(p.PathLength(), 5.6f);  // longer than the straight chords
    EXPECT_EQ(p.PathPoint(0.5f), Vector3(2, 2, 0));  // symmetric path: the middle way point
    EXPECT_EQ(p.PathPoint(1.0f), Vector3(4, 0, 0));
}

TEST_F(TweenTest, PhysicsStepTweenAdvancesOnlyInPhysicsSteps) {
    auto* t = Make("Body");
    Tween tw = Tween::Move(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateMode::PhysicsStep);
    int steps = 0;
    for (int frame = 0; frame < 30; ++frame) {
        const float before = t->position().x;
        f.RunFrame();
        steps += f.app().physicsStepsThisFrame();
        if (f.app().physicsStepsThisFrame() == 0) {
            // Exact equality: in a frame without a physics step the tween must not be touched at
            // all.
            EXPECT_EQ(t->position().x, before) << "frame " << frame;
        }
        // The move covers 1 unit in 1 s, so each step of 0.02 s adds 0.02.
        EXPECT_NEAR(t->position().x, steps * 0.02f, 1e-5f);
    }
    // 30 frames are 0.5 s, which holds 25 steps of 0.02 s, so at least five of the frames had no
    // step and the check inside the loop did run.
    EXPECT_EQ(steps, 25);
    EXPECT_TRUE(tw.IsActive());
}

TEST_F(TweenTest, UnscaledDelayedCallKeepsRealTimeUnderTimeScale) {
    Time::setTimeScale(0.2f);
    int realFrame = -1, gameFrame = -1;
    // The last argument selects unscaled time. This call is due after 60 frames, while the scaled
    // one below gains 0.2 / 60 s per frame and needs 300.
    Tween::DelayedCall(1.0f, [&realFrame] { realFrame = Time::frameCount(); }, true);
    Tween::DelayedCall(1.0f, [&gameFrame] { gameFrame = Time::frameCount(); });
    f.RunFrames(61);
    EXPECT_EQ(realFrame, 60);
    EXPECT_EQ(gameFrame, -1);
    f.RunFrames(240);
    EXPECT_EQ(gameFrame, 300);
}

TEST_F(TweenTest, PauseFiresPauseAndResumeFiresPlay) {
    Journal j;
    auto* t = Make("A");
    Tween tw = j.Watch(Tween::Move(t, {1, 0, 0}, 1.0f).SetDelay(0.1f).SetEase(Ease::Linear), "T");
    f.RunFrames(3);
    EXPECT_TRUE(j.lines.empty());  // still in its delay
    f.RunFrames(3);                // frame 6: the delay has passed
    EXPECT_TRUE(j.Has("T start@6"));
    EXPECT_TRUE(j.Has("T play@6"));
    // Pausing twice, like playing twice below, must leave a single line in the journal.
    tw.Pause();
    tw.Pause();
    const float held = t->position().x;
    f.RunFrames(10);
    EXPECT_EQ(t->position().x, held);
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_TRUE(tw.IsActive());
    tw.Play();
    tw.Play();
    f.RunFrame();
    EXPECT_GT(t->position().x, held);
    // Pause and Play report inside the call itself, so they carry the number of the last frame
    // run: 6, then 6 + 10 = 16.
    const std::vector<std::string> expected = {"T start@6", "T play@6", "T pause@6", "T play@16"};
    EXPECT_EQ(j.lines, expected);
}

TEST_F(TweenTest, PlayBeforeTheStartDefersPlayToTheStart) {
    Journal j;
    auto* t = Make("A");
    Tween tw = j.Watch(Tween::Move(t, {1, 0, 0}, 1.0f).SetDelay(0.05f), "T");
    tw.Pause();
    tw.Play();
    f.RunFrames(3);
    // Pause reports at once even during the delay, but Play stays silent until the tween really
    // starts, three frames later.
    const std::vector<std::string> expected = {"T pause@0", "T start@3", "T play@3"};
    EXPECT_EQ(j.lines, expected);
}

TEST_F(TweenTest, KillWithoutCompletingKeepsTheValueAndFiresNoComplete) {
    Journal j;
    auto* t = Make("A");
    Tween tw = j.Watch(Tween::Move(t, {6, 0, 0}, 1.0f).SetEase(Ease::Linear), "T");
    f.RunFrames(30);
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
    // Half of the way to 6. The 40 further frames would have finished the move had the kill not
    // taken effect.
    EXPECT_NEAR(t->position().x, 3.0f, 1e-4f);
    f.RunFrames(40);
    EXPECT_NEAR(t->position().x, 3.0f, 1e-4f);
    EXPECT_TRUE(j.Has("T kill@30"));
    EXPECT_EQ(j.IndexOf("T complete"), -1);
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEnd) {
    Journal j;
    auto* t = Make("A");
    Tween tw = j.Watch(Tween::Move(t, {6, 0, 0}, 1.0f).SetDelay(1.0f), "T");
    tw.Kill(true);  // before it even started
    EXPECT_EQ(t->position(), Vector3(6, 0, 0));
    // Completing skips the rest of the delay but still reports the start first, then the
    // completion, then the kill, all within the call. There is no play line, because the tween
    // never ran.
    const std::vector<std::string> expected = {"T start@0", "T complete@0", "T kill@0"};
    EXPECT_EQ(j.lines, expected);
}

TEST_F(TweenTest, PunchScaleReturnsExactlyToTheOriginal) {
    auto* t = Make("Piece");
    const Vector3 original(1.3f, 0.7f, 2.1f);
    t->setLocalScale(original);
    bool completed = false;
    Tween p = Tween::PunchScale(t, {0.5f, 0.5f, 0.5f}, 0.25f, 10, 1).SetDelay(0.1f).OnComplete([&] { completed = true; });
    f.RunFrames(5);  // in the delay
    EXPECT_EQ(t->localScale().x, original.x);
    EXPECT_TRUE(p.IsActive());
    float widest = 0;
    // The delay takes 6 frames and the punch 15, so it ends around frame 21. These 14 frames reach
    // frame 19, which is why the tween is still active below.
    for (int i = 0; i < 14; ++i) {
        f.RunFrame();
        widest = std::max(widest, std::abs(t->localScale().x - original.x));
    }
    EXPECT_GT(widest, 0.2f);
    EXPECT_TRUE(p.IsActive());
    f.RunFrames(10);
    EXPECT_TRUE(completed);
    EXPECT_FALSE(p.IsActive());
    // Compared exactly: the last update must put back the stored scale, since a value worked out
    // from the oscillation could be off by rounding.
    EXPECT_EQ(t->localScale().x, original.x);
    EXPECT_EQ(t->localScale().y, original.y);
    EXPECT_EQ(t->localScale().z, original.z);
}

TEST_F(TweenTest, PunchRotationAndPositionSettleExactly) {
    auto* t = Make("A");
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    t->setLocalRotation(q);
    t->setLocalPosition({1, 2, 3});
    Tween::PunchRotation(t, {0, 45, 0}, 0.3f, 5, 0.5f);
    Tween::PunchPosition(t, {0, 1, 0}, 0.3f);
    // The punches last 18 frames, so frame 8 is in the middle and frame 28 is past the end. Both
    // run on one target without disturbing each other.
    f.RunFrames(8);
    EXPECT_NE(t->localRotation(), q);
    f.RunFrames(20);
    EXPECT_EQ(t->localRotation().x, q.x);
    EXPECT_EQ(t->localRotation().w, q.w);
    EXPECT_EQ(t->localPosition().y, 2.0f);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensSilently) {
    Journal j;
    auto* o = f.scene().CreateObject("Doomed");
    Tween move = j.Watch(Tween::Move(o->transform(), {5, 0, 0}, 1.0f), "M");
    auto* other = Make("Other");
    Tween nested = j.Watch(Tween::Move(o->transform(), {1, 0, 0}, 0.5f), "N");
    Tween after = j.Watch(Tween::Move(other, {1, 0, 0}, 0.5f).SetEase(Ease::Linear), "After");
    Sequence s = j.Watch(Sequence::Create(), "S").Append(nested).Append(after);
    f.RunFrames(5);
    Destroy(o);
    f.RunFrames(2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(j.IndexOf("M complete"), -1);
    // A tween that loses its target ends without reporting, neither as completed nor as killed.
    EXPECT_EQ(j.IndexOf("M kill"), -1);
    // The sequence goes on without its dead child.
    EXPECT_TRUE(s.IsActive());
    // N and After need 60 frames together and 67 have run by the end, enough even if the dead
    // child's time is still waited out.
    f.RunFrames(60);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(j.IndexOf("N complete"), -1);
    EXPECT_NE(j.IndexOf("After complete"), -1);
    EXPECT_EQ(other->position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, CallbacksOfADestroyedOwnerAreSkipped) {
    auto* t = Make("A");
    auto* owner = f.scene().CreateObject("Owner")->AddComponent<Lens>();
    bool called = false;
    // The second argument ties the callback to the owner's life. The target is a different object,
    // so the move itself still finishes, merely without its callback.
    Tween::Move(t, {1, 0, 0}, 0.1f).OnComplete([&called] { called = true; }, owner);
    Lens::pokes = 0;
    Tween::DelayedCall(0.1f, owner, &Lens::Poke);
    // From here on owner points to a destroyed component and must not be used.
    DestroyImmediate(owner->sceneObject());
    f.RunFrames(10);
    EXPECT_FALSE(called);
    EXPECT_EQ(Lens::pokes, 0);
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));
}

TEST_F(TweenTest, FloatTweenOfAComponentDiesWithIt) {
    auto* lens = f.scene().CreateObject("Camera")->AddComponent<Lens>();
    Tween zoom = Tween::Float(lens, &Lens::fieldOfView, &Lens::setFieldOfView, 80, 1.0f).SetEase(Ease::Linear);
    f.RunFrames(30);
    // Half way from 60 to 80.
    EXPECT_NEAR(lens->fov, 70, 1e-3f);
    EXPECT_TRUE(Tween::IsTweening(lens));
    // A second zoom adds from wherever the first got to.
    EXPECT_EQ(Tween::KillTweensOf(lens), 1);
    // SetRelative turns 10 into an offset from the current value, so the zoom runs from 70 to 80.
    Tween::Float(lens, &Lens::fieldOfView, &Lens::setFieldOfView, 10, 1.0f).SetRelative().SetEase(Ease::Linear);
    f.RunFrames(60);
    EXPECT_NEAR(lens->fov, 80, 1e-3f);
    // Counts from here on; creating the tween is the only work between this and the check.
    Engine::Testing::AllocScope noAlloc;
    Tween last = Tween::Float(lens, &Lens::fov, 0, 1.0f);  // a field, through inline delegates
    EXPECT_EQ(noAlloc.Count(), 0u);
    f.RunFrame();
    // No ease was set, so the default OutQuad applies: after one frame the value has fallen from
    // 80 towards 0 by the eased share of 1/60.
    EXPECT_NEAR(lens->fov, 80 - 80 * EvaluateEase(Ease::OutQuad, 1 / 60.0f), 1e-3f);
    DestroyImmediate(lens->sceneObject());
    f.RunFrame();
    EXPECT_FALSE(last.IsActive());
    EXPECT_FALSE(zoom.IsActive());
}

TEST_F(TweenTest, CompleteTweensOfATarget) {
    auto* t = Make("View");
    Journal j;
    j.Watch(Tween::PunchScale(t, {0.2f, 0.2f, 0}, 0.2f), "P1");
    Tween::Move(Make("Other"), {1, 0, 0}, 1);
    f.RunFrames(3);
    // The result counts the tweens completed, and the move on the other object is not among them.
    // It is also the one still active at the end.
    EXPECT_EQ(Tween::CompleteTweensOf(t), 1);
    // At frame 3 of 12 the punch was under way; completing it brings back the original scale.
    EXPECT_EQ(t->localScale(), Vector3::one);
    EXPECT_TRUE(j.Has("P1 complete@3"));
    EXPECT_FALSE(Tween::IsTweening(t));
    EXPECT_EQ(Tween::ActiveCount(), 1);
}

TEST_F(TweenTest, ScaleFromJumpsAndReturns) {
    auto* t = Make("A");
    t->setLocalScale({2, 2, 2});
    Tween::Scale(t, Vector3::zero, 1.0f).From().SetEase(Ease::Linear);
    // From makes the given value the start and the present scale the end, and applies the start at
    // once, before a frame has run.
    EXPECT_EQ(t->localScale(), Vector3::zero);
    f.RunFrames(30);
    EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
    f.RunFrames(30);
    EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, RelativeMoveRotateAndYoyoLoops) {
    auto* t = Make("A", {1, 1, 1});
    Tween::Move(t, {0, 2, 0}, 0.5f).SetRelative().SetEase(Ease::Linear);
    auto* r = Make("R");
    Tween::RotateLocal(r, Quaternion::Euler(0, 90, 0), 0.5f);
    auto* y = Make("Y");
    Tween yoyo = Tween::Move(y, {4, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    f.RunFrames(45);
    // Over both loops 0.75 s of 1.0 s have passed. Without loops, as on the next line, it is 0.25
    // s into the current half second, 0.5.
    EXPECT_NEAR(yoyo.ElapsedPercentage(), 0.75f, 1e-5f);
    EXPECT_NEAR(yoyo.ElapsedPercentage(false), 0.5f, 1e-5f);
    EXPECT_EQ(yoyo.CompletedLoops(), 1);
    // The second loop runs backwards, so half way through it y is on its way from 4 to 0.
    EXPECT_EQ(y->position(), Vector3(2, 0, 0));
    f.RunFrames(15);
    // The relative end is the start (1, 1, 1) plus (0, 2, 0).
    EXPECT_EQ(t->position(), Vector3(1, 3, 1));
    EXPECT_EQ(r->localRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(y->position(), Vector3::zero);
    EXPECT_FALSE(yoyo.IsActive());
}

TEST_F(TweenTest, HandleOfARecycledTweenIsInert) {
    auto* t = Make("A");
    Tween first = Tween::Move(t, {1, 0, 0}, 0.1f);
    f.RunFrames(10);
    EXPECT_FALSE(first.IsActive());
    Tween second = Tween::Move(t, {2, 0, 0}, 1.0f);
    EXPECT_EQ(second.id().index, first.id().index);  // the slot came back from the pool
    // Old and new handle share a slot index, so a stale handle must be recognised by more than
    // that; otherwise these calls would stop the second tween.
    first.Kill();
    first.Pause();
    EXPECT_TRUE(second.IsActive());
    EXPECT_TRUE(second.IsPlaying());
    // A default handle refers to no tween: queries give a plain answer and commands do nothing.
    EXPECT_FALSE(Tween().IsActive());
    Tween().Complete();
    EXPECT_EQ(first.ElapsedPercentage(), 0.0f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheTweenGoesOn) {
    auto* t = Make("Thrower");
    int updates = 0;
    Tween tw = Tween::Move(t, {1, 0, 0}, 0.1f)
                   .OnUpdate([&updates] {
                       if (++updates == 1) throw std::runtime_error("bad update");
                   });
    f.RunFrames(10);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "OnUpdate (tween) on 'Thrower': bad update"));
    // 0.1 s gives 6 updates, counting the one that threw, so the exception neither ended the tween
    // nor removed the callback.
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTweenOrSequence) {
    auto* t = Make("A");
    // Declared before the child because its callback captures the sequence by reference. It is
    // assigned below, before the first frame can call that callback.
    Sequence s;
    Tween child = Tween::Move(t, {1, 0, 0}, 0.2f).OnUpdate([&s] { s.Kill(); });
    s = Sequence::Create().Append(child).Append(Tween::Move(t, {2, 0, 0}, 0.2f));
    Tween self;
    self = Tween::Move(Make("B"), {1, 0, 0}, 1).OnUpdate([&self] { self.Kill(); });
    f.RunFrames(3);
    // Killing the sequence from inside its child's update takes the child along as well.
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_FALSE(self.IsActive());
    // New tweens made in a callback start with the next update.
    Tween later;
    Tween::DelayedCall(0, [&] { later = Tween::Move(t, {5, 0, 0}, 1); });
    f.RunFrame();
    EXPECT_TRUE(later.IsActive());
    EXPECT_FALSE(later.HasStarted());
    f.RunFrame();
    EXPECT_TRUE(later.HasStarted());
}

TEST_F(TweenTest, CurveEaseAndMissingTargetsAreHandled) {
    auto* t = Make("A");
    // There and back: the curve ends where it began.
    AnimationCurve curve{Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)};
    // With this curve the tween finishes at the curve's last value, 0, and so at the start
    // position instead of the target position.
    Tween::Move(t, {2, 0, 0}, 1.0f).SetEase(curve);
    f.RunFrames(30);
    EXPECT_NEAR(t->position().x, 2.0f, 1e-4f);
    f.RunFrames(30);
    EXPECT_NEAR(t->position().x, 0.0f, 1e-4f);
    // A missing target gives an inactive handle and a warning, so callers can go on using the
    // handle.
    EXPECT_FALSE(Tween::Move(nullptr, {1, 0, 0}, 1).IsActive());
    EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "Tween::Move: the target transform is missing"));
}

TEST_F(TweenTest, QuitKillsEveryTweenWithoutCallbacks) {
    bool called = false;
    // The delayed call and OnKill set the same flag, so it stays false only if the shutdown runs
    // neither.
    Tween::DelayedCall(5, [&called] { called = true; }).OnKill([&called] { called = true; });
    Tween::Move(Make("A"), {1, 0, 0}, 5);
    f.app().Shutdown();
    EXPECT_EQ(TweenSystem::LiveCount(), 0);
    EXPECT_FALSE(called);
}

namespace {
class Mover : public Component {
public:
    int done = 0;
    void Done() { ++done; }
};
}  // namespace

TEST_F(TweenTest, SteadyCreateAndFinishAllocatesNothingAfterWarmUp) {
    auto* a = Make("A");
    auto* b = Make("B");
    auto* m = a->sceneObject()->AddComponent<Mover>();
    // Built outside the cycle, so that the memory for its keys is not counted.
    const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    const Vector3 points[] = {{1, 0, 0}, {1, 0, 1}, {2, 0, 1}};
    // One cycle calls Done four times: when the move ends, in the sequence's callback, at the
    // sequence's end and in the delayed call. The longest tween lasts 0.05 s and five frames cover
    // 0.083 s, so nothing is left over for the next cycle.
    auto cycle = [&] {
        Tween::Move(a, {1, 0, 0}, 0.05f).SetEase(Ease::OutBack).OnComplete(m, &Mover::Done);
        Tween::PunchScale(b, {0.2f, 0.2f, 0.2f}, 0.05f).OnUpdate([m] { m->transform(); });
        Tween::Path(b, points, 0.05f).SetEase(curve);
        Sequence::Create()
            .Append(Tween::MoveLocal(a, {0, 1, 0}, 0.02f))
            .Join(Tween::Scale(a, {2, 2, 2}, 0.03f))
            .AppendInterval(0.01f)
            .AppendCallback([m] { m->Done(); })
            .OnComplete(m, &Mover::Done);
        Tween::DelayedCall(0.03f, m, &Mover::Done, true);
        f.RunFrames(5);
    };
    // The first cycles may allocate while pools and buffers grow to the size the work needs;
    // counting starts afterwards.
    for (int i = 0; i < 3; ++i) cycle();
    Engine::Testing::AllocScope scope;
    for (int i = 0; i < 50; ++i) cycle();
    EXPECT_EQ(scope.Count(), 0u);
    // 3 warm-up cycles and 50 counted ones, with four calls each, make 212.
    EXPECT_EQ(m->done, 53 * 4);
    EXPECT_EQ(TweenSystem::LiveCount(), 0);
}

TEST_F(TweenTest, NestedSequencesAndYoyoSequences) {
    auto* a = Make("A");
    auto* b = Make("B");
    Journal j;
    Sequence inner = Sequence::Create()
                         .Append(j.Watch(Tween::Move(a, {1, 0, 0}, 0.25f).SetEase(Ease::Linear), "A"))
                         .Append(Tween::Move(a, {1, 1, 0}, 0.25f).SetEase(Ease::Linear));
    Sequence outer = Sequence::Create()
                         .Append(inner)
                         .Append(j.Watch(Tween::Move(b, {2, 0, 0}, 0.5f).SetEase(Ease::Linear), "B"))
                         .SetLoops(2, LoopType::Yoyo);
    // The argument false asks for one loop: the inner sequence's 0.25 + 0.25 and B's 0.5.
    EXPECT_FLOAT_EQ(outer.Duration(false), 1.0f);
    f.RunFrames(45);  // first loop, b half way
    EXPECT_EQ(a->position(), Vector3(1, 1, 0));
    EXPECT_NEAR(b->position().x, 1.0f, 1e-4f);
    f.RunFrames(30);  // back through b's half: b half way back
    EXPECT_NEAR(b->position().x, 1.0f, 1e-3f);
    // At 1.25 s the way back is still within B's part, so the inner sequence has not begun to
    // reverse.
    EXPECT_EQ(a->position(), Vector3(1, 1, 0));
    f.RunFrames(60);  // the way back ends where the first loop began
    EXPECT_FALSE(outer.IsActive());
    EXPECT_EQ(a->position(), Vector3::zero);
    EXPECT_EQ(b->position(), Vector3::zero);
    // Callbacks of the nested child follow the outer time: A ends at 0.25 s, frame 15, and B at
    // 1.0 s, frame 60.
    EXPECT_EQ(j.FrameOf("A complete"), 15);
    EXPECT_EQ(j.FrameOf("B complete"), 60);
    // Going back fires nothing: each started and completed once.
    EXPECT_EQ(j.Count("B start"), 1);
    EXPECT_EQ(j.Count("A complete"), 1);
}

TEST_F(TweenTest, MovingBetweenLanesUpdatesOncePerStep) {
    auto* t = Make("A");
    Tween tw = Tween::Move(t, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    // Each change must take the tween out of its former lane. If it stayed in one, it would
    // advance more than once per frame and pass 0.5 after 30 frames.
    tw.SetUpdate(UpdateMode::PhysicsStep).SetUpdate(UpdateMode::UnscaledFrame).SetUpdate(UpdateMode::Frame);
    f.RunFrames(30);
    EXPECT_NEAR(t->position().x, 0.5f, 1e-4f);
    EXPECT_EQ(Tween::ActiveCount(), 1);
}

TEST_F(TweenTest, EndlessLoopsCompleteAtTheEndOfTheCurrentLoop) {
    auto* t = Make("A");
    int completes = 0;
    Tween tw = Tween::Move(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnComplete([&] { ++completes; });
    f.RunFrames(100);
    EXPECT_TRUE(tw.IsActive());
    // 100 frames are 1.67 s, which holds three full loops of 0.5 s.
    EXPECT_EQ(tw.CompletedLoops(), 3);
    EXPECT_TRUE(std::isinf(tw.Duration()));
    tw.Complete();
    // Finishing a loop does not count as completion: the three loops before left this at 0, and
    // Complete raised it to 1.
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t->position(), Vector3(1, 0, 0));
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenTest, KillingByTargetFromACallbackDuringAnUpdate) {
    auto* t = Make("View");
    int kills = 0;
    Tween::Move(t, {1, 0, 0}, 1).OnKill([&] { ++kills; });
    Tween::Scale(t, {2, 2, 2}, 1).OnKill([&] { ++kills; });
    // Fires on frame 3, while the system is going through its tweens, and removes two of them in
    // the middle of that pass. The call itself has no target, so it is not among those killed and
    // ends on its own.
    Tween::DelayedCall(0.05f, [t] { Tween::KillTweensOf(t); });
    f.RunFrames(5);
    EXPECT_EQ(kills, 2);
    EXPECT_FALSE(Tween::IsTweening(t));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}
