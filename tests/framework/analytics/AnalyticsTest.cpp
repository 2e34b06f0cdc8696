// What reaches the analytics and social SDKs' outboxes, in order.
#include <climits>

#include "engine/sdk/Sdk.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/economy/Score.h"
#include "framework/flow/FlowListeners.h"
#include "framework/flow/LevelService.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::AnalyticsOutbox;
using FlowTesting::FlowTest;
using FlowTesting::SocialOutbox;
using Lines = std::vector<std::string>;

namespace {
// Runs the analytics facades, commands and end-of-level listeners against SDKs whose calls land in
// text outboxes, and compares whole outboxes so that missing, extra and reordered reports all
// fail. SetUp starts the engine first and then creates the analytics and level assets that Add
// wires into each listener. Score and level are shared state: the listeners take both from
// services and not from arguments. The last tests swap in a social SDK that answers late, to look
// at the time before start-up has finished.
class AnalyticsTest : public FlowTest {
protected:
    void SetUp() override {
        Start(nullptr);
        analytics = Engine::Assets::Create<AnalyticsServiceSO>("Analytics");
        levels = Engine::Assets::Create<LevelServiceSO>("Levels");
    }
    // Works for component types that have both a levelService and an analyticsService field. A
    // test that needs one missing sets it back to null afterwards.
    template <class T>
    T* Add() {
        auto* c = engine().scene().CreateObject(Engine::TypeNameOf<T>())->template AddComponent<T>();
        c->levelService = levels;
        c->analyticsService = analytics;
        return c;
    }
    AnalyticsServiceSO* analytics = nullptr;
    LevelServiceSO* levels = nullptr;
};
}  // namespace

TEST_F(AnalyticsTest, LevelPartsHaveFiveDigits) {
    EXPECT_EQ(FormatLevel(7), "00007");
    EXPECT_EQ(FormatLevel(123), "00123");
    // Five is a minimum width: longer numbers are kept whole, not cut.
    EXPECT_EQ(FormatLevel(1234567), "1234567");
    // The sign stands before five digits.
    EXPECT_EQ(FormatLevel(-7), "-00007");
    EXPECT_EQ(FormatLevel(0), "00000");
    // INT_MIN has no positive counterpart in int, so simply negating the level would overflow
    // here.
    EXPECT_EQ(FormatLevel(INT_MIN), "-2147483648");
}

TEST_F(AnalyticsTest, AWinIsReportedToBothSdksInOrder) {
    analytics->GameStarted(3);
    analytics->GameFinished(3, true, 250.5f);
    // The analytics line carries the score as the whole number 250, while the social event below
    // keeps 250.5.
    EXPECT_EQ(AnalyticsOutbox(), (Lines{"progression start 1.0 00003", "progression complete 1.0 00003 250"}));
    // GameStarted leaves no line of its own here; only the win reaches the social SDK, after its
    // activation.
    EXPECT_EQ(SocialOutbox(), (Lines{"activate_app", "app_event fb_mobile_level_achieved level=3 score=250.5 sum=1.0"}));
}

TEST_F(AnalyticsTest, ALossIsReportedToAnalyticsOnly) {
    analytics->GameFinished(12, false, 99.0f);
    EXPECT_EQ(AnalyticsOutbox(), (Lines{"progression fail 1.0 00012"}));
    EXPECT_EQ(SocialOutbox(), (Lines{"activate_app"}));
}

TEST_F(AnalyticsTest, ScoresBeyondTheIntRangeAreHeldAtItsLimit) {
    // 1e12 does not fit an int, and converting such a float directly is undefined in C++, so it
    // has to be limited first.
    analytics->GameFinished(1, true, 1e12f);
    EXPECT_EQ(AnalyticsOutbox(), (Lines{"progression complete 1.0 00001 2147483647"}));
}

TEST_F(AnalyticsTest, TheRunWideFacadeUsesTheContainersWrappers) {
    auto* facade = services().GetSingle<AnalyticsService>();
    // Compares addresses: the facade must hold the container's own wrappers, not a second pair.
    EXPECT_EQ(facade->ga, services().GetSingle<GameAnalyticsService>());
    EXPECT_EQ(facade->facebook, services().GetSingle<FacebookService>());
    facade->GameFinished(4, true, 10.0f);
    EXPECT_EQ(AnalyticsOutbox(), (Lines{"progression complete 1.0 00004 10"}));
}

TEST_F(AnalyticsTest, TheDesignEventCommandSendsTheApplicationIdAtTheOffsetLevel) {
    auto* command = Engine::Assets::Create<GAPrototypesEventCommandSO>("Design");
    command->_levelService = levels;
    // Added to the current level: 5 - 1 gives the 4.0 in the event.
    command->_levelOffset = -1;
    levels->SetCurrentLevel(5);
    command->Execute();
    EXPECT_EQ(AnalyticsOutbox(), (Lines{"design com.strova.tests 4.0"}));
}

