/*
 * Turns WAV bytes or a computed sine wave into the interleaved PCM an AudioClip holds. Loading
 * from a file reads it whole and hands it to the in-memory decoder, which walks the chunks and
 * returns nullptr at the first problem, after logging it. Both decoder and tone generator build a
 * new clip, and Reload moves that clip's samples into the existing object. New samples go in
 * through Assign, which first tells AudioSystem that the old ones are going and then recomputes
 * frame count and length.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Past this a header is lying or the file is not sound for a casual game.
constexpr uint32_t kMaxSampleRate = 384000;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Assembles the value byte by byte, so neither host byte order nor alignment matters: 44 AC 00 00
// gives 0xAC44, 44100. Each byte is widened before its shift because a top byte of 0x80 or more
// would not fit a signed int after << 24.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct WavFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Fills *format from a "fmt " chunk body; returns an error text or empty.
std::string ReadFormat(const uint8_t* body, uint32_t size, WavFormat* format) {
    // Every fixed field read below lies in the first 16 bytes, so this test must precede the
    // reads; the caller has already checked that `size` bytes are present.
    if (size < 16) return "the fmt chunk is " + std::to_string(size) + " bytes; at least 16 expected";
    format->tag = U16(body);
    format->channels = U16(body + 2);
    format->sampleRate = U32(body + 4);
    format->blockAlign = U16(body + 12);
    format->bits = U16(body + 14);
    if (format->tag == kFormatExtensible) {
        // The sub-format GUID starts with the real format tag.
        if (size < 40) return "the extensible fmt chunk is " + std::to_string(size) + " bytes; 40 expected";
        format->tag = U16(body + 24);
    }
    if (format->tag != kFormatPcm)
        return "format tag " + std::to_string(format->tag) + " is not supported; only PCM (1) is";
    if (format->channels != 1 && format->channels != 2)
        return std::to_string(format->channels) + " channels are not supported; only mono and stereo are";
    if (format->bits != 8 && format->bits != 16)
        return std::to_string(format->bits) + " bits per sample are not supported; only 8 and 16 are";
    if (format->sampleRate == 0 || format->sampleRate > kMaxSampleRate)
        return "sample rate " + std::to_string(format->sampleRate) + " Hz is out of range";
    // 16-bit stereo must give 2 * 16 / 8 = 4. With channels and bits already restricted, passing
    // here also means blockAlign is at least 1, which the decoder relies on when it divides the
    // data size by it.
    if (format->blockAlign != format->channels * format->bits / 8)
        return "block align " + std::to_string(format->blockAlign) + " does not match " +
               std::to_string(format->channels) + " channels of " + std::to_string(format->bits) + " bits";
    return {};
}

// Logs the message and, when `error` is not null, stores the same text there.
std::string Fail(const std::string& sourceName, const std::string& what, std::string* error) {
    std::string message = sourceName + ": " + what;
    Log::Error(message);
    if (error) *error = message;
    return message;
}

// Compares whole path components, so "a..b.wav" passes while "sfx/../b.wav" is refused.
bool IsSafeResourcePath(const std::filesystem::path& p) {
    if (p.empty() || p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace

// Runs before the members are destroyed, so the samples still exist while AudioSystem lets go of
// the clip.
AudioClip::~AudioClip() { AudioSystem::OnClipDestroyed(*this); }

std::unique_ptr<AudioClip> AudioClip::FromWavBytes(std::span<const uint8_t> bytes, const std::string& sourceName,
                                                   std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<AudioClip> {
        Fail(sourceName, what, error);
        return nullptr;
    };
    // The size test comes first so that both comparisons stay inside the buffer. The RIFF size in
    // bytes 4 to 7 is not checked; the loop below goes by the real byte count.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (no RIFF/WAVE header)");

    WavFormat format;
    bool haveFormat = false;
    size_t pos = 12;
    // Needs a whole 8-byte chunk header, which also keeps `available` from wrapping below zero.
    // Fewer than 8 trailing bytes end the walk.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* header = bytes.data() + pos;
        const uint32_t size = U32(header + 4);
        const size_t bodyStart = pos + 8;
        const size_t available = bytes.size() - bodyStart;
        const bool isData = std::memcmp(header, "data", 4) == 0;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (size > available) return fail("truncated: the fmt chunk is cut short");
            if (std::string what = ReadFormat(bytes.data() + bodyStart, size, &format); !what.empty()) return fail(what);
            haveFormat = true;
        } else if (isData) {
            // The format is needed to split the data into frames, and without one blockAlign would
            // still be 0 in the remainder below.
            if (!haveFormat) return fail("the data chunk comes before any fmt chunk");
            if (size > available)
                return fail("truncated: the data chunk declares " + std::to_string(size) + " bytes but " +
                            std::to_string(available) + " follow");
            // For example, 10 bytes of 4-byte frames are refused. A size of 0 passes and gives an
            // empty clip, not an error.
            if (size % format.blockAlign != 0)
                return fail("the data chunk holds " + std::to_string(size) + " bytes, not a whole number of " +
                            std::to_string(format.blockAlign) + "-byte frames");
            // The clip is named after the file without folder or extension: "sfx/jump.wav" becomes
            // "jump". The first data chunk ends the walk, so later chunks are never read.
            auto clip = std::make_unique<AudioClip>(std::filesystem::path(sourceName).stem().string());
            clip->Assign(std::vector<uint8_t>(bytes.begin() + bodyStart, bytes.begin() + bodyStart + size),
                         format.channels, format.bits, static_cast<int>(format.sampleRate));
            return clip;
        }
        // Chunks are padded to an even size.
        const size_t next = bodyStart + size + (size & 1u);
        // Where size_t is 32 bits, a huge declared size can wrap the sum; stopping here keeps the
        // walk from going backwards forever.
        if (next <= pos) break;
        pos = next;
    }
    return fail(haveFormat ? "no data chunk" : "no fmt chunk");
}

std::unique_ptr<AudioClip> AudioClip::FromWavFile(const std::string& path, std::string* error) {
    std::string bytes;
    std::error_code ec;
    switch (ReadFileBytes(path, bytes, ec)) {
        case FileReadStatus::Ok: break;
        case FileReadStatus::Missing: Fail(path, "no such file", error); return nullptr;
        case FileReadStatus::NotRegular: Fail(path, "is not a regular file", error); return nullptr;
        case FileReadStatus::CannotOpen:
        case FileReadStatus::TooLarge: Fail(path, "cannot be read", error); return nullptr;
        case FileReadStatus::ReadFailed: Fail(path, "read error", error); return nullptr;
    }
    auto clip = FromWavBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, path, error);
    if (clip) clip->path = path;
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::Tone(std::string name, float frequencyHz, float seconds, int sampleRate,
                                           float amplitude) {
    auto clip = std::make_unique<AudioClip>(std::move(name));
    clip->toneFrequency = frequencyHz;
    clip->toneSeconds = seconds;
    // The rate is a divisor here and in Assign, so it must be at least 1.
    sampleRate = std::max(sampleRate, 1);
    const int frames = seconds > 0 ? static_cast<int>(std::lround(static_cast<double>(seconds) * sampleRate)) : 0;
    // At 22050 Hz a ramp is 110 samples. Capping it at half the frames keeps the two ramps from
    // overlapping: 100 frames get 50 each. With one frame the ramp is 0 and neither division below
    // is reached.
    const int fade = std::min(frames / 2, sampleRate / 200);  // 5 ms ramps avoid clicks
    const double amp = std::clamp(amplitude, 0.0f, 1.0f) * 32767.0;
    std::vector<uint8_t> data(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        double envelope = 1.0;
        if (i < fade) envelope = static_cast<double>(i) / fade;
        else if (i >= frames - fade) envelope = static_cast<double>(frames - 1 - i) / fade;
        const double s = amp * envelope * std::sin(2.0 * std::numbers::pi * frequencyHz * i / sampleRate);
        const auto v = static_cast<int16_t>(std::lround(s));
        // Low byte first on any host, the order that data() promises.
        data[2 * i] = static_cast<uint8_t>(v & 0xFF);
        data[2 * i + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
    }
    clip->Assign(std::move(data), 1, 16, sampleRate);
    // The exact requested length, not one rounded to whole samples.
    if (frames > 0) clip->length_ = seconds;
    return clip;
}

// Needs a positive rate and at least one byte per frame, since it divides by both. 44100 bytes of
// 16-bit stereo at 22050 Hz give 11025 frames and 0.5 seconds.
void AudioClip::Assign(std::vector<uint8_t> data, int channels, int bitsPerSample, int sampleRate) {
    AudioSystem::OnClipDestroyed(*this);  // a back end's copy of the old samples is stale
    data_ = std::move(data);
    channels_ = channels;
    bitsPerSample_ = bitsPerSample;
    sampleRate_ = sampleRate;
    frameCount_ = static_cast<int>(data_.size() / static_cast<size_t>(channels * bitsPerSample / 8));
    length_ = static_cast<float>(static_cast<double>(frameCount_) / sampleRate);
}

void AudioClip::Clear() { Assign({}, 1, 16, sampleRate_); }

// A non-empty path wins over the tone fields. Each failure clears the clip first, so old samples
// never outlive a source that no longer loads.
bool AudioClip::Reload() {
    const std::string label = "AudioClip '" + name() + "'";
    if (path.empty()) {
        if (toneSeconds <= 0) {
            Clear();
            Log::Warning(label + ": neither a path nor a tone length (toneSeconds) is set; the clip is silent");
            return false;
        }
        // Only frequency and length are fields, so the tone is rebuilt at Tone's default rate and
        // amplitude.
        auto tone = Tone(name(), toneFrequency, toneSeconds);
        Assign(std::exchange(tone->data_, {}), 1, 16, tone->sampleRate_);
        // Must follow Assign, which has just set the length from whole frames.
        length_ = tone->length_;
        return true;
    }
    namespace fs = std::filesystem;
    const fs::path relative(path);
    if (!IsSafeResourcePath(relative)) {
        Clear();
        Fail(label, "path '" + path + "' must be relative to the resources folder, without '..'", nullptr);
        return false;
    }
    // Without a running application, or with both folders empty, the path stays relative to the
    // working directory.
    fs::path full = relative;
    if (const Application* app = Application::Current()) {
        // As project files have it: relative to the project folder, which is
        // the resources folder itself when none is named.
        fs::path base = app->project().resourcesFolder;
        if (base.is_relative() && !app->project().projectFolder.empty())
            base = fs::path(app->project().projectFolder) / base;
        if (!base.empty()) full = base / relative;
    }
    std::string error;
    auto loaded = FromWavFile(full.string(), &error);
    if (!loaded) {
        // FromWavFile has already logged the reason, so nothing more is logged here.
        Clear();
        return false;
    }
    // Only samples and format are taken over; `path` keeps its authored relative form, not the
    // full path stored in the temporary clip.
    Assign(std::exchange(loaded->data_, {}), loaded->channels_, loaded->bitsPerSample_, loaded->sampleRate_);
    return true;
}

}  // namespace Engine
