#pragma once
// Where tweens live and advance. The system plugs itself into the current
// Application on first use: frame tweens (scaled and unscaled) advance in
// FramePhase::AfterUpdate, physics-step tweens in FramePhase::PhysicsStepHooks
// (after every component's OnPhysicsStep, before the simulation). At quit it
// kills every tween silently. Without an Application (benchmarks, plain unit
// tests) the lanes are driven by hand with UpdateFrame / UpdatePhysicsStep.
//
// Tweens sit in a pool of fixed blocks: a killed tween's slot is reused, so a
// steady create-and-finish loop allocates nothing once the pool, its path and
// sequence buffers and the lanes have grown to the peak in use.
#include "engine/core/Application.h"

namespace Engine {

class TweenSystem final : public FrameSystem {
public:
    static TweenSystem& Instance();

    void OnPhase(FramePhase phase, float dt) override;
    uint32_t Phases() const override { return PhaseBit(FramePhase::AfterUpdate) | PhaseBit(FramePhase::PhysicsStepHooks); }
    void OnQuit() override;

    // One update of the frame lane: scaled tweens advance by scaledDt,
    // unscaled ones by unscaledDt.
    static void UpdateFrame(float scaledDt, float unscaledDt);
    // One physics step of the physics lane.
    static void UpdatePhysicsStep(float stepDt);

    // Grows the pool and the lanes so that `tweens` tweens fit without
    // allocating.
    static void Reserve(int tweens);
    // Slots made so far (live and free).
    static int Capacity();
    static int LiveCount();

    // Called by tween creation: joins the current Application if it has not.
    static void EnsureRegistered();

private:
    TweenSystem() = default;
    Application* app_ = nullptr;
};

}  // namespace Engine
