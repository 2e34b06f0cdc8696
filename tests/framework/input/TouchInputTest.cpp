// The shared touch: samples of a press, the derived values in screen
// fractions, both drivers, and the press, key and cursor components.
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "framework/input/TouchActions.h"
#include "tests/framework/input/InputTestKit.h"

using namespace Strova;
using Engine::Vector2;
using Engine::Vector3;
using InputTesting::ExpectExactly;
using InputTesting::TouchTest;
using State = TouchState::State;

// Follows one press through its whole life, frame by frame. The points are chosen so that each
// step has its own difference: 54 by 96 pixels, then 162 by 192, and 216 by 288 from start to end.
TEST_F(TouchTest, APressHeldOverFramesGivesDownTouchingReleasedThenUpAndTheDeltasFollowIt) {
    auto script = Script();
    script->PointerDown(0, {100, 200}).PointerMove(1, {154, 296}).PointerMove(2, {316, 488}).PointerUp(3, {316, 488});
    Play(std::move(script));

    engine.RunFrame();
    EXPECT_EQ(system->FrameState(), TouchState({100, 200}, State::DOWN));
    // On the first sample the start, last and current positions are the same point, so all
    // differences are zero.
    ExpectExactly(system->ScreenDelta(), 0, 0);
    ExpectExactly(system->Delta(), 0, 0);
    ExpectExactly(system->Direction(), 0, 0);
    ExpectExactly(system->DeltaSinceStartTouch(), 0, 0, 0);

    engine.RunFrame();
    EXPECT_EQ(system->FrameState(), TouchState({154, 296}, State::TOUCHING));
    // From (100, 200) to (154, 296) is 54 by 96 pixels; ScreenDelta divides that by the screen
    // size, while RealDelta leaves it in pixels.
    ExpectExactly(system->ScreenDelta(), 54 / W(), 96 / H());
    ExpectExactly(system->RealDelta(), 54, 96);

    engine.RunFrame();
    EXPECT_EQ(system->FrameState().state, State::TOUCHING);
    // Kept for the release frame, which has to report this same movement again.
    const Vector2 lastMove = system->ScreenDelta();
    ExpectExactly(lastMove, 162 / W(), 192 / H());
    ExpectExactly(system->TouchPosition(), 316, 488);
    ExpectExactly(system->ScreenPosition(), 316 / W(), 488 / H());

    // Nothing moves on release: the last movement is repeated.
    engine.RunFrame();
    EXPECT_EQ(system->FrameState(), TouchState({316, 488}, State::RELEASED));
    ExpectExactly(system->ScreenDelta(), lastMove.x, lastMove.y);
    // Measured from the press at (100, 200), not from the previous frame: 316 - 100 and 488 - 200.
    ExpectExactly(system->DeltaSinceStartTouch(), 216 / W(), 288 / H(), 0);
    ExpectExactly(system->RealDeltaSinceStartTouch(), 216, 288, 0);

    // Up: current and last fall to zero, the start stays.
    for (int frame = 4; frame < 6; ++frame) {
        engine.RunFrame();
        EXPECT_EQ(system->FrameState(), TouchState({316, 488}, State::UP));
        ExpectExactly(system->ScreenDelta(), 0, 0);
        // With the current position at zero and the start still at (100, 200), the difference is
        // the start negated. Code that reads this value while nothing is pressed gets that, not
        // zero, although FrameState still holds the release point.
        ExpectExactly(system->DeltaSinceStartTouch(), -100 / W(), -200 / H(), 0);
        ExpectExactly(system->startMousePosition(), 100, 200);
    }
}

// The click falls in frame 1, so frame 0 is still UP. By frame 2 the pointer is no longer held,
// and the state goes straight back to UP; code that waits for RELEASED does not see such a short
// press.
TEST_F(TouchTest, APressAndReleaseInOneFrameIsDownThenUpWithoutReleased) {
    auto script = Script();
    script->Click(1, {40, 50});
    Play(std::move(script));
    std::vector<State> states;
    for (int i = 0; i < 4; ++i) {
        engine.RunFrame();
        states.push_back(system->FrameState().state);
    }
    EXPECT_EQ(states, (std::vector<State>{State::UP, State::DOWN, State::UP, State::UP}));
}

