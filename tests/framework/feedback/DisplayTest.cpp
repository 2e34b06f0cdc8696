// Display set-up on creation (quality, frame rate, resolution) and the
// scrolling texture.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "framework/feedback/DisplaySetup.h"
#include "framework/feedback/TextureScroll.h"
#include "tests/support/EngineFixture.h"

using namespace Strova;
using Engine::QualitySettings;
using Engine::Screen;

namespace {

// Places one display component at a time in a fixture scene and reads back the engine settings or
// the material it changed. Quality level, resolution, time scale and the QualitySetted flag are
// shared by the whole process, so the tests set them before each case and put some back at the
// end. Components that act on creation get their fields while their object is inactive; Add is for
// those that need no fields or read them frame by frame.
class DisplayTest : public ::testing::Test {
protected:
    template <class T>
    T* Add() {
        return f_.scene().CreateObject("Display")->AddComponent<T>();
    }
    Engine::Testing::EngineFixture f_;
};

TEST_F(DisplayTest, QualityFollowsGraphicsMemoryOncePerRun) {
    // Must differ from 0 and 1, the levels the helper picks, so that an untouched setting can be
    // recognised.
    constexpr int kConfigured = 3;
    struct Case {
        int megabytes, level;
    };
    // The cases sit on both sides of each limit: up to 512 gives level 0, 513 to 1023 gives 1, and
    // from 1024 on the configured level stays.
    for (Case c : {Case{256, 0}, Case{512, 0}, Case{513, 1}, Case{1023, 1}, Case{1024, kConfigured},
                   Case{4096, kConfigured}}) {
        SCOPED_TRACE(c.megabytes);
        // The flag is static and still set from the previous case; without clearing it the new
        // helper would do nothing.
        QualityHelper::QualitySetted = false;
        QualitySettings::SetQualityLevel(kConfigured);
        Engine::SystemInfo::SetGraphicsMemorySize(c.megabytes);
        Add<QualityHelper>();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
        EXPECT_TRUE(QualityHelper::QualitySetted);
        // A later scene's helper changes nothing for the rest of the run.
        QualitySettings::SetQualityLevel(kConfigured);
        // 256 would bring the level down to 0 if the second helper acted.
        Engine::SystemInfo::SetGraphicsMemorySize(256);
        Add<QualityHelper>();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), kConfigured);
    }
    QualityHelper::QualitySetted = false;
}

TEST_F(DisplayTest, ResolutionIsAFloorOfTheScreenSizeOnlyWithTheAndroidSet) {
    struct Case {
        bool androidUse, iosUse;
        float fraction;
        int width, height;  // from 1080 x 2400
    };
    // Fractions are cut off: 0.333 of 1080 is 359.64 and becomes 359. 0.7f lies just under 0.7, so
    // 756 comes out only if the product is rounded to float before the floor; in double it would
    // give 755.
    for (Case c : {Case{true, false, 0.75f, 810, 1800}, Case{true, false, 0.7f, 756, 1680},
                   Case{true, false, 0.333f, 359, 799}, Case{false, true, 0.5f, 1080, 2400}}) {
        SCOPED_TRACE(c.fraction);
        // Starts each case from full size, as the previous case's result would otherwise be scaled
        // again.
        Screen::SetResolution(1080, 2400, false);
        auto* o = f_.scene().CreateObject("Lazy");
        o->SetActive(false);  // creation waits until it is active, so the fields are set first
        auto* r = o->AddComponent<SetResolution>();
        r->androidResolutionSet = {c.androidUse, c.fraction};
        r->iosResolutionSet = {c.iosUse, c.fraction};
        o->SetActive(true);
        EXPECT_EQ(Screen::width(), c.width);
        EXPECT_EQ(Screen::height(), c.height);
        // Applying the Android set also turns full screen on; the iOS case keeps the false passed
        // above.
        EXPECT_EQ(Screen::fullScreen(), c.androidUse);
    }
}

TEST_F(DisplayTest, TheFrameRateTargetSetsTheLengthOfTheNextFrame) {
    auto* o = f_.scene().CreateObject("Rate");
    o->SetActive(false);
    o->AddComponent<SetFramerateTarget>()->frameTarget = 30;
    o->SetActive(true);
    EXPECT_EQ(Engine::Time::targetFrameRate(), 30);
    f_.RunFrame();
    EXPECT_NEAR(Engine::Time::unscaledDeltaTime(), 1.0 / 30, 1e-6);
}

TEST_F(DisplayTest, TheTextureScrollsWithGameTimeAndIsNeverWrapped) {
    struct Case {
        float velocity, timeScale, offsetAfterOneSecond;
    };
    // The offset is velocity times scaled time: 3 at half speed gives 1.5. The plain 3 would read
    // 0 if whole turns were wrapped away.
    for (Case c : {Case{0.5f, 1, 0.5f}, Case{3, 1, 3}, Case{3, 0.5f, 1.5f}, Case{-2, 1, -2}}) {
        SCOPED_TRACE(c.velocity);
        Engine::Time::setTimeScale(c.timeScale);
        auto* material = Engine::Assets::Create<Engine::Material>("Belt");
        auto* scroll = Add<TextureOffsetMoving>();
        scroll->material = material;
        scroll->velocity = c.velocity;
        f_.RunFrames(60);
        EXPECT_NEAR(scroll->offset.x, c.offsetAfterOneSecond, 1e-3);
        EXPECT_EQ(scroll->offset.y, 0.0f);
        EXPECT_EQ(material->GetTextureOffset(Engine::Material::kMainTexture), scroll->offset);
        // Removes the scroller so that it does not keep running during the next case.
        Engine::Lifecycle::DestroyImmediate(scroll->sceneObject());
    }
    Engine::Time::setTimeScale(1);
}

}  // namespace
