#pragma once
// Records the primary pointer's state once per frame, right after input is
// sampled, into a PointerRecording that a ScriptedInputProvider can play back
// (the record side of record / replay).
//
//   PointerRecorder recorder;
//   recorder.Start();             // joins the current application's frame loop
//   app.Run(600);
//   recorder.recording().SaveFile("run.json", error);
#include "engine/core/Application.h"
#include "engine/input/PointerRecording.h"

namespace Engine {

class PointerRecorder final : public FrameSystem {
public:
    ~PointerRecorder() override;

    // Starts a new recording from the next frame on.
    void Start();
    // Keeps what was recorded; the application's end stops it too.
    void Stop();
    bool isRecording() const { return active_; }
    const PointerRecording& recording() const { return recording_; }

    void OnPhase(FramePhase phase, float dt) override;
    uint32_t Phases() const override { return PhaseBit(FramePhase::Input); }
    // Right after the input system, before anything else in the phase.
    int Order() const override { return -999; }
    void OnQuit() override { Stop(); }

private:
    PointerRecording recording_;
    Application* app_ = nullptr;
    bool active_ = false;
};

}  // namespace Engine
