/*
 * Checks buttons, sliders, pointer raycasts and rectangle layout on a headless engine. Widgets are
 * built in the fixture's scene, a scripted input provider is installed, and running frames
 * delivers its events, counted from frame 0; results are read from listeners, values and screen
 * rectangles. Screen coordinates start at the bottom left, so a larger y is higher up. Expected
 * numbers assume the 1080 x 1920 screen until a test changes the resolution.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;

// A 200 x 80 button in the middle of the 1080 x 1920 screen: x 440..640,
// y 920..1000.
class ButtonTest : public ::testing::Test {
protected:
    EngineFixture f;
    SceneObject* object = nullptr;
    Button* button = nullptr;
    int clicks = 0;

    void SetUp() override {
        object = f.scene().CreateObject("Play");
        object->AddComponent<RectTransform>()->sizeDelta = {200, 80};
        object->AddComponent<Image>();
        button = object->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    // Runs the script for enough frames to play it out.
    void Play(std::unique_ptr<ScriptedInputProvider> script, int frames = 5) {
        // The frame count must be at least the script's last frame plus one: the default of 5
        // plays frames 0 to 4, and a script ending at frame 9 needs 10.
        Input::SetProvider(std::move(script));
        f.RunFrames(frames);
    }
    static std::unique_ptr<ScriptedInputProvider> Script() { return std::make_unique<ScriptedInputProvider>(); }
};

TEST_F(ButtonTest, AScriptedClickInsideClicksOnceAndOneOutsideDoesNot) {
    EXPECT_EQ(button->screenRect(), Rect(440, 920, 200, 80));
    auto script = Script();
    // The left edge belongs to the button and the right edge does not: 440 + 200 = 640 is already
    // outside.
    script->Click(1, {540, 960}).Click(3, {439, 960}).Click(4, {640, 960});
    Play(std::move(script));
    EXPECT_EQ(clicks, 1);  // x 439 and x 640 lie just outside
}

TEST_F(ButtonTest, PressAndReleaseMustBothBeOnTheButton) {
    auto script = Script();
    script->PointerDown(1, {540, 960}).PointerMove(2, {900, 100}).PointerUp(3, {900, 100});  // dragged off
    script->PointerDown(4, {900, 100}).PointerUp(5, {540, 960});                              // dragged on
    // Moving within the button, and a frame with no event at all (8), do not cancel the press.
    // This is the one gesture of the three that counts.
    script->PointerDown(6, {450, 930}).PointerMove(7, {600, 990}).PointerUp(9, {630, 990});  // held, still on
    Play(std::move(script), 10);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, NotInteractableOrInactiveButtonsIgnoreClicksByPointerAndCode) {
    button->interactable = false;
    auto script = Script();
    script->Click(1, {540, 960});
    Play(std::move(script));
    button->Click();
    EXPECT_EQ(clicks, 0);
    button->interactable = true;
    // Shows that a click from code does work once allowed, so the zero above comes from the flag
    // and not from a dead listener.
    button->Click();
    EXPECT_EQ(clicks, 1);
    // The button itself stays interactable, so only the inactive object can be what stops this
    // click.
    object->SetActive(false);
    button->Click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ALabelOnTheButtonPassesTheClickAndAPanelOverItBlocksIt) {
    SceneObject* label = f.scene().CreateObject("Label", object->transform());
    label->AddComponent<RectTransform>()->sizeDelta = {100, 40};
    label->AddComponent<Text>()->raycastTarget = true;  // even when it catches the pointer
    auto first = Script();
    first->Click(1, {540, 960});
    Play(std::move(first));
    EXPECT_EQ(clicks, 1);
    // The raycast reports two things: the element on top, here the label, and the control that
    // receives the click, here the button that is the label's parent.
    EXPECT_EQ(EventSystem::Raycast({540, 960}).element, label->GetComponent<Text>());
    EXPECT_EQ(EventSystem::Raycast({540, 960}).control, button);

    SceneObject* panel = f.scene().CreateObject("Panel");  // a later root draws on top
    panel->AddComponent<RectTransform>()->sizeDelta = {1080, 1920};
    panel->AddComponent<Image>();
    auto second = Script();
    second->Click(1, {540, 960});
    Play(std::move(second));
    EXPECT_EQ(clicks, 1);
    // The panel is a root object with no control on it or above it, so the hit ends there and does
    // not fall through to the button underneath.
    EXPECT_EQ(EventSystem::Raycast({540, 960}).control, nullptr);
}

TEST(Slider, ValueStaysInTheRangeAndChangesNotifyOnce) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // Covers values inside the range and beyond both ends, rounding to the nearest whole number
    // (3.4 to 3, 3.6 to 4), and a range of a single point, where 9 can only become 2.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2.0f, 1.0f},  {0, 1, false, -3.0f, 0.0f},
        {0, 10, true, 3.4f, 3.0f},   {0, 10, true, 3.6f, 4.0f},  {0, 10, true, 12.0f, 10.0f},
        {-5, 5, false, -7.0f, -5.0f}, {2, 2, false, 9.0f, 2.0f},
    };
    EngineFixture f;
    for (const Case& c : cases) {
        auto* slider = f.scene().CreateObject("S")->AddComponent<Slider>();
        std::vector<float> seen;
        slider->onValueChanged.AddListener([&seen](float v) { seen.push_back(v); });
        slider->setMinValue(c.min);
        slider->setMaxValue(c.max);
        slider->setWholeNumbers(c.whole);
        // Setting the limits can move the value and notify, so those calls are dropped and only
        // setValue is counted.
        seen.clear();
        slider->setValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
        slider->setValue(c.set);  // no change, no second notification
        // At most one, not exactly one: the value may already be where the clamp puts it, as in
        // the range 2..2, and then nothing is sent.
        EXPECT_LE(seen.size(), 1u);
        if (!seen.empty()) {
            EXPECT_FLOAT_EQ(seen[0], c.expected);
        }
    }
}

TEST(Slider, ShrinkingTheRangeMovesTheValueAndDraggingSetsIt) {
    EngineFixture f;
    SceneObject* o = f.scene().CreateObject("Zoom");
    o->AddComponent<RectTransform>()->sizeDelta = {400, 40};  // x 340..740
    auto* slider = o->AddComponent<Slider>();
    slider->setMaxValue(10);
    slider->setValue(8);
    // Lies outside the slider's range, so a notification that never came would be noticed. The
    // listener is added after the first two setters and does not hear them.
    float last = -1;
    slider->onValueChanged.AddListener([&last](float v) { last = v; });
    slider->setMaxValue(5);
    EXPECT_FLOAT_EQ(slider->value(), 5);
    EXPECT_FLOAT_EQ(last, 5);

    auto script = std::make_unique<ScriptedInputProvider>();
    // The value follows the pointer's share of the width times the maximum of 5: (440 - 340) / 400
    // = 0.25 gives 1.25, and (640 - 340) / 400 = 0.75 gives 3.75. At x 2000 the share is held at
    // 1. The press alone already sets the value, before any move.
    script->PointerDown(1, {440, 960}).PointerMove(2, {640, 960}).PointerMove(3, {2000, 960}).PointerUp(4, {2000, 960});
    Input::SetProvider(std::move(script));
    f.RunFrames(2);
    EXPECT_FLOAT_EQ(slider->value(), 1.25f);  // a quarter of the way
    f.RunFrame();
    EXPECT_FLOAT_EQ(slider->value(), 3.75f);
    f.RunFrames(2);
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);  // dragged past the end
}

TEST(RectTransform, AnchorsPlaceAndStretchAndFollowTheScreenSize) {
    EngineFixture f;
    SceneObject* corner = f.scene().CreateObject("Corner");
    auto* rt = corner->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->pivot = {1, 1};
    rt->sizeDelta = {100, 50};
    rt->setAnchoredPosition({-10, -20});
    // The pivot point sits at (1080 - 10, 1920 - 20) = (1070, 1900); taking off the size gives
    // (970, 1850).
    EXPECT_EQ(rt->screenRect(), Rect(970, 1850, 100, 50));

    SceneObject* bar = f.scene().CreateObject("Bar", corner->transform());
    auto* stretched = bar->AddComponent<RectTransform>();
    // Spans the parent's full width and lower half, 100 x 25. The size delta is added to that
    // span, so the width is 100 - 20 = 80, and the left edge is 970 + 10 = 980.
    stretched->SetAnchors({0, 0}, {1, 0.5f});
    stretched->sizeDelta = {-20, 0};  // 10 px in from each side
    stretched->pivot = {0, 0};
    stretched->setAnchoredPosition({10, 0});
    EXPECT_EQ(stretched->screenRect(), Rect(980, 1850, 80, 25));

    corner->transform()->setLocalScale({2, 2, 1});  // a punch scale grows it around the pivot
    // The pivot stays at (1070, 1900) while the size doubles: 1070 - 200 = 870 and 1900 - 100 =
    // 1800.
    EXPECT_EQ(rt->screenRect(), Rect(870, 1800, 200, 100));
    corner->transform()->setLocalScale({1, 1, 1});

    Screen::SetResolution(720, 1280, true);
    f.RunFrame();
    // The same offsets from the new corner: 720 - 10 - 100 = 610 and 1280 - 20 - 50 = 1210. The
    // child moves along with its parent.
    EXPECT_EQ(rt->screenRect(), Rect(610, 1210, 100, 50));
    EXPECT_EQ(stretched->screenRect(), Rect(620, 1210, 80, 25));
    EXPECT_EQ(rt->anchoredPosition(), Vector2(-10, -20));
}

}  // namespace
