// The haptics service, its stored switch and its front ends.
#include "engine/sdk/Sdk.h"
#include "framework/feedback/Haptics.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;
using Engine::HapticPattern;

namespace {
// Follows a haptic request from HapticAction through the scene's HapticsManager and the single
// Haptics service to the engine's local library, which records the patterns played. The on/off
// switch is stored under _HAPTICS_ and outlives a run, so Restart ends the run and resets the SDK
// while the stored value stays. Played empties the record as it reads it, so each check sees only
// what was played since the one before.
class HapticsTest : public FlowTest {
protected:
    // The reference cast throws std::bad_cast if the SDK supplies another haptics implementation.
    Engine::LocalHaptics& library() { return dynamic_cast<Engine::LocalHaptics&>(Engine::Sdk::Haptics()); }
    std::vector<HapticPattern> Played() {
        auto out = library().played();
        library().ClearPlayed();
        return out;
    }
    // A scene with a HapticsManager (unless `withManager` is false) and a HapticAction.
    HapticAction& StartWithAction(bool withManager = true) {
        Start([withManager](Engine::Scene& s) {
            auto* o = s.CreateObject("Feedback");
            if (withManager) o->AddComponent<HapticsManager>();
            o->AddComponent<HapticAction>();
        });
        return *engine().scene().objects()[0]->GetComponent<HapticAction>();
    }
    // References from StartWithAction belong to the run that ends here, so a caller has to fetch a
    // new action afterwards.
    void Restart() {
        Stop();
        Engine::Sdk::ResetAll();
    }
};
}  // namespace

TEST_F(HapticsTest, CreatingTheServiceOnAFreshInstallStoresHapticsOn) {
    // The test means something only on an empty store; an entry left behind would hide whether the
    // service wrote its own.
    ASSERT_FALSE(fresh_.prefs().HasKey("_HAPTICS_"));
    services().GetSingle<Haptics>();
    EXPECT_EQ(fresh_.prefs().GetInt("_HAPTICS_", -1), 1);
    EXPECT_TRUE(library().IsActive());
}

TEST_F(HapticsTest, TheSettingsButtonSwitchIsAppliedAtTheNextRunsFirstRequest) {
    auto& action = StartWithAction();
    engine().scene().objects()[0]->AddComponent<SetHapticsActiveAction>()->Execute(false);
    EXPECT_FALSE(library().IsActive());
    EXPECT_EQ(fresh_.prefs().GetInt("_HAPTICS_", -1), 0);
    action.ExecuteHeavy();
    EXPECT_TRUE(Played().empty());

    Restart();
    auto& next = StartWithAction();
    // No request has been made in this run yet, and the library is already off.
    EXPECT_FALSE(library().IsActive());
    next.ExecuteHeavy();
    EXPECT_TRUE(Played().empty());

    engine().scene().objects()[0]->AddComponent<SetHapticsActiveAction>()->Execute(true);
    next.ExecuteHeavy();
    // Just one pattern: the requests made while haptics were off were dropped, not queued for
    // later.
    EXPECT_EQ(Played(), std::vector<HapticPattern>{HapticPattern::Heavy});
    EXPECT_EQ(fresh_.prefs().GetInt("_HAPTICS_"), 1);
}

TEST_F(HapticsTest, EachKindPlaysItsOwnPatternAndOtherKindsPlayNothing) {
    auto& action = StartWithAction();
    // Ties a kind's number to its dedicated method and the pattern both must play.
    struct Case {
        int kind;
        void (HapticAction::*fixed)();
        HapticPattern pattern;
    };
    const Case cases[] = {{0, &HapticAction::ExecuteLight, HapticPattern::Light},
                          {1, &HapticAction::ExecuteMedium, HapticPattern::Medium},
                          {2, &HapticAction::ExecuteHeavy, HapticPattern::Heavy},
                          {3, &HapticAction::ExecuteSuccess, HapticPattern::Success},
                          {4, &HapticAction::ExecuteFailure, HapticPattern::Failure}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto kind = static_cast<HapticType>(c.kind);
        action.Execute(kind);
        (action.*c.fixed)();
        // The int overload, as opposed to the enum one above; both must map the number alike.
        action.Execute(c.kind);
        action.type = kind;
        action.Execute();
        // Four ways in, by enum, by dedicated method, by int and by the type field, so four equal
        // patterns.
        EXPECT_EQ(Played(), std::vector<HapticPattern>(4, c.pattern));
    }
    // 5 is the first number past the last kind and -1 the one before the first; both overloads
    // must ignore them without logging an error.
    for (int outside : {7, 5, -1}) {
        action.Execute(static_cast<HapticType>(outside));
        action.Execute(outside);
    }
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(HapticsTest, ASceneWithoutAManagerStaysStill) {
    // The action reaches the service by way of the manager, so without one the request is dropped
    // quietly.
    StartWithAction(false).ExecuteHeavy();
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(log().Count(Engine::LogLevel::Error), 0u);
}

TEST_F(HapticsTest, TheManagerAndTheAssetShareTheOneService) {
    StartWithAction();
    auto* manager = services().GetFromScene<HapticsManager>();
    auto* asset = Engine::Assets::Create<HapticsServiceSO>("Haptics");
    Haptics* single = services().GetSingle<Haptics>();
    EXPECT_EQ(manager->Haptics(), single);
    EXPECT_EQ(asset->hapticsService, single);
    // The calls alternate between manager and asset, and one record holds all four in call order,
    // so both lead to the same library.
    manager->Success();
    asset->Failure();
    asset->Light();
    manager->Medium();
    EXPECT_EQ(Played(), (std::vector<HapticPattern>{HapticPattern::Success, HapticPattern::Failure,
                                                    HapticPattern::Light, HapticPattern::Medium}));
}