// The limit itself still counts as no movement: 1 pixel gives zero and 1.01 pixels gives a unit
// vector. The last case shows the scaling to length one, as (300, 400) has length 500 and becomes
// (0.6, 0.8).
TEST_F(TouchTest, DirectionIsZeroUpToALengthOfOneHundredThousandthOfTheScreen) {
    // At this resolution one pixel is 1/100000 of the screen on both axes, so the limit can be
    // tested in whole pixels.
    Engine::Screen::SetResolution(100000, 100000, false);
    struct Case {
        Vector2 move;  // pixels, one hundred thousandth of the screen each
        Vector2 direction;
    };
    for (const Case& c : {Case{{1, 0}, {0, 0}}, Case{{0, -1}, {0, 0}}, Case{{1.01f, 0}, {1, 0}},
                          Case{{0, -1.01f}, {0, -1}}, Case{{300, 400}, {0.6f, 0.8f}}}) {
        SCOPED_TRACE(testing::Message() << c.move.x << ", " << c.move.y);
        // Each case begins with its own DOWN, which puts start and last back at (500, 500) and
        // drops the movement of the case before. Tick is called directly, so no frame has to run.
        system->Tick(TouchState({500, 500}, State::DOWN));
        system->Tick(TouchState(Vector2(500, 500) + c.move, State::TOUCHING));
        ExpectExactly(system->Direction(), c.direction.x, c.direction.y);
    }
}

// Only Delta() of the asset is scaled. Direction, Horizontal and Vertical stay as they were, and
// the manager's Delta() equals the screen delta even with a sensibility of 2.
TEST_F(TouchTest, SensibilityScalesOnlyTheAssetsDeltaAndTheManagerForwardsTheUnscaledOne) {
    system->Tick(TouchState({100, 100}, State::DOWN));
    system->Tick(TouchState({208, 292}, State::TOUCHING));
    // Taken before the sensibility changes, to serve as the unscaled reference for both the asset
    // and the manager.
    const Vector2 screen = system->ScreenDelta();
    const Vector2 direction = system->Direction();
    ExpectExactly(system->Delta(), screen.x, screen.y);

    system->sensibility = 2;
    EXPECT_FLOAT_EQ(system->Sensibility(), 2);
    ExpectExactly(system->Delta(), 2 * screen.x, 2 * screen.y);
    ExpectExactly(system->Direction(), direction.x, direction.y);
    EXPECT_FLOAT_EQ(system->Horizontal(), screen.x);
    EXPECT_FLOAT_EQ(system->Vertical(), screen.y);

    ExpectExactly(manager->Delta(), screen.x, screen.y);
    EXPECT_FLOAT_EQ(manager->Horizontal(), screen.x);
    EXPECT_FLOAT_EQ(manager->Vertical(), screen.y);
    ExpectExactly(manager->Direction(), direction.x, direction.y);
    const Vector3 since = system->DeltaSinceStartTouch();
    ExpectExactly(manager->DeltaSinceStartTouch(), since.x, since.y, since.z);
    ExpectExactly(TouchInputSystemSO::ToScreenPosition({540, 480}), 540 / W(), 480 / H());
}

