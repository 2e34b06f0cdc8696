// Audio types from files: a scene's source playing a clip asset made from a
// WAV in the resources folder, a tone asset, and a bad WAV asset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioRegistration.h"
#include "engine/core/Core.h"
#include "engine/io/Project.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/engine/audio/AudioTestUtil.h"

using namespace Engine;

namespace {
// The temporary stream closes at the end of the statement, so the file is complete when the
// function returns.
void Write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }
}  // namespace

TEST(AudioFiles, SceneSourcePlaysClipAssetsFromWavAndTone) {
    namespace fs = std::filesystem;
    // Without a device, playback advances with the frames the application runs, which lets the
    // test count them.
    AudioSystem::Select(AudioBackendKind::Null);
    // The JSON files below name their types as strings, so the types have to be registered before
    // the project loads them.
    RegisterCoreTypes(TypeRegistry::Global());
    RegisterAudioTypes(TypeRegistry::Global());
    EXPECT_TRUE(TypeRegistry::Global().Problems().empty());

    const fs::path dir = fs::temp_directory_path() / ("strova_audio_files_" + std::to_string(::getpid()));
    fs::create_directories(dir / "sounds");
    {
        const auto wav = Engine::Testing::MakeWav({});  // 1 s
        std::ofstream(dir / "sounds/beep.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), wav.size());
    }
    // The RIFF and WAVE marks are where they belong, so decoding gets past the header check and
    // fails on what follows.
    Write(dir / "sounds/bad.wav", "RIFF....WAVEjunk");
    Write(dir / "Beep.json", R"({"kind": "asset", "type": "Engine::AudioClip", "fields": {"path": "sounds/beep.wav"}})");
    // No path is given, so this clip comes from the tone fields.
    Write(dir / "Hum.json", R"({"kind": "asset", "type": "Engine::AudioClip", "fields": {"toneFrequency": 220, "toneSeconds": 0.25}})");
    Write(dir / "Bad.json", R"({"kind": "asset", "type": "Engine::AudioClip", "fields": {"path": "sounds/bad.wav"}})");
    // The sources refer to their clips by the asset's file name without .json. Hum starts silent,
    // so the test can choose the frame it begins on.
    Write(dir / "level.json", R"({"kind": "scene", "objects": [
        {"id": "speaker", "name": "Speaker", "components": [
            {"type": "Engine::AudioSource", "fields": {"clip": {"asset": "Beep"}, "volume": 0.5}},
            {"type": "Engine::AudioListener"}]},
        {"id": "hum", "name": "Hum", "components": [
            {"type": "Engine::AudioSource", "fields": {"clip": {"asset": "Hum"}, "pitch": 2, "playOnEnable": false}}]}]})");

    LogCapture log;
    auto project = Project::ForFolder(dir);
    ProjectSettings settings = project->settings();
    // The settings are a copy, so replacing the scene list here leaves the project's own settings
    // alone.
    settings.scenes = {{"level", project->SceneFile("level.json", "level")}};
    {
        // The inner block ends the application before the project that made its scene is reset and
        // the folder is removed.
        Application app(settings);
        ASSERT_TRUE(app.Start());
        auto sources = Scenes::FindAll<AudioSource>();
        // If the scene fails to load, the last log line shows why.
        ASSERT_EQ(sources.size(), 2u) << (log.Lines().empty() ? "" : log.Lines().back().text);
        AudioSource* speaker = sources[0];
        AudioSource* hum = sources[1];
        ASSERT_TRUE(speaker->clip);
        EXPECT_FLOAT_EQ(speaker->clip->length(), 1.0f);
        EXPECT_FLOAT_EQ(speaker->volume, 0.5f);
        EXPECT_TRUE(speaker->isPlaying());  // playOnEnable
        ASSERT_TRUE(hum->clip);
        EXPECT_FLOAT_EQ(hum->clip->length(), 0.25f);
        EXPECT_FALSE(hum->isPlaying());
        hum->Play();
        // At double speed the clip lasts 0.125 s, or 7.5 frames at 60 per second, so it ends in
        // the eighth.
        app.Run(8);  // 0.25 s at pitch 2
        EXPECT_FALSE(hum->isPlaying());
        EXPECT_TRUE(speaker->isPlaying());
        // 8 + 52 = 60 frames, the full second of the WAV clip at normal pitch.
        app.Run(52);
        EXPECT_FALSE(speaker->isPlaying());

        std::vector<std::string> errors;
        // A broken WAV doesn't stop the asset from loading: a clip object comes back without
        // samples, and the log names the file.
        auto* bad = dynamic_cast<AudioClip*>(project->LoadAsset("Bad", errors));
        ASSERT_NE(bad, nullptr);
        EXPECT_TRUE(bad->empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "sounds/bad.wav: "));
    }
    project.reset();
    fs::remove_all(dir);
}
