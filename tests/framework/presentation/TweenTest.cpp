// Tween components: which library tweens they build, in which order, and
// which events fire.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/Tweens.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using Engine::Vector3;

namespace {
// Builds tween components in a bare scene, plays them for a set number of frames and checks
// positions, scales, rotations and event order. Mover sets up a target with its path, Trace hooks
// a tween's events, and RunSeconds advances the engine between checks. Trace and TimeOf share two
// parallel lists, so a test that repeats its setup must clear both together. Events are compared
// as names in firing order, with their times looked up by name.
class TweenTest : public ::testing::Test {
protected:
    // The time scale is global, so it is put back here even when a test that changed it ends early
    // on a failed assertion.
    ~TweenTest() override { Engine::Time::setTimeScale(1); }

    Engine::Transform* At(const std::string& name, Vector3 position) {
        Engine::Transform* t = f.scene().CreateObject(name)->transform();
        t->setPosition(position);
        return t;
    }
    // The target starts at the origin and the path points are scene objects of their own, named by
    // index: "m" gives the target "m" and the points "m0", "m1" and so on.
    MoveToTween* Mover(const std::string& name, float duration, std::vector<Vector3> points) {
        auto* m = f.scene().CreateObject(name + " tween")->AddComponent<MoveToTween>();
        m->duration = duration;
        m->target = At(name, Vector3::zero);
        for (size_t i = 0; i < points.size(); ++i) m->path.emplace_back(At(name + std::to_string(i), points[i]));
        return m;
    }
    // Records "<name>+" at start and "<name>-" at completion.
    void Trace(ATween* t, const std::string& name) {
        // One push to each list keeps them in step: times[i] belongs to trace[i].
        t->onStart.AddListener([this, name] { trace.push_back(name + "+"); times.push_back(Engine::Time::time()); });
        t->onComplete.AddListener([this, name] { trace.push_back(name + "-"); times.push_back(Engine::Time::time()); });
    }
    // Finds the first entry of that name. A missing one fails the test without ending it, and the
    // -1 only lets the caller go on.
    float TimeOf(const std::string& item) const {
        for (size_t i = 0; i < trace.size(); ++i)
            if (trace[i] == item) return times[i];
        ADD_FAILURE() << item << " never happened";
        return -1;
    }
    // Rounds up to whole frames at 60 a second and adds two, so a tween of exactly that length has
    // finished: 0.5 s becomes 30 + 2 = 32 frames. Checks in mid-flight must allow for the extra
    // 0.03 s of each call.
    void RunSeconds(float seconds) { f.RunFrames(static_cast<int>(std::ceil(seconds * 60.0f)) + 2); }

