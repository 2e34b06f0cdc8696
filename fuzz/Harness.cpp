/*
 * Feeds arbitrary bytes to the engine's loaders and parsers, one harness function per format, and
 * finds a harness by name in a table. Initialize has to run first: it silences the log and builds
 * a scratch directory for the process, whose two folders the scene and project harnesses write
 * their input into. Input that is refused normally just ends the run; a broken promise goes
 * through Check, which aborts so that the fuzzer reports the input as a crash.
 */
#include "fuzz/Harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include <unistd.h>

#include "apps/strova/AllTypes.h"
#include "engine/core/Application.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/input/AutoplayScript.h"
#include "engine/input/PointerRecording.h"
#include "engine/io/Preferences.h"
#include "engine/io/Project.h"
#include "engine/reflect/JsonText.h"
#include "engine/sdk/RemoteConfig.h"

namespace StrovaFuzz {

namespace {

namespace fs = std::filesystem;

std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// Aborts directly instead of using assert, so the checks still run in builds that define NDEBUG.
void Check(bool promise) {
    if (!promise) std::abort();
}

struct Scratch {
    fs::path game;     // a copy of games/runner, where fuzz.json goes
    fs::path project;  // an empty folder, where project.json goes
};

Scratch& Folders() {
    static Scratch s;
    return s;
}

void WriteFile(const fs::path& path, std::string_view text) {
    // Truncating matters because the same file is rewritten for each input: a shorter one must not
    // keep the tail of the last. Binary mode keeps the bytes unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

constexpr int kFrames = 2;

// A scene, template or asset file among the runner game's files: checked,
// and when it passes, built and run for a few frames.
void SceneFile(const uint8_t* data, size_t size) {
    const fs::path& folder = Folders().game;
    WriteFile(folder / "fuzz.json", Text(data, size));
    std::vector<std::string> errors;
    auto project = Engine::Project::Open(folder / "project.json", errors);
    if (!project) return;
    project->MakeCurrent();
    if (!project->CheckFile(folder / "fuzz.json", errors)) return;
    // An asset needs no frames: loading it runs all it does.
    if (project->LoadAsset("fuzz.json", errors)) {
        Engine::Assets::UnloadAll();
        return;
    }
    Engine::ProjectSettings settings = project->settings();
    // The scenes go into a copy of the project's settings, ahead of the game's own: Fuzz at index
    // 0, Empty at 1.
    settings.scenes.insert(settings.scenes.begin(), {"Fuzz", project->SceneFile("fuzz.json", "Fuzz")});
    settings.scenes.insert(settings.scenes.begin() + 1, {"Empty", project->SceneFile("empty.json", "Empty")});
    Engine::ApplicationOptions options;
    // A fixed seed repeats the same random draws, so a crashing input can be replayed.
    options.seeded = true;
    options.seed = 1;
    Engine::Application app(settings, std::move(options));
    // A template is instantiated into the running empty scene; anything else is started as a scene
    // itself.
    if (Engine::Template* t = project->LoadTemplate("fuzz.json", errors)) {
        if (app.Start("Empty")) Engine::Instantiate(*t);
    } else {
        app.Start("Fuzz");
    }
    app.Run(kFrames);
    app.Shutdown();
}

// The errors are collected but not examined: the harness only asks that opening and checking
// finish without a crash.
void ProjectFile(const uint8_t* data, size_t size) {
    const fs::path& folder = Folders().project;
    WriteFile(folder / "project.json", Text(data, size));
    std::vector<std::string> errors;
    if (auto project = Engine::Project::Open(folder / "project.json", errors)) project->CheckAll(errors);
}

// Whatever loads must save and load back to the same samples.
void Recording(const uint8_t* data, size_t size) {
    Engine::PointerRecording r;
    std::string error;
    if (!Engine::PointerRecording::FromJson(Text(data, size), r, error)) return;
    Engine::PointerRecording back;
    Check(Engine::PointerRecording::FromJson(r.ToJson(), back, error));
    // Compares the parsed frames, not the text, so the input's own spacing does not matter.
    Check(back.frames == r.frames);
}

void RemoteConfigFile(const uint8_t* data, size_t size) {
    const Engine::RemoteConfig config = Engine::RemoteConfig::Parse(Text(data, size), "fuzz");
    // Each key is read through all four getters, so a value of one type is also requested as the
    // others.
    for (const char* key : {"x", "speed", "a", "abTestId", ""}) {
        (void)config.GetString(key, "d");
        (void)config.GetFloat(key, 1);
        (void)config.GetInt(key, 1);
        (void)config.GetBool(key, true);
    }
}

// Any bytes as JSON text: refused, or read exactly as the library reads
// them (the well-formed common case is read without the library's lexer).
// Nesting past our limit is ours alone to refuse.
void JsonTextFile(const uint8_t* data, size_t size) {
    Engine::JsonTextError error;
    const auto doc = Engine::ParseJsonText(Text(data, size), error);
    // A prefix test on the parser's message. If that wording changes, deeply nested text that the
    // library accepts would fail the comparison below.
    if (!doc && error.message.rfind("nesting deeper", 0) == 0) return;
    std::optional<Engine::Json> library;
    try {
        library = Engine::Json::parse(Text(data, size));
    } catch (const Engine::Json::exception&) {
    }
    // A library exception leaves its result empty, so both parsers must agree on refusal before
    // their values are compared.
    Check(doc.has_value() == library.has_value());
    if (doc) Check(Engine::IdenticalJson(*doc, *library));
}

void Autoplay(const uint8_t* data, size_t size) {
    Engine::JsonTextError error;
    const auto doc = Engine::ParseJsonText(Text(data, size), error);
    if (!doc) return;
    Engine::AutoplayScript script;
    std::vector<std::string> errors;
    if (Engine::AutoplayScript::FromJson(*doc, "fuzz.json", script, errors, &StrovaCli::AllTypes()))
        for (const auto& step : script.steps) (void)Engine::Describe(step);
}

// Keys and values of any bytes come back exactly as stored. The input is
// "key\0value\0key\0value...".
void PrefsValues(const uint8_t* data, size_t size) {
    // The store outlives a single input, which is why the harness ends by deleting everything.
    static auto store = Engine::PreferencesStore::OpenInMemory();
    std::string_view rest = Text(data, size);
    std::vector<std::pair<std::string, std::string>> written;
    while (!rest.empty() && written.size() < 16) {
        // A missing terminator ends the input: the bytes a, NUL, b, NUL, c give the pairs (a, b)
        // and (c, empty).
        const size_t k = rest.find('\0');
        const std::string key(rest.substr(0, k));
        rest = k == std::string_view::npos ? std::string_view() : rest.substr(k + 1);
        const size_t v = rest.find('\0');
        const std::string value(rest.substr(0, v));
        rest = v == std::string_view::npos ? std::string_view() : rest.substr(v + 1);
        // A refused pair is skipped, not treated as a failure; only accepted ones must read back.
        if (!store->SetString(key, value)) continue;
        Check(store->GetString(key, "\x01missing") == value);
        written.emplace_back(key, value);
    }
    for (const auto& [key, value] : written) {
        if (!store->Find(key)) continue;  // a later pair may have deleted or retyped it
        const auto entry = store->Find(key);
        if (!entry->isInt) Check(store->HasKey(key));
    }
    if (!written.empty()) {
        // Overwrites a key that was stored as text with an integer. The fallback of -1 is no input
        // length, so a lost entry fails the next check.
        Check(store->SetInt(written.front().first, static_cast<int>(size)).ok);
        Check(store->GetInt(written.front().first, -1) == static_cast<int>(size));
    }
    Check(store->DeleteAll().ok);
}

}  // namespace

const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"scene", SceneFile},         {"project", ProjectFile},   {"recording", Recording},
        {"remote-config", RemoteConfigFile}, {"autoplay", Autoplay}, {"prefs-values", PrefsValues},
        {"json-text", JsonTextFile},
    };
    return targets;
}

