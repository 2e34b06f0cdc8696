#pragma once
// Sound data: PCM samples decoded from a WAV file, or a generated tone.
//
// As an asset a clip names its source in fields: `path` (a WAV file relative
// to the resources folder) or, when the path is empty, a tone of
// `toneFrequency` Hz lasting `toneSeconds`. OnAfterLoad decodes it; a bad
// source leaves the clip empty (length 0) with one error naming the file.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"

namespace Engine {

class AudioClip : public DataAsset {
public:
    using DataAsset::DataAsset;
    ~AudioClip() override;

    // Decodes a RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo. On failure
    // returns nullptr, logs the error and stores it in *error (when given);
    // the message starts with the path.
    static std::unique_ptr<AudioClip> FromWavFile(const std::string& path, std::string* error = nullptr);
    // The same for bytes already in memory; `sourceName` starts the messages.
    static std::unique_ptr<AudioClip> FromWavBytes(std::span<const uint8_t> bytes, const std::string& sourceName,
                                                   std::string* error = nullptr);
    // A 16-bit mono sine wave with short fades, so demos have sound without
    // files. Non-positive seconds give an empty clip.
    static std::unique_ptr<AudioClip> Tone(std::string name, float frequencyHz, float seconds,
                                           int sampleRate = 22050, float amplitude = 0.5f);

    // Seconds of sound at pitch 1.
    float length() const { return length_; }
    int frequency() const { return sampleRate_; }  // samples per second per channel
    int channels() const { return channels_; }
    int bitsPerSample() const { return bitsPerSample_; }
    int samples() const { return frameCount_; }  // per channel
    bool empty() const { return frameCount_ == 0; }
    // Interleaved PCM as stored: unsigned 8-bit or signed little-endian 16-bit.
    const std::vector<uint8_t>& data() const { return data_; }

    // Registered fields (asset files).
    std::string path;
    float toneFrequency = 440.0f;
    float toneSeconds = 0.0f;

    // Decodes from the fields; false (with the error logged) leaves it empty.
    bool Reload();
    void OnAfterLoad() override { Reload(); }

private:
    void Assign(std::vector<uint8_t> data, int channels, int bitsPerSample, int sampleRate);
    void Clear();

    std::vector<uint8_t> data_;
    int channels_ = 1;
    int bitsPerSample_ = 16;
    int sampleRate_ = 22050;
    int frameCount_ = 0;
    float length_ = 0.0f;
};

}  // namespace Engine