TEST_F(AnalyticsTest, LevelClearReportsThePlayedLevelThenAdvances) {
    // Set once and never reset between the calls, so both wins below report 250.
    services().GetSingle<ScoreService>()->SetScore(250);
    auto* clear = Add<LevelClearListener>();
    auto* over = Add<GameOverListener>();
    levels->SetCurrentLevel(3);
    // Reports level 3 and only then moves to 4. The other order would show 00004 first in the
    // outbox.
    clear->Execute();
    EXPECT_EQ(levels->CurrentLevel(), 4);
    clear->Execute();
    EXPECT_EQ(levels->CurrentLevel(), 5);
    over->Execute();
    EXPECT_EQ(levels->CurrentLevel(), 5);  // a loss replays the level
    EXPECT_EQ(AnalyticsOutbox(), (Lines{"progression complete 1.0 00003 250", "progression complete 1.0 00004 250",
                                        "progression fail 1.0 00005"}));
    EXPECT_EQ(SocialOutbox(), (Lines{"activate_app", "app_event fb_mobile_level_achieved level=3 score=250.0 sum=1.0",
                                     "app_event fb_mobile_level_achieved level=4 score=250.0 sum=1.0"}));
}

TEST_F(AnalyticsTest, EndListenersWithoutTheirReferencesFailBeforeAnyReport) {
    auto* clear = Add<LevelClearListener>();
    // Each listener lacks a different reference, so both fields are covered. The clear listener
    // still has its levels, yet must not advance them.
    clear->analyticsService = nullptr;
    auto* over = Add<GameOverListener>();
    over->levelService = nullptr;
    EXPECT_THROW(clear->Execute(), Engine::MissingReferenceError);
    EXPECT_THROW(over->Execute(), Engine::MissingReferenceError);
    EXPECT_TRUE(AnalyticsOutbox().empty());
    EXPECT_EQ(levels->CurrentLevel(), 1);
}

namespace {
// A social SDK that answers Init only when told to, and records what it got.
class SlowSocial : public Engine::SocialSdk {
public:
    explicit SlowSocial(bool succeeds) : succeeds_(succeeds) {}
    bool IsInitialized() const override { return initialized_; }
    // Only keeps the callback, so the wrapper under test stays in its waiting state until Answer.
    void Init(std::function<void(bool)> onDone) override { pending_ = std::move(onDone); }
    void ActivateApp() override { calls.push_back("activate"); }
    void LogAppEvent(std::string_view name, std::optional<float>, const Engine::AppEventParameters&) override {
        calls.push_back("event " + std::string(name));
    }
    void Answer() {
        // Set before the callback runs, so code inside it that asks IsInitialized already sees the
        // result.
        initialized_ = succeeds_;
        // The exchange empties pending_ before the call, so a second Answer calls nothing, and an
        // Init made from within the callback is not lost.
        if (auto done = std::exchange(pending_, {})) done(initialized_);
    }
    std::vector<std::string> calls;

private:
    bool succeeds_;
    bool initialized_ = false;
    std::function<void(bool)> pending_;
};

// Adds nothing to Component; it only gives the routines below an object to run on.
class RoutineHost : public Engine::Component {};
}  // namespace

TEST_F(AnalyticsTest, TheSocialWrapperLogsItsStartUpAndDropsEventsUntilInitialised) {
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        auto owned = std::make_unique<SlowSocial>(succeeds);
        SlowSocial* social = owned.get();
        // Must precede the wrapper's construction below, so that the wrapper starts up against
        // this SDK.
        Engine::Sdk::SetSocial(std::move(owned));
        log().Clear();
        FacebookService facebook;
        facebook.LevelCompleted(2, 5.0f);  // not initialised yet: dropped silently
        social->Answer();
        facebook.LevelCompleted(2, 5.0f);
        // One event for two LevelCompleted calls: the early one is not kept and sent later. After
        // a failed start neither gets through, nor is there an activation.
        EXPECT_EQ(social->calls, (succeeds ? Lines{"activate", "event fb_mobile_level_achieved"} : Lines{}));
        EXPECT_TRUE(log().Contains(Engine::LogLevel::Info,
                                   succeeds ? "Facebook SDK init OK" : "Failed to Initialize the Facebook SDK"));
        // Dropped events leave no warning, even when start-up failed.
        EXPECT_EQ(log().Count(Engine::LogLevel::Warning), 0u);
    }
}

TEST_F(AnalyticsTest, InitializerRoutinesFinishWhenTheSdksAreReady) {
    auto owned = std::make_unique<SlowSocial>(true);
    SlowSocial* social = owned.get();
    Engine::Sdk::SetSocial(std::move(owned));
    auto* host = engine().scene().CreateObject("Host")->AddComponent<RoutineHost>();
    GameAnalyticsService ga;
    FacebookService facebook;
    const Engine::RoutineId gaRun = host->StartRoutine(ga.Initialize());
    const Engine::RoutineId fbRun = host->StartRoutine(facebook.Initialize());
    engine().RunFrame();
    // The analytics routine is done after a single frame, while the social one has to outlast
    // three more.
    EXPECT_FALSE(Engine::RoutineScheduler::IsRunning(gaRun));
    engine().RunFrames(3);
    EXPECT_TRUE(Engine::RoutineScheduler::IsRunning(fbRun));  // waits for the SDK's answer
    social->Answer();
    // The routine notices the answer only when a frame runs it again, so Answer alone would not
    // end it.
    engine().RunFrame();
    EXPECT_FALSE(Engine::RoutineScheduler::IsRunning(fbRun));
    EXPECT_TRUE(Engine::Sdk::Analytics().IsInitialized());
}