    Engine::Testing::EngineFixture f;
    std::vector<std::string> trace;
    std::vector<float> times;
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(TweenTest, StopLeavesTheTargetWhereItIsAndAStoppedTweenNeverPlaysAgain) {
    MoveToTween* m = Mover("m", 1.0f, {{10, 0, 0}});
    Trace(m, "m");
    m->Play();
    RunSeconds(0.5f);
    m->Stop();
    // A copy, so that the later comparison is with the place at the time of the stop.
    const Vector3 stoppedAt = m->target->position();
    // The wide range shows only that the stop fell in mid-flight, whatever the easing.
    EXPECT_GT(stoppedAt.x, 1.0f);
    EXPECT_LT(stoppedAt.x, 9.0f);
    RunSeconds(1.0f);
    m->Play();
    RunSeconds(1.5f);
    // No "m-": stopping is not completing. No second "m+" either, since the later Play did not
    // start it.
    EXPECT_EQ(trace, (std::vector<std::string>{"m+"}));
    EXPECT_EQ(m->target->position(), stoppedAt);
    EXPECT_FALSE(m->tween.IsActive());
}

TEST_F(TweenTest, AppendAfterAJoinWaitsForBothToFinish) {
    struct Case {
        float a, b;
    };
    // The joined step is once the longer and once the shorter one, so waiting for just the first
    // or just the latest step would fail one of the cases.
    for (Case c : {Case{0.5f, 1.0f}, Case{1.0f, 0.5f}}) {
        SCOPED_TRACE(c.a);
        trace.clear();
        times.clear();
        auto* seq = f.scene().CreateObject("seq")->AddComponent<TweenSequence>();
        MoveToTween* a = Mover("a", c.a, {{1, 0, 0}});
        MoveToTween* b = Mover("b", c.b, {{0, 1, 0}});
        MoveToTween* last = Mover("c", 0.5f, {{0, 0, 1}});
        seq->steps = {{a, JoinMethod::APPEND}, {b, JoinMethod::JOIN}, {last, JoinMethod::APPEND}};
        // The first entry spells out the pair type, which the other braced entries then take on.
        for (auto [t, name] : {std::pair<ATween*, const char*>{seq, "seq"}, {a, "a"}, {b, "b"}, {last, "c"}})
            Trace(t, name);
        seq->Play();
        RunSeconds(2.0f);
        // Four tweens with a start and a completion each. It is an ASSERT because front() and
        // back() below need entries.
        ASSERT_EQ(trace.size(), 8u);
        EXPECT_EQ(trace.front(), "seq+");
        EXPECT_EQ(trace.back(), "seq-");
        EXPECT_FLOAT_EQ(TimeOf("a+"), TimeOf("b+"));
        const float both = std::max(TimeOf("a-"), TimeOf("b-"));
        EXPECT_GE(TimeOf("c+"), both);
        // With 0.5 s and 1.0 s the last step must start 1.0 s after the first two, give or take
        // one and a half frames.
        EXPECT_NEAR(TimeOf("c+") - TimeOf("a+"), std::max(c.a, c.b), 1.5f / 60);
        ExpectNear(last->target->position(), {0, 0, 1});
    }
}

TEST_F(TweenTest, InsideASequenceADelayStepFiresNothingAndItsStoppedFlagIsIgnored) {
    auto* seq = f.scene().CreateObject("seq")->AddComponent<TweenSequence>();
    auto* wait = f.scene().CreateObject("wait")->AddComponent<DelayTween>();
    wait->duration = 0.5f;
    // Stop would keep this delay from playing by itself; as a step it still takes its 0.5 s, as
    // the last check shows.
    wait->Stop();
    MoveToTween* m = Mover("m", 0.25f, {{1, 0, 0}});
    seq->steps = {{wait, JoinMethod::APPEND}, {m, JoinMethod::APPEND}};
    Trace(seq, "seq");
    Trace(wait, "wait");
    Trace(m, "m");
    seq->Play();
    RunSeconds(1.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"seq+", "m+", "m-", "seq-"}));
    EXPECT_NEAR(TimeOf("m+") - TimeOf("seq+"), 0.5f, 1.5f / 60);
}

TEST_F(TweenTest, APlayedDelayRunsInRealTimeAndFiresItsOwnEvents) {
    auto* wait = f.scene().CreateObject("wait")->AddComponent<DelayTween>();
    wait->duration = 0.5f;
    Trace(wait, "wait");
    // At scale 0 a tween on scaled time would not advance, so the completion below proves that the
    // delay ignores the scale.
    Engine::Time::setTimeScale(0);
    wait->Play();
    RunSeconds(0.6f);
    EXPECT_EQ(trace, (std::vector<std::string>{"wait+", "wait-"}));
}

TEST_F(TweenTest, FixedAxesKeepTheTargetsOwnCoordinate) {
    MoveToTween* m = Mover("m", 0.5f, {{0, 0, 0}, {2, 5, 1}, {4, 10, 2}});
    // The height of 3 lies on none of the path points, whose heights are 0, 5 and 10, so following
    // the path in y would show.
    m->target->setPosition({-1, 3, 0});
    m->fixedY = true;
    std::vector<float> heights;
    m->Play();
    // 40 frames are 0.67 s, past the end of the tween. Heights are taken every frame because a
    // detour in between would not show in the final position.
    for (int i = 0; i < 40; ++i) {
        f.RunFrame();
        heights.push_back(m->target->position().y);
    }
    for (float y : heights) EXPECT_FLOAT_EQ(y, 3.0f);
    ExpectNear(m->target->position(), {4, 3, 2});
}

