/*
 * Exercises the immediate-mode GUI with scripted pointer input: a component draws a grid, a button
 * and a label in OnGui, frames are run to play the script, and the tests read the component's
 * fields or Gui::drawList(). Script frames count from zero for each script installed, so an event
 * at frame n needs n + 1 frames run. Points are written from the top left, like the GUI
 * rectangles, and flipped to screen coordinates for the script.
 */
#include "engine/ui/Gui.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;

// A one-column grid at (10, 40, 140, 60) from the top left (rows 20 px high)
// and a button under it, like a weight picker.
struct Menu : Component {
    std::vector<std::string> rows{"Light", "Medium", "Heavy"};
    int selected = 0;
    int resets = 0;
    bool showReset = true;
    void OnGui() override {
        // The current index goes in and the index after this frame's input comes out; storing it
        // back carries a choice over to the next frame.
        selected = Gui::SelectionGrid(Rect(10, 40, 140, 60), selected, rows, 1);
        if (showReset && Gui::Button(Rect(10, 110, 70, 20), "RESET")) ++resets;
        Gui::Label(Rect(200, 10, 200, 20), "Pick one");
    }
};

class GuiTest : public ::testing::Test {
protected:
    EngineFixture f;
    Menu* menu = nullptr;
    void SetUp() override { menu = f.scene().CreateObject("Menu")->AddComponent<Menu>(); }
    // Top-left GUI point to a screen point.
    static Vector2 At(float x, float y) { return {x, static_cast<float>(Screen::height()) - y}; }
    void Play(std::unique_ptr<ScriptedInputProvider> script, int frames) {
        Input::SetProvider(std::move(script));
        f.RunFrames(frames);
    }
};

TEST_F(GuiTest, SelectionGridReturnsTheClickedRow) {
    auto script = std::make_unique<ScriptedInputProvider>();
    script->Click(1, At(80, 75));  // second row (60..80)
    Play(std::move(script), 3);
    EXPECT_EQ(menu->selected, 1);
    auto next = std::make_unique<ScriptedInputProvider>();
    next->Click(1, At(149, 99));  // last pixel of the third row
    Play(std::move(next), 3);
    EXPECT_EQ(menu->selected, 2);
    EXPECT_EQ(menu->resets, 0);
}

TEST_F(GuiTest, APressMovedToAnotherControlSelectsNothing) {
    auto script = std::make_unique<ScriptedInputProvider>();
    // Press in row 0, release in row 2: selecting on release alone would give 2. The second
    // gesture presses row 2 and lets go outside the grid, so selecting on press alone would give 2
    // as well.
    script->PointerDown(1, At(80, 45)).PointerMove(2, At(80, 95)).PointerUp(3, At(80, 95));
    script->PointerDown(4, At(80, 95)).PointerUp(5, At(300, 300));
    Play(std::move(script), 7);
    EXPECT_EQ(menu->selected, 0);
}

TEST_F(GuiTest, AButtonHeldOverFramesClicksOnRelease) {
    auto script = std::make_unique<ScriptedInputProvider>();
    script->PointerDown(1, At(20, 115)).PointerUp(4, At(75, 125));
    Input::SetProvider(std::move(script));
    // Four frames play script frames 0 to 3, so the button is still held here; the fifth frame
    // brings the release, at another point inside the same button.
    f.RunFrames(4);
    EXPECT_EQ(menu->resets, 0);
    const auto list = Gui::drawList();
    ASSERT_EQ(list.size(), 5u);  // three cells, the button, the label
    EXPECT_TRUE(list[0].active);  // the chosen cell
    EXPECT_TRUE(list[3].active);  // the pressed button
    EXPECT_EQ(list[3].text, "RESET");
    EXPECT_EQ(list[4].kind, Gui::DrawKind::Label);
    f.RunFrame();
    EXPECT_EQ(menu->resets, 1);
}

TEST_F(GuiTest, StylesComeFromTheCurrentSkinOrTheCall) {
    GuiSkin skin("Big");
    skin.button.fontSize = 30;
    Gui::setSkin(&skin);
    f.RunFrame();
    EXPECT_EQ(Gui::drawList()[3].style.fontSize, 30);
    EXPECT_EQ(Gui::drawList()[4].style.background, Color::clear);  // labels have none
    // A null skin brings the default one back, and it must be set before the local skin goes out
    // of scope.
    Gui::setSkin(nullptr);
    f.RunFrame();
    EXPECT_EQ(Gui::drawList()[3].style.fontSize, Gui::defaultSkin().button.fontSize);
}

TEST_F(GuiTest, SteadyFramesWithGuiAndWidgetsAllocateNothing) {
    SceneObject* o = f.scene().CreateObject("Button");
    o->AddComponent<RectTransform>();
    o->AddComponent<Button>();
    Input::SetProvider(std::make_unique<ScriptedInputProvider>());
    // These frames let buffers grow to their working size before counting starts.
    f.RunFrames(3);
    Engine::Testing::AllocScope scope;
    f.RunFrames(3);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
