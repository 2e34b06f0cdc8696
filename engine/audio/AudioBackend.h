#pragma once
// What a back end does: make the voices the engine tracks audible. The
// playback state (position, playing, loops, ends) lives in AudioSource and
// advances with game time, so every back end shows the same state; a back
// end only follows it. Main thread only.
#include <cstdint>

namespace Engine {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Starts sounding `clip` from `offset` seconds. Returns a handle for the
    // calls below, or 0 when nothing sounds (no device, out of voices).
    virtual uint32_t Start(const AudioClip& clip, double offset, float gain, float pitch, bool loop) = 0;
    virtual void Set(uint32_t voice, float gain, float pitch, bool loop) = 0;
    virtual void Seek(uint32_t voice, double offset) = 0;
    virtual void SetPaused(uint32_t voice, bool paused) = 0;
    // Ends the voice; its handle is invalid afterwards.
    virtual void Stop(uint32_t voice) = 0;
    // The clip is going away or changed its samples: forget any copy of them
    // and silence voices that use it (their handles stay valid until Stop).
    virtual void ReleaseClip(const AudioClip& clip) = 0;
    virtual void SetListenerGain(float gain) = 0;
};

// No device: nothing sounds, every call is a no-op.
class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    uint32_t Start(const AudioClip&, double, float, float, bool) override { return 0; }
    void Set(uint32_t, float, float, bool) override {}
    void Seek(uint32_t, double) override {}
    void SetPaused(uint32_t, bool) override {}
    void Stop(uint32_t) override {}
    void ReleaseClip(const AudioClip&) override {}
    void SetListenerGain(float) override {}
};

}  // namespace Engine