TEST_F(TweenTest, StartOnFirstPointSnapsBeforeOnStartInTheChosenSpace) {
    for (bool local : {false, true}) {
        SCOPED_TRACE(local);
        MoveToTween* m = Mover("m", 0.5f, {{5, 0, 0}, {5, 0, 4}});
        Engine::Transform* parent = At("parent", {100, 0, 0});
        m->target->SetParent(parent, false);  // target local (0,0,0): world (100,0,0)
        // The same point (5,0,0) means two places: in world space the target goes there, in local
        // space it goes to world (105,0,0) under the parent at x = 100.
        m->useLocalSpace = local;
        m->startOnFirstPoint = true;
        Vector3 atStart;
        // Reads the position inside the event, so a snap made only after onStart would be caught.
        // The captured locals outlive the tween, which ends within this pass of the loop.
        m->onStart.AddListener([&] { atStart = local ? m->target->localPosition() : m->target->position(); });
        m->Play();
        RunSeconds(0.6f);
        ExpectNear(atStart, {5, 0, 0});
        ExpectNear(local ? m->target->localPosition() : m->target->position(), {5, 0, 4});
    }
}

TEST_F(TweenTest, RotateToLooksAheadAlongThePath) {
    MoveToTween* m = Mover("m", 1.0f, {{0, 0, 10}, {10, 0, 10}});
    m->rotateTo = true;
    m->ease = Engine::Ease::Linear;  // the look-ahead is by time, not by distance
    m->Play();
    // 14 frames, about 0.23 s. The two legs are equally long, so at linear speed the corner comes
    // at 0.5 s.
    RunSeconds(0.2f);  // on the first leg, heading +Z
    ExpectNear(m->target->forward(), {0, 0, 1}, 1e-2f);
    // 26 more frames make 0.67 s in all, well past the corner.
    RunSeconds(0.4f);  // on the second leg, heading +X
    ExpectNear(m->target->forward(), {1, 0, 0}, 1e-2f);
}

TEST_F(TweenTest, RotateToTurnsTheLocalRotationToTheReferencesWorldRotation) {
    auto* r = f.scene().CreateObject("r")->AddComponent<RotateToTween>();
    Engine::Transform* ref = At("ref", Vector3::zero);
    // A quarter turn about Y takes forward from +Z to +X, which is the direction expected at the
    // end.
    ref->setRotation(Engine::Quaternion::Euler({0, 90, 0}));
    r->target = At("target", Vector3::zero);
    r->reference = ref;
    r->duration = 0.25f;
    Trace(r, "r");
    r->Play();
    RunSeconds(0.3f);
    ExpectNear(r->target->forward(), {1, 0, 0}, 1e-3f);
    EXPECT_EQ(trace, (std::vector<std::string>{"r+", "r-"}));
}

TEST_F(TweenTest, MissingReferencesEndPlayWithAnErrorAndLeaveNothingRunning) {
    auto* seq = f.scene().CreateObject("seq")->AddComponent<TweenSequence>();
    MoveToTween* ok = Mover("ok", 0.5f, {{1, 0, 0}});
    // The valid step comes first, so that the failure is met after a step that could already have
    // built its tween.
    seq->steps = {{ok, JoinMethod::APPEND}, {nullptr, JoinMethod::APPEND}};
    const int before = Engine::Tween::ActiveCount();
    EXPECT_THROW(seq->Play(), Engine::MissingReferenceError);
    // The count is back to what it was before Play, so nothing built for the valid step is left
    // running.
    EXPECT_EQ(Engine::Tween::ActiveCount(), before);

    // A sequence that holds itself is refused instead of recursing.
    seq->steps = {{seq, JoinMethod::APPEND}};
    EXPECT_THROW(seq->Play(), std::runtime_error);
    // A refused Play must not leave the sequence marked as being built: with sound steps it plays
    // again.
    seq->steps = {{ok, JoinMethod::APPEND}};
    EXPECT_NO_THROW(seq->Play());

    MoveToTween* lost = Mover("lost", 0.5f, {{1, 0, 0}});
    lost->target = nullptr;
    EXPECT_THROW(lost->Play(), Engine::MissingReferenceError);
}