// Two drivers run side by side on the same script: the fixture's manager feeds system through
// Tick, and the nested one writes positions into direct.
TEST_F(TouchTest, TheNestedDriverZeroesThePositionsInTheReleaseFrameAndLeavesFrameStateAlone) {
    auto* direct = Engine::Assets::Create<TouchInputSystemSO>("Direct");
    engine.scene().CreateObject("Direct")->AddComponent<TouchInputSystemSO::TouchInputManager>()->touchInputSystem =
        direct;
    auto script = Script();
    script->PointerDown(0, {10, 20}).PointerMove(1, {30, 60}).PointerUp(2, {30, 60});
    Play(std::move(script));

    // After two frames the start and last positions are those of frame 0, and only the current one
    // has moved on to frame 1.
    engine.RunFrames(2);
    ExpectExactly(direct->startMousePosition(), 10, 20);
    ExpectExactly(direct->lastMousePosition(), 10, 20);
    ExpectExactly(direct->currentMousePosition(), 30, 60);

    engine.RunFrame();  // release
    ExpectExactly(direct->currentMousePosition(), 0, 0);
    ExpectExactly(direct->lastMousePosition(), 0, 0);
    ExpectExactly(direct->startMousePosition(), 10, 20);
    // This driver sets the positions without passing a sample on, so FrameState is still the
    // default one.
    EXPECT_EQ(direct->FrameState(), TouchState());
    // The Tick driver keeps the positions in the release frame.
    ExpectExactly(system->currentMousePosition(), 30, 60);
}

namespace {
// A camera at the origin looking down +Z and a box at z 10 on layer 3 that
// fires on a press, plus whatever the case adds.
struct PressScene {
    // Each PressScene owns a whole engine, so a case starts with an empty scene and a count of
    // zero.
    Engine::Testing::EngineFixture engine;
    Engine::SceneObject* target = nullptr;
    int fired = 0;

    // With colliderOnChild the target carries the action but no collider; its child on the same
    // layer has the collider, so a ray can only hit the child.
    explicit PressScene(bool colliderOnChild = false) {
        Engine::SceneObject* cam = engine.scene().CreateObject("Camera");
        cam->setTag(Engine::Camera::kMainCameraTag);
        cam->AddComponent<Engine::Camera>();
        target = Box("Target", {0, 0, 10}, 3, !colliderOnChild);
        if (colliderOnChild) {
            Engine::SceneObject* child = engine.scene().CreateObject("Shell", target->transform());
            child->setLayer(3);
            child->AddComponent<Engine::BoxCollider>();
        }
        // The listener holds this, so a PressScene must stay where it was built and not be copied
        // or moved.
        target->AddComponent<OnTouchAction>()->action.AddListener([this] { ++fired; });
    }
    Engine::SceneObject* Box(const std::string& name, const Vector3& at, int layer, bool collider = true) {
        Engine::SceneObject* o = engine.scene().CreateObject(name);
        o->transform()->setPosition(at);
        o->setLayer(layer);
        if (collider) o->AddComponent<Engine::BoxCollider>();
        return o;
    }
    // Runs the press frame, the held frames, the release frame and one more: held for 3, the
    // release is in frame 3 and 5 frames run. An action that repeated while held would be counted
    // more than once.
    void Press(const Vector2& at, int heldFrames = 1) {
        auto script = std::make_unique<Engine::ScriptedInputProvider>();
        script->PointerDown(0, at).PointerUp(heldFrames, at);
        Engine::Input::SetProvider(std::move(script));
        engine.RunFrames(heldFrames + 2);
    }
};
// The cases rely on a ray through this pixel meeting the boxes that stand on the camera's axis.
const Vector2 kCentre{540, 960};
}  // namespace

