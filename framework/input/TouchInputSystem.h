#pragma once
// The shared touch: one data asset fed one pointer sample per frame, read by
// every runner, controller and recorder. It keeps three pixel positions of
// the current touch and derives everything else on demand, in fractions of
// the screen (pixels divided by the screen's width and height, read afresh).
#include "engine/core/Component.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/input/TouchState.h"

namespace Strova {

class ITouchInputSystem {
public:
    virtual ~ITouchInputSystem() = default;
    virtual float Horizontal() const = 0;
    virtual float Vertical() const = 0;
    virtual Engine::Vector2 ScreenDelta() const = 0;
    virtual Engine::Vector2 Delta() const = 0;
    virtual Engine::Vector2 Direction() const = 0;
    virtual Engine::Vector3 DeltaSinceStartTouch() const = 0;
    virtual TouchState FrameState() const = 0;
    virtual Engine::Vector2 TouchPosition() const = 0;
    virtual void Tick(TouchState touchState) = 0;
};

class TouchInputSystemSO : public Engine::DataAsset, public ITouchInputSystem {
public:
    static constexpr const char* kMenuPath = "Strova/Framework/Systems/TouchInput";
    static constexpr const char* kDefaultName = "TouchInputSystem";

    // Drives the asset's positions straight from pointer input instead of
    // through Tick: zeroes them in the release frame itself and leaves
    // FrameState alone. Nothing sets its reference but the scene.
    class TouchInputManager : public Engine::Component {
    public:
        void OnCreate() override;
        void OnUpdate() override;

        Engine::Ref<TouchInputSystemSO> touchInputSystem;
    };

    float Horizontal() const override { return ScreenDelta().x; }
    float Vertical() const override { return ScreenDelta().y; }
    Engine::Vector2 ScreenDelta() const override;
    Engine::Vector2 Delta() const override { return ScreenDelta() * sensibility; }
    // Unit length, or zero for a movement of at most 1e-5 screens.
    Engine::Vector2 Direction() const override;
    Engine::Vector3 DeltaSinceStartTouch() const override;
    TouchState FrameState() const override { return frameState_; }
    Engine::Vector2 TouchPosition() const override { return currentMousePosition_; }
    void Tick(TouchState touchState) override;

    Engine::Vector2 RealDelta() const { return currentMousePosition_ - lastMousePosition_; }
    Engine::Vector3 RealDeltaSinceStartTouch() const;
    float Sensibility() const { return sensibility; }
    Engine::Vector2 ScreenPosition() const { return ToScreenPosition(currentMousePosition_); }
    static Engine::Vector2 ToScreenPosition(const Engine::Vector2& position);

    Engine::Vector2 startMousePosition() const { return startMousePosition_; }
    Engine::Vector2 currentMousePosition() const { return currentMousePosition_; }
    Engine::Vector2 lastMousePosition() const { return lastMousePosition_; }

    // Editor-set scale of Delta.
    float sensibility = 1.0f;

private:
    // Run-time state, never read from files; the asset keeps it across scenes.
    Engine::Vector2 startMousePosition_;
    Engine::Vector2 currentMousePosition_;
    Engine::Vector2 lastMousePosition_;
    TouchState frameState_;
};

// The scene's feeder of the shared touch: one sample per frame through Tick.
class TouchInputManager : public Engine::Component {
public:
    void OnCreate() override;
    void OnUpdate() override;

    // Forwarded from the asset; Delta is its ScreenDelta, without sensibility.
    float Horizontal() const { return touchInputSystem->ScreenDelta().x; }
    float Vertical() const { return touchInputSystem->ScreenDelta().y; }
    Engine::Vector2 Delta() const { return touchInputSystem->ScreenDelta(); }
    Engine::Vector2 Direction() const { return touchInputSystem->Direction(); }
    Engine::Vector3 DeltaSinceStartTouch() const { return touchInputSystem->DeltaSinceStartTouch(); }

    Engine::Ref<TouchInputSystemSO> touchInputSystem;
};

}  // namespace Strova