TEST_F(TweenTest, BumpScaleRestoresTheScaleExactlyThenInvokesOnCompleted) {
    auto* bump = f.scene().CreateObject("bump")->AddComponent<BumpScaleTween>();
    bump->target = At("t", Vector3::zero);
    // Uneven fractions compared exactly: adding and subtracting the bump could leave a rounding
    // error, so the original scale has to be put back as it was.
    bump->target->setLocalScale({0.3f, 0.7f, 1.1f});
    bump->bumpScale = {0.5f, 0.5f, 0.5f};
    bump->time = 0.3f;
    bump->delay = 0.2f;
    Vector3 atCompleted;
    int completed = 0;
    // Takes the scale at the moment of the call, which shows that it is restored before the
    // listeners run.
    bump->onCompleted.AddListener([&] {
        ++completed;
        atCompleted = bump->target->localScale();
    });
    bump->Play();
    RunSeconds(0.1f);
    EXPECT_EQ(bump->target->localScale(), Vector3(0.3f, 0.7f, 1.1f));  // still in its delay
    // 28 frames so far, about 0.47 s: the delay of 0.2 s is over and the bump is still under way.
    RunSeconds(0.3f);
    EXPECT_NE(bump->target->localScale(), Vector3(0.3f, 0.7f, 1.1f));
    RunSeconds(0.3f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(atCompleted, Vector3(0.3f, 0.7f, 1.1f));
}

TEST_F(TweenTest, BumpScalePlayedAgainWhileRunningFinishesTheFirstAndEndsAtTheOwnScale) {
    auto* bump = f.scene().CreateObject("bump")->AddComponent<BumpScaleTween>();
    bump->target = At("t", Vector3::zero);
    bump->target->setLocalScale({1, 1, 1});
    bump->bumpScale = {0.5f, 0.5f, 0.5f};
    bump->time = 0.3f;
    int completed = 0;
    bump->onCompleted.AddListener([&] { ++completed; });
    bump->Play();
    RunSeconds(0.05f);
    ASSERT_NE(bump->target->localScale(), Vector3(1, 1, 1));  // mid-bump
    // The first run is completed inside this call, with no frame in between. Otherwise the second
    // would take the half-bumped scale for the target's own.
    bump->Play();
    EXPECT_EQ(completed, 1);
    RunSeconds(0.4f);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(bump->target->localScale(), Vector3(1, 1, 1));
}

TEST_F(TweenTest, ScaleFromJumpsToTheScaleAndComesBack) {
    for (bool from : {false, true}) {
        SCOPED_TRACE(from);
        auto* s = f.scene().CreateObject("s")->AddComponent<ScaleTween>();
        s->target = At("t", Vector3::zero);
        s->target->setLocalScale({2, 2, 2});
        s->scale = {4, 4, 4};
        s->time = 0.25f;
        s->from = from;
        int completed = 0;
        s->onCompleted.AddListener([&] { ++completed; });
        s->Play();
        // Checked before any frame runs: with from set, Play itself jumps to 4 and the tween then
        // returns to 2; without it the target starts at its own 2 and ends at 4.
        EXPECT_EQ(s->target->localScale(), from ? Vector3(4, 4, 4) : Vector3(2, 2, 2));
        RunSeconds(0.3f);
        EXPECT_EQ(s->target->localScale(), from ? Vector3(2, 2, 2) : Vector3(4, 4, 4));
        EXPECT_EQ(completed, 1);
    }
}

namespace {
// Adds a coin template, a counter to fly to and a panel holding the CoinsTween. The fixture owns
// the template and hands the component a bare pointer; the coins made become children of the
// panel, which is how the tests find them.
class CoinsTweenTest : public TweenTest {
protected:
    CoinsTweenTest() {
        coinTemplate = std::make_unique<Engine::Template>("Coin");
        coinTemplate->root()->AddComponent<Engine::RectTransform>();
        auto* counter = f.scene().CreateObject("Counter");
        auto* end = counter->AddComponent<Engine::RectTransform>();
        counter->transform()->setPosition({900, 1800, 0});  // after its layout
        auto* panel = f.scene().CreateObject("Panel");
        panel->transform()->setPosition({540, 960, 0});
        coins = panel->AddComponent<CoinsTween>();
        coins->coinTemplate = coinTemplate.get();
        coins->endPoint = end;
    }
    // Returns a snapshot in child order, inactive coins included, so made[0] is the first to pop
    // out.
    std::vector<Engine::SceneObject*> Coins() const {
        std::vector<Engine::SceneObject*> out;
        for (Engine::Transform* c : coins->transform()->children()) out.push_back(c->sceneObject());
        return out;
    }
    std::unique_ptr<Engine::Template> coinTemplate;
    CoinsTween* coins = nullptr;
};
}  // namespace

TEST_F(CoinsTweenTest, CoinsPopOutOneByOneWaitAndFlyToTheCounter) {
    coins->amount = 3;
    coins->Play(Vector3(100, 200, 0));
    auto made = Coins();
    ASSERT_EQ(made.size(), 3u);
    for (auto* c : made) {
        EXPECT_FALSE(c->activeSelf());
        EXPECT_EQ(c->transform()->position(), Vector3(100, 200, 0));
    }
    // Spread: 2 x 0.1 + 0.15 = 0.35 s, pause 0.5 s, flight 0.35 s.
    EXPECT_NEAR(coins->effect.Duration(), 1.2f, 1e-4f);
    // 5 frames, about 0.08 s: the first coin is out, while the third starts only at 2 x 0.1 = 0.2
    // s.
    RunSeconds(0.05f);
    EXPECT_TRUE(made[0]->activeSelf());
    EXPECT_FALSE(made[2]->activeSelf());
    RunSeconds(0.45f);  // 0.5 s: all spread, within the circle around the panel
    for (auto* c : made) {
        EXPECT_TRUE(c->activeSelf());
        EXPECT_EQ(c->transform()->localScale(), Vector3::one);
        // The radius is 0.2 x 1080 = 216, measured from the panel because the coins are its
        // children.
        EXPECT_LE(c->transform()->localPosition().magnitude(), 0.2f * 1080 + 1e-3f);
    }
    RunSeconds(0.75f);
    for (auto* c : made) {
        EXPECT_FALSE(c->activeSelf());
        ExpectNear(c->transform()->position(), {900, 1800, 0});
        EXPECT_EQ(c->transform()->localScale(), Vector3::zero);
    }
    EXPECT_EQ(Coins().size(), 3u);  // they stay, inactive
}

TEST_F(CoinsTweenTest, NoCoinsPlaysOnlyThePause) {
    coins->amount = 0;
    // With an amount of 0 the template is not needed, so a null one must not make Play fail.
    coins->coinTemplate = nullptr;
    coins->Play(Vector3::zero);
    EXPECT_TRUE(Coins().empty());
    // Spread and flight add nothing without coins, which leaves the pause of 0.5 s.
    EXPECT_FLOAT_EQ(coins->effect.Duration(), 0.5f);
    RunSeconds(0.6f);
    EXPECT_FALSE(coins->effect.IsActive());
}
