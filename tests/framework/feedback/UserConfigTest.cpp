// Stored settings, the settings view's buttons and the one-time review flag.
#include "engine/sdk/Sdk.h"
#include "engine/ui/Button.h"
#include "framework/feedback/Haptics.h"
#include "framework/feedback/RequestReview.h"
#include "framework/feedback/UserConfig.h"
#include "tests/framework/flow/FlowTestSupport.h"

using namespace Strova;
using FlowTesting::FlowTest;

namespace {
// Checks that settings live in the preferences alone, with the service, the settings asset, the
// menu and the haptics library all following them. Tests change a setting through one of these and
// read it back through another or straight from the store. Restart drops the running engine,
// container and SDK but keeps the preferences, so whatever is still known afterwards must have
// been stored.
class UserConfigTest : public FlowTest {
protected:
    // Fetched on each use, because Restart replaces the container and a kept reference would point
    // into the old one.
    UserConfigService& config() { return *services().GetSingle<UserConfigService>(); }
    // The cast is to a reference, so it throws if the SDK's haptics are of another kind than the
    // local one.
    Engine::LocalHaptics& library() { return dynamic_cast<Engine::LocalHaptics&>(Engine::Sdk::Haptics()); }
    // The next run: a new container and SDK, the same preferences.
    void Restart() {
        Stop();
        Engine::Sdk::ResetAll();
    }
};
}  // namespace

TEST_F(UserConfigTest, AFreshInstallIsUnmutedWithHapticsOnAndSkinZero) {
    EXPECT_FALSE(config().IsMuted());
    EXPECT_TRUE(config().IsHapticsActive());
    EXPECT_EQ(config().SelectedSkinID(), 0);
    EXPECT_FALSE(fresh_.prefs().HasKey("REVIEW_SHOW"));
    // Reading stores nothing.
    EXPECT_TRUE(fresh_.prefs().List().empty());
}

TEST_F(UserConfigTest, FlagsAreStoredAsOneOrZeroAndOnlyAStoredOneReadsTrue) {
    config().SetIsMuted(true);
    config().SetIsHapticsActive(false);
    config().SetSelectedSkinID(7);
    EXPECT_EQ(fresh_.prefs().GetInt("_MUTED_", -1), 1);
    EXPECT_EQ(fresh_.prefs().GetInt("_HAPTICS_", -1), 0);
    EXPECT_EQ(fresh_.prefs().GetInt("_SKIN_", -1), 7);
    EXPECT_TRUE(config().IsMuted());
    EXPECT_FALSE(config().IsHapticsActive());

    // Written behind the service's back: nothing is cached.
    for (int stored : {0, 2, -1}) {
        SCOPED_TRACE(stored);
        fresh_.prefs().SetInt("_MUTED_", stored);
        fresh_.prefs().SetInt("_HAPTICS_", stored);
        EXPECT_FALSE(config().IsMuted());
        EXPECT_FALSE(config().IsHapticsActive());
    }
}

TEST_F(UserConfigTest, TheSettingsAssetWritesTheSameStore) {
    // The asset has no link to the service. The two agree only because both go to the same
    // preferences on each call.
    ConfigServiceSO asset;
    asset.SetIsMute(true);
    EXPECT_TRUE(config().IsMuted());
    config().SetIsMuted(false);
    EXPECT_FALSE(asset.IsMute());
}

TEST_F(UserConfigTest, SwitchingHapticsOffThroughTheAssetSilencesAtOnceAndSurvivesARestart) {
    ConfigServiceSO asset;
    asset.SetIsHapticsActive(false);
    // Storing the flag is not enough for this: the asset's setter also passes the change on to the
    // library.
    EXPECT_FALSE(library().IsActive());
    EXPECT_FALSE(asset.IsHapticsActive());
    EXPECT_EQ(fresh_.prefs().GetInt("_HAPTICS_", -1), 0);

    Restart();
    ASSERT_TRUE(library().IsActive());  // the library itself starts on
    // Getting the service is what brings the stored setting to the fresh library, and it happens
    // before Heavy could play.
    services().GetSingle<Haptics>()->Heavy();
    EXPECT_FALSE(library().IsActive());
    EXPECT_TRUE(library().played().empty());
}

TEST_F(UserConfigTest, TheMenuShowsTheButtonThatWouldChangeEachSetting) {
    struct Case {
        bool muted, hapticsOn;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "muted " << c.muted << " haptics " << c.hapticsOn);
        // Stored before the scene starts, since the menu picks its visible buttons then.
        config().SetIsMuted(c.muted);
        config().SetIsHapticsActive(c.hapticsOn);
        Start([](Engine::Scene& s) {
            auto* menu = s.CreateObject("Menu")->AddComponent<ConfigMenuView>();
            for (auto* pair : {&menu->haptics, &menu->sound}) {
                pair->on = s.CreateObject("On")->AddComponent<Engine::Button>();
                pair->off = s.CreateObject("Off")->AddComponent<Engine::Button>();
            }
        });
        // The menu is created before its buttons, which makes it the scene's first object.
        auto& menu = *engine().scene().objects()[0]->GetComponent<ConfigMenuView>();
        // For haptics on, the visible button is `off`, and the reverse. With {muted false, haptics
        // on} both pairs show `off`; with {muted true, haptics off} both show `on`.
        EXPECT_EQ(menu.haptics.on->sceneObject()->activeSelf(), !c.hapticsOn);
        EXPECT_EQ(menu.haptics.off->sceneObject()->activeSelf(), c.hapticsOn);
        // The sound pair shows the sound-on state: `off` while it plays.
        EXPECT_EQ(menu.sound.on->sceneObject()->activeSelf(), c.muted);
        EXPECT_EQ(menu.sound.off->sceneObject()->activeSelf(), !c.muted);
        Stop();
    }
}

TEST_F(UserConfigTest, TheReviewFlagIsSetOnceWhenTheLevelIsAboveTheMinimum) {
    Start([](Engine::Scene& s) { s.CreateObject("Review")->AddComponent<RequestReviewManager>(); });
    auto& manager = *engine().scene().objects()[0]->GetComponent<RequestReviewManager>();
    ASSERT_EQ(manager.minLevel, 3);
    auto& levels = *services().GetSingle<LevelService>();

    levels.SetCurrentLevel(3);
    // The level must be above the minimum, not equal to it: with a minimum of 3, level 3 stores
    // nothing and level 4 sets the flag.
    manager.Request();
    EXPECT_FALSE(fresh_.prefs().HasKey("REVIEW_SHOW"));
    levels.SetCurrentLevel(4);
    manager.Request();
    EXPECT_EQ(fresh_.prefs().GetInt("REVIEW_SHOW", -1), 1);

    // Once set, later requests leave it; a value other than 0 also counts as set.
    levels.SetCurrentLevel(5);
    fresh_.prefs().SetInt("REVIEW_SHOW", 2);
    manager.Request();
    // The odd value makes a second write visible: had Request stored its flag again, this would
    // read 1.
    EXPECT_EQ(fresh_.prefs().GetInt("REVIEW_SHOW"), 2);
}
