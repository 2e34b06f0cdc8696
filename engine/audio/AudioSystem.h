#pragma once
// The audio frame system: owns the back end and advances the playback state
// of every playing AudioSource by the game's frame time, at the start of each
// frame (so a sound started in frame N has played one frame time after the
// start of frame N+1). Made on first use and attached to the current
// Application; main thread only.
//
// Back end choice, once, at first use (or by Select):
//   STROVA_AUDIO=null    the null back end (silent; same state);
//   otherwise            OpenAL Soft when a device opens, else the null back
//                        end with one info line saying so.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Application.h"

namespace Engine {

class AudioClip;
class AudioSource;

enum class AudioBackendKind { Auto, Null, OpenAL };

class AudioSystem final : public FrameSystem {
public:
    // The system, made (and its back end chosen) on first call.
    static AudioSystem& Get();
    // Replaces the back end. Voices that are playing keep their state but go
    // silent until played again. OpenAL falls back to null with an info line.
    static void Select(AudioBackendKind kind);
    // Closes the device; the next Get() chooses again.
    static void Shutdown();
    // The back end's name ("null", "OpenAL"); chooses one when none is yet.
    static const char* BackendName();

    AudioBackend& backend() { return *backend_; }
    // Neither makes the system nor chooses a back end (for teardown paths).
    static AudioSystem* Existing() { return instance_; }
    static AudioBackend* CurrentBackend() { return instance_ ? instance_->backend_.get() : nullptr; }
    // How many sources have a voice playing or paused.
    size_t ActiveSourceCount() const { return sources_.size(); }

    // Engine side.
    void OnPhase(FramePhase phase, float dt) override;
    uint32_t Phases() const override { return PhaseBit(FramePhase::Input); }
    void OnQuit() override;
    int Order() const override { return -1000; }  // before input providers
    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    static void OnClipDestroyed(const AudioClip& clip);
    static void OnListenerVolumeChanged(float volume);
    // Advances every source by dt seconds of game time (the frame system calls
    // this; tests without a frame loop may too).
    void Advance(float dt);

private:
    AudioSystem() = default;
    void Attach();
    void SilenceAll();
    static std::unique_ptr<AudioBackend> Choose(AudioBackendKind kind);

    static inline AudioSystem* instance_ = nullptr;  // never freed: clips may die in static destructors
    std::unique_ptr<AudioBackend> backend_;
    Application* attached_ = nullptr;
    std::vector<AudioSource*> sources_;
    bool advancing_ = false;
};

}  // namespace Engine
