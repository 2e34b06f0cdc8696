// The window path (events, F1, the field editor drawn over the game) run on
// SDL's off-screen driver, which takes the place of a display here.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistration.h"
#include "engine/render/Screen.h"
#include "engine/viewer/FieldEditor.h"
#include "engine/viewer/Viewer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/DriverLeaks.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;

// Pushes hand-made SDL events into SDL's queue, runs engine frames that are each followed by the
// viewer's AfterFrame, and then checks Input, Screen and the captured pixels. SetUp opens the
// viewer and begins it on the fixture's application before a test body runs. The scene holds a
// single camera that clears to black, so any other colour in a capture was drawn over the game.
constexpr int kW = 320, kH = 240;

class ViewerWindowTest : public ::testing::Test {
protected:
    StrovaTest::DriverLeaksIgnored driverLeaks;  // first: it outlives the viewer
    EngineFixture f;
    // The options come from a lambda called on the spot, since a member initialiser has no room
    // for statements. Being declared after f, the viewer is destroyed before the application it
    // was begun on.
    Viewer viewer{[] {
        ViewerOptions o;
        o.width = kW;
        o.height = kH;
        o.liveReload = false;
        o.status = [] { return std::string("state PLAYING"); };
        return o;
    }()};

    void SetUp() override {
        // Must come before Open, because SDL reads this variable when its video part starts. The 1
        // replaces a value already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RegisterCoreTypes(TypeRegistry::Global());
        RegisterRenderTypes(TypeRegistry::Global());
        std::string error;
        ASSERT_TRUE(viewer.Open(error)) << error;
        viewer.Begin(f.app());
        f.scene().CreateObject("Camera")->AddComponent<Camera>()->backgroundColor = Color::black;
    }
    void Frame(int n) {
        for (int i = 0; i < n; ++i) {
            f.RunFrame();
            viewer.AfterFrame(f.app(), Time::frameCount());
        }
    }
    // Pixels of the top-left quarter that are not the black background.
    int Covered() {
        std::vector<uint8_t> rgba;
        std::string error;
        EXPECT_TRUE(viewer.Capture(rgba, error)) << error;
        int n = 0;
        for (int y = 0; y < kH / 2; ++y)
            for (int x = 0; x < kW / 2; ++x) {
                // Rows follow each other without gaps, four bytes to a pixel: x = 1, y = 1 gives
                // (320 + 1) * 4 = byte 1284.
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
                // Alpha is left out, so an opaque black pixel still counts as background.
                n += (p[0] | p[1] | p[2]) != 0;
            }
        return n;
    }
    // SDL copies the event into its queue, so the local may go. Nothing sees the key until a later
    // Frame.
    static void Push(Uint32 type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
};

TEST_F(ViewerWindowTest, TheWindowIsTheScreenAndF1ShowsTheInspectorWithoutReachingTheGame) {
    EXPECT_EQ(Screen::width(), kW);
    EXPECT_EQ(Screen::height(), kH);
    ASSERT_NE(viewer.inspector(), nullptr);
    Frame(2);
    EXPECT_EQ(Covered(), 0);

    Push(SDL_KEYDOWN, SDLK_F1);
    Push(SDL_KEYUP, SDLK_F1);
    Frame(2);
    EXPECT_TRUE(viewer.inspector()->visible());
    viewer.inspector()->Select(f.scene().objects().front().get());
    Frame(1);
    // 320 * 240 / 16 is 4800, a quarter of the 19200 pixels that Covered looks at.
    EXPECT_GT(Covered(), kW * kH / 16);  // a window over a good part of the corner
    EXPECT_FALSE(Input::GetKey(KeyCode::F1));

    // Other keys reach the game.
    Push(SDL_KEYDOWN, SDLK_SPACE);
    Frame(2);
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));

    // No key-up follows this time, and the inspector still hides: the press toggles it, not the
    // release.
    Push(SDL_KEYDOWN, SDLK_F1);
    Frame(2);
    EXPECT_FALSE(viewer.inspector()->visible());
    EXPECT_EQ(Covered(), 0);
}

TEST_F(ViewerWindowTest, MouseAndFingersArePixelsFromTheBottomLeft) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    Frame(2);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // SDL counts y downwards from the top, so 20 becomes 240 - 20 = 220.
    EXPECT_EQ(Input::mousePosition(), Vector3(10, kH - 20, 0));
    // Only the type changes; button and position stay as they were filled in for the press.
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    Frame(2);
    EXPECT_FALSE(Input::GetMouseButton(0));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    Frame(2);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 1);
    // SDL gives finger positions as fractions of the window from the top left: 0.5 * 320 = 160
    // across, and (1 - 0.25) * 240 = 180 up.
    EXPECT_EQ(Input::mousePosition(), Vector3(kW * 0.5f, kH * 0.75f, 0));
    finger.type = SDL_FINGERUP;
    SDL_PushEvent(&finger);
    Frame(2);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