// The ray sees only the action's own layer, so a box in front blocks the press on layer 3 but not
// on layer 0. The first hit must also be the very transform that holds the action: a hit on its
// child does not count.
TEST(OnTouchActionTest, FiresOnlyWhenThePressesFirstHitOnItsLayerIsItsOwnTransform) {
    struct Case {
        const char* name;
        std::function<void(PressScene&)> arrange;
        bool childCollider;
        Vector2 at;
        int fired;
    };
    const std::vector<Case> cases = {
        {"alone, held three frames", [](PressScene&) {}, false, kCentre, 1},
        {"same layer in front", [](PressScene& s) { s.Box("Blocker", {0, 0, 5}, 3); }, false, kCentre, 0},
        {"other layer in front", [](PressScene& s) { s.Box("Glass", {0, 0, 5}, 0); }, false, kCentre, 1},
        {"hit on a child collider", [](PressScene&) {}, true, kCentre, 0},
        {"press beside it", [](PressScene&) {}, false, {10, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressScene s(c.childCollider);
        c.arrange(s);
        s.Press(c.at, 3);
        EXPECT_EQ(s.fired, c.fired);
        EXPECT_EQ(s.engine.log().Count(Engine::LogLevel::Error), 0u);
    }
}

// Both boxes are on layer 3, and the nearer one is returned. It is centred at z 5 and one unit
// deep, so its front face is 4.5 from the camera. Nothing is on layer 4, so the second call finds
// no hit.
TEST(OnTouchActionTest, UtilsTryGetPointFillsTheFirstHit) {
    PressScene s;
    Engine::SceneObject* blocker = s.Box("Blocker", {0, 0, 5}, 3);
    Engine::RaycastHit hit;
    ASSERT_TRUE(Utils::TryGetPoint(hit, kCentre, Engine::LayerMask::Of(3), *Engine::Camera::main()));
    EXPECT_EQ(hit.transform, blocker->transform());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Utils::TryGetPoint(hit, kCentre, Engine::LayerMask::Of(4), *Engine::Camera::main()));
}

// Space goes down in frame 2 and is held until frame 6, which fires once; the second press in
// frame 8 fires again without needing a release. The A key in frame 0 does not fire.
TEST(KeyActionBindTest, HoldingAKeyFiresOnceInTheFrameItWentDown) {
    Engine::Testing::EngineFixture engine;
    auto* bind = engine.scene().CreateObject("Keys")->AddComponent<KeyActionBind>();
    bind->keyCode = Engine::KeyCode::Space;
    std::vector<int> firedAt;
    int frame = 0;
    bind->action.AddListener([&] { firedAt.push_back(frame); });
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    script->KeyDown(0, Engine::KeyCode::A).KeyDown(2, Engine::KeyCode::Space).KeyUp(6, Engine::KeyCode::Space);
    script->KeyDown(8, Engine::KeyCode::Space);
    Engine::Input::SetProvider(std::move(script));
    // The loop counts with the outer variable, which the listener captured by reference, so it
    // records the frame being run.
    for (frame = 0; frame < 10; ++frame) engine.RunFrame();
    EXPECT_EQ(firedAt, (std::vector<int>{2, 8}));
}

// The cursor object starts inactive. Moving the pointer in frame 0 already places and scales it
// but does not show it; the press in frame 1 does, and it stays visible after the release in frame
// 3.
TEST(UICursorTest, FollowsThePointerSmallerWhilePressedAndNeverHidesItself) {
    Engine::Testing::EngineFixture engine;
    Engine::SceneObject* shown = engine.scene().CreateObject("Cursor");
    auto* rect = shown->AddComponent<Engine::RectTransform>();
    shown->SetActive(false);
    // The component sits on an object of its own, so the hidden cursor object is not the one that
    // drives it.
    engine.scene().CreateObject("Driver")->AddComponent<UICursor>()->cursor = rect;
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    script->PointerMove(0, {300, 400}).PointerDown(1, {310, 410}).PointerMove(2, {320, 420}).PointerUp(3, {330, 430});
    Engine::Input::SetProvider(std::move(script));

    struct Expect {
        bool active;
        float scale;
        Vector3 position;
    };
    // One row per frame: the scale is 0.5 with the pointer up and 0.4 while it is pressed,
    // including the release frame's return to 0.5.
    for (const Expect& e : {Expect{false, 0.5f, {300, 400, 0}}, Expect{true, 0.4f, {310, 410, 0}},
                            Expect{true, 0.4f, {320, 420, 0}}, Expect{true, 0.5f, {330, 430, 0}}}) {
        engine.RunFrame();
        EXPECT_EQ(shown->activeSelf(), e.active);
        ExpectExactly(shown->transform()->localScale(), e.scale, e.scale, e.scale);
        ExpectExactly(shown->transform()->position(), e.position.x, e.position.y, e.position.z);
    }
}
