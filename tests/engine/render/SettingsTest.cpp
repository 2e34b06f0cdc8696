/*
 * Checks the global settings for screen, quality, fog and graphics memory, and two components, a
 * line and a particle effect. The settings are reached through static functions, so their state is
 * shared by the whole process, and each new EngineFixture must bring back the defaults. Most bad
 * input leaves the old value in place, while a quality level out of range is clamped.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;

TEST(Screen, StartsAtTheProjectSizeAndRefusesNonPositiveSizes) {
    EngineFixture f;
    EXPECT_EQ(Screen::width(), f.app().project().screenWidth);
    EXPECT_EQ(Screen::height(), f.app().project().screenHeight);
    Screen::SetResolution(810, 1800, true);
    EXPECT_EQ(Screen::width(), 810);
    EXPECT_EQ(Screen::height(), 1800);
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetResolution(0, 100, false);
    // The refused call changes nothing, not even the height, which was valid by itself.
    EXPECT_EQ(Screen::width(), 810);
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "Screen.SetResolution: 0 x 100"));
}

TEST(Settings, QualityLevelsClampAndEverythingResetsWithTheNextRun) {
    {
        // The inner block ends this run before the next fixture is built.
        EngineFixture f;
        EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(QualitySettings::names().size()) - 1);
        QualitySettings::SetQualityLevel(1);
        EXPECT_EQ(QualitySettings::currentName(), "Low");
        QualitySettings::SetQualityLevel(99);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), static_cast<int>(QualitySettings::names().size()) - 1);
        EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "level 99 is outside"));
        QualitySettings::SetNames({"Fast", "Pretty"});
        // The level was the last of the old names; with two names left it has to come down to
        // index 1.
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);

        SystemInfo::SetGraphicsMemorySize(512);
        RenderSettings::setFog(true);
        RenderSettings::setFogStartDistance(10);
        RenderSettings::setFogEndDistance(80);
        Screen::SetResolution(100, 200, false);
        EXPECT_EQ(SystemInfo::graphicsMemorySize(), 512);
    }
    EngineFixture next;
    EXPECT_EQ(QualitySettings::names().size(), 6u);
    EXPECT_EQ(SystemInfo::graphicsMemorySize(), SystemInfo::kDefaultGraphicsMemorySize);
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogMode(), FogMode::Linear);
    EXPECT_EQ(Screen::width(), next.app().project().screenWidth);
}

TEST(LineRenderer, RefusesIndicesOutsideThePointCount) {
    EngineFixture f;
    auto* line = f.scene().CreateObject("Line")->AddComponent<LineRenderer>();
    line->setPositionCount(2);
    line->SetPosition(1, {1, 2, 3});
    // With two points the valid indices are 0 and 1.
    line->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    EXPECT_TRUE(f.log().Contains(LogLevel::Error, "LineRenderer.SetPosition on 'Line': index 2 is outside 0..1"));
    line->setPositionCount(3);  // grows with points at the origin, keeps the others
    EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
    EXPECT_EQ(line->GetPosition(2), Vector3::zero);
    // A negative count is refused, and the three points stay.
    line->setPositionCount(-1);
    EXPECT_EQ(line->positionCount(), 3);
}

TEST(ParticleEffect, PlaysForItsDurationInGameTime) {
    EngineFixture f;
    auto* fx = f.scene().CreateObject("Dust")->AddComponent<ParticleEffect>();
    EXPECT_TRUE(fx->isPlaying());  // plays on enable by default
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    fx->duration = 0.5f;
    fx->Play();
    // The effect has used 20/60 s of its 0.5 s.
    f.RunFrames(20);  // 1/3 s
    EXPECT_TRUE(fx->isPlaying());
    Time::setTimeScale(0.0f);  // paused game time: the effect waits
    // Another 30 frames would end the effect if they counted.
    f.RunFrames(30);
    EXPECT_TRUE(fx->isPlaying());
    Time::setTimeScale(1.0f);
    // 20 + 11 = 31 counted frames are about 0.517 s, just past the duration.
    f.RunFrames(11);
    EXPECT_FALSE(fx->isPlaying());

    fx->loop = true;
    fx->Play();
    // Two seconds, four times the duration, so only looping can keep it playing.
    f.RunFrames(120);
    EXPECT_TRUE(fx->isPlaying());
}

}  // namespace