// Returns null for an unknown name. The table is a function-local static that is never changed, so
// a returned pointer can be kept, as the fuzz entry point does.
const Target* FindTarget(const std::string& name) {
    for (const Target& t : Targets())
        if (name == t.name) return &t;
    return nullptr;
}

void Initialize() {
    // The static's initialiser runs on the first call only; later calls do nothing.
    static const bool done = [] {
        Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
        StrovaCli::AllTypes();
        // The environment variable overrides the source path set at build time.
        const char* source = std::getenv("STROVA_SOURCE_DIR");
        const fs::path games = fs::path(source ? source : STROVA_FUZZ_SOURCE_DIR) / "games";
        // The process id gives fuzzers running in parallel separate folders. Leftovers under a
        // reused id are removed first, since the copy below fails on files that already exist.
        const fs::path root = fs::temp_directory_path() / ("strova-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(root);
        Folders().game = root / "game";
        Folders().project = root / "project";
        // Also creates root, which the copy needs: it makes the game folder but not its parent.
        fs::create_directories(Folders().project);
        fs::copy(games / "runner", Folders().game, fs::copy_options::recursive);
        // Has to follow the copy, because opening a file for writing does not create its folder.
        WriteFile(Folders().game / "empty.json", R"({"kind": "scene", "objects": []})");
        // The folders' static was constructed before this handler is registered, so at exit the
        // handler runs before that static is destroyed. The error code keeps a failed removal from
        // throwing.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Folders().game.parent_path(), ec);
        });
        return true;
    }();
    (void)done;
}

}  // namespace StrovaFuzz
