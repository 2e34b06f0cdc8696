// Decoding WAV files and making tones.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tests/engine/audio/AudioTestUtil.h"

using namespace Engine;
using Engine::Testing::MakeWav;
using Engine::Testing::WavLayout;

TEST(AudioClip, DecodesPcmWavOfEachSupportedLayout) {
    struct Case {
        uint16_t channels, bits;
        uint32_t rate;
        int frames;
        // Puts an odd-sized chunk ahead of the format, so the reader has to skip both the unknown
        // chunk and its padding byte.
        bool extraChunk;
    };
    for (const Case& c : {Case{1, 16, 8000, 8000, false}, Case{2, 16, 44100, 22050, true}, Case{1, 8, 11025, 2205, false},
                          Case{2, 8, 8000, 2000, true}}) {
        WavLayout layout;
        layout.channels = c.channels;
        layout.bits = c.bits;
        layout.sampleRate = c.rate;
        layout.frames = c.frames;
        layout.extraChunkFirst = c.extraChunk;
        std::string error;
        auto clip = AudioClip::FromWavBytes(MakeWav(layout), "sounds/hit.wav", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->bitsPerSample(), c.bits);
        EXPECT_EQ(clip->frequency(), static_cast<int>(c.rate));
        // Samples are counted per channel: the second case has 22050 of them, lasts 0.5 s at 44100
        // Hz and holds 22050 * 2 * 2 = 88200 bytes.
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.frames) / c.rate);
        EXPECT_EQ(clip->data().size(), static_cast<size_t>(c.frames) * c.channels * c.bits / 8);
        // The name is the file name without its folder and extension.
        EXPECT_EQ(clip->name(), "hit");
    }
}

TEST(AudioClip, BadWavGivesAClearErrorNamingTheSource) {
    struct Case {
        const char* label;
        WavLayout layout;
        std::vector<uint8_t> bytes;  // used when not empty
        const char* expected;
    };
    // Starts from the valid default layout, so a case differs from a good file just in the field
    // it edits.
    auto with = [](auto edit) {
        WavLayout s;
        edit(s);
        return s;
    };
    // The expected texts are fragments of the message. Their numbers follow from the default
    // layout: 8000 mono 16-bit frames make 16000 bytes with a block align of 2, so a declared
    // 15999 leaves half a frame.
    const Case cases[] = {
        {"not riff", {}, {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a WAV file (no RIFF/WAVE header)"},
        {"empty", {}, {0}, "not a WAV file"},
        {"float samples", with([](WavLayout& s) { s.formatTag = 3; }), {}, "format tag 3 is not supported; only PCM (1) is"},
        {"24-bit", with([](WavLayout& s) { s.bits = 24; }), {}, "24 bits per sample are not supported; only 8 and 16 are"},
        {"6 channels", with([](WavLayout& s) { s.channels = 6; }), {}, "6 channels are not supported"},
        {"zero rate", with([](WavLayout& s) { s.sampleRate = 0; }), {}, "sample rate 0 Hz is out of range"},
        {"bad align", with([](WavLayout& s) { s.blockAlign = 3; }), {}, "block align 3 does not match"},
        {"no fmt", with([](WavLayout& s) { s.withFormat = false; }), {}, "the data chunk comes before any fmt chunk"},
        {"no data", with([](WavLayout& s) { s.withData = false; }), {}, "no data chunk"},
        {"truncated", with([](WavLayout& s) { s.declaredDataSize = 1000000; }), {},
         "truncated: the data chunk declares 1000000 bytes but 16000 follow"},
        {"partial frame", with([](WavLayout& s) { s.declaredDataSize = 15999; }), {},
         "15999 bytes, not a whole number of 2-byte frames"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string error;
        // An empty vector selects the generated file, which is why the case labelled empty passes
        // a single zero byte.
        const auto bytes = c.bytes.empty() ? MakeWav(c.layout) : c.bytes;
        EXPECT_FALSE(AudioClip::FromWavBytes(bytes, "sounds/bad.wav", &error)) << c.label;
        // Finding the source at position 0 means the message begins with it. The fragment is then
        // looked up in the same message, and the log must hold the message too.
        EXPECT_EQ(error.rfind("sounds/bad.wav: ", 0), 0u) << c.label << ": " << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.label << ": " << error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, error)) << c.label;
    }
}

TEST(AudioClip, FilesAreReadAndAMissingFileIsNamed) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("strova_audio_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string good = (dir / "beep.wav").string();
    {
        const auto bytes = MakeWav({});
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before it is read back. Binary mode keeps the bytes as they are.
        std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    auto clip = AudioClip::FromWavFile(good);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_EQ(clip->path, good);

    LogCapture log;
    std::string error;
    EXPECT_FALSE(AudioClip::FromWavFile((dir / "missing.wav").string(), &error));
    EXPECT_EQ(error, (dir / "missing.wav").string() + ": no such file");
    fs::remove_all(dir);
}

TEST(AudioClip, ToneHasTheRequestedLengthAndStaysInRange) {
    auto tone = AudioClip::Tone("beep", 880, 0.25f, 8000);
    EXPECT_FLOAT_EQ(tone->length(), 0.25f);
    // 0.25 s * 8000 Hz = 2000 frames.
    EXPECT_EQ(tone->samples(), 2000);
    EXPECT_EQ(tone->channels(), 1);
    EXPECT_EQ(tone->bitsPerSample(), 16);
    // Fades in from silence; the peak stays at the requested amplitude.
    const auto& d = tone->data();
    EXPECT_EQ(d[0] | (d[1] << 8), 0);
    int peak = 0;
    // Samples are stored low byte first. The cast to int16_t restores the sign, so negative
    // half-waves count towards the peak as well.
    for (size_t i = 0; i + 1 < d.size(); i += 2) peak = std::max(peak, std::abs(static_cast<int16_t>(d[i] | (d[i + 1] << 8))));
    // 16384 is half of the 16-bit full scale of 32768. The margin allows for samples that fall
    // beside the crest of the wave.
    EXPECT_NEAR(peak, 16384, 200);
    // A negative length still returns a clip object, one with no samples, so the pointer can be
    // used.
    EXPECT_TRUE(AudioClip::Tone("none", 440, -1)->empty());
}

TEST(AudioClip, AssetFieldsRefuseEscapingPaths) {
    // An absolute path, one that climbs out at once, and one that enters a folder and then climbs
    // two levels. The rule belongs to Reload: FromWavFile above takes a full path.
    for (const char* bad : {"/etc/passwd", "../secret.wav", "sounds/../../x.wav"}) {
        LogCapture log;
        AudioClip clip("c");
        clip.path = bad;
        EXPECT_FALSE(clip.Reload()) << bad;
        EXPECT_TRUE(clip.empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "must be relative to the resources folder")) << bad;
    }
    AudioClip tone("t");
    // With no path set, Reload generates a tone from the tone fields instead of reading a file.
    tone.toneSeconds = 0.5f;
    EXPECT_TRUE(tone.Reload());
    EXPECT_FLOAT_EQ(tone.length(), 0.5f);
}
