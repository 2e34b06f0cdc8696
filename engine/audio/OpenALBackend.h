#pragma once
// Sound through OpenAL Soft: one buffer per clip (uploaded on first play),
// one source per voice, taken from a pool.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class OpenALBackend final : public AudioBackend {
public:
    // Opens the default device; nullptr (with the reason in *why) when there
    // is none or it cannot make a context.
    static std::unique_ptr<OpenALBackend> Open(std::string* why);
    ~OpenALBackend() override;

    const char* Name() const override { return "OpenAL"; }
    const std::string& deviceName() const { return deviceName_; }
    uint32_t Start(const AudioClip& clip, double offset, float gain, float pitch, bool loop) override;
    void Set(uint32_t voice, float gain, float pitch, bool loop) override;
    void Seek(uint32_t voice, double offset) override;
    void SetPaused(uint32_t voice, bool paused) override;
    void Stop(uint32_t voice) override;
    void ReleaseClip(const AudioClip& clip) override;
    void SetListenerGain(float gain) override;

private:
    struct Voice {
        unsigned source = 0;
        unsigned buffer = 0;
        bool used = false;
    };
    OpenALBackend(void* device, void* context, std::string name);
    unsigned BufferFor(const AudioClip& clip);
    Voice* Find(uint32_t voice);

    void* device_;
    void* context_;
    std::string deviceName_;
    std::unordered_map<const AudioClip*, unsigned> buffers_;
    std::vector<Voice> voices_;  // handle = index + 1
};

}  // namespace Engine
